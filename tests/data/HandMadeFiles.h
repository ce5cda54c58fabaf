#pragma once
// User data files laid out by hand, field after field, in each format version.

#include "DataTestSupport.h"

// A user data file of the given version, laid out by hand field after field.
inline ByteVector HandMadeFile(std::int32_t version)
{
    Bytes b;
    b.I32(version);
    b.I32(2); // characters
    b.Bool(true).Str("pink").Str("tan").I32(1).Str("guid-1").I32(3).Bool(false);
    b.F32(10).F32(20).F32(0).F32(1).Bool(false);
    b.Bool(false).Str("").Str("").I32(0).F32(0).F32(0).F32(0).F32(0).Bool(false); // an empty slot
    b.I32(2).U64(0xFFFFFFFFFFFFFFFF).U64(0x8000000000000001);                     // character slot words
    b.I32(1).Str("guid-1").U64(0x0123456789ABCDEF);                               // asset flags
    b.I32(2).Str("guid-1").Str("guid-2");                                         // touched assets
    b.Bool(false);                                                                // sound off
    b.I32(1);                                                                     // photos
    b.Bool(true).I32(1);
    b.Bool(true).Str("").Str("").I32(1).Str("bubble").I32(0).Bool(true);
    b.F32(-5).F32(5).F32(45).F32(2).Bool(true);
    if (version >= 2)
        b.I32(1).I32(0).Str("hello");
    b.I32(1).U64(42); // photo slot words
    if (version >= 3)
        b.I32(7); // review counter
    return b.Data();
}
