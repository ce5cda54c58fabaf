#pragma once
// A 64-bit flag word kept per decoration GUID. The app only carries it from the file back to the
// file.

#include "data/Archive.h"

struct AssetFlagData final : IArchivable
{
    std::uint64_t Flags = 0;

    static constexpr std::size_t MinEncodedSize = 8;

    AssetFlagData() = default;
    explicit AssetFlagData(std::uint64_t flags) : Flags(flags) {}

    void Serialize(Archive& archive) override { archive.Serialize(Flags); }

    bool operator==(const AssetFlagData&) const = default;
};
