#pragma once
// One record describes its fields once, in `Serialize(archive)`; an `ArchiveReader` fills the
// variables it is handed and an `ArchiveWriter` writes their values, so the same routine serves both
// directions. The bytes carry no tags, names or checksums: a reader must make exactly the calls the
// writer made. Primitives are little-endian; strings are UTF-8 behind a 7-bit length prefix.

#include <cstddef>
#include <cstdint>
#include <string>

class Archive
{
public:
    // Version of the data being read or written. The top-level record sets it right after it has
    // serialized its version number; nested records read it to decide whether a field is present.
    // 0 until then.
    std::int32_t FormatVersion = 0;

    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    virtual ~Archive() = default;

    // Releases the stream. A second call does nothing; destructors call it too.
    virtual void Dispose() {}

    virtual void Serialize(bool& value) = 0;
    virtual void Serialize(std::int8_t& value) = 0;
    virtual void Serialize(std::uint8_t& value) = 0;
    virtual void Serialize(std::int16_t& value) = 0;
    virtual void Serialize(std::uint16_t& value) = 0;
    virtual void Serialize(std::int32_t& value) = 0;
    virtual void Serialize(std::uint32_t& value) = 0;
    virtual void Serialize(std::int64_t& value) = 0;
    virtual void Serialize(std::uint64_t& value) = 0;
    virtual void Serialize(float& value) = 0;
    virtual void Serialize(double& value) = 0;
    // Written as UTF-8 with invalid sequences replaced by U+FFFD; read the same way.
    virtual void Serialize(std::string& value) = 0;

    // True for an archive that fills variables from data (sets and maps need the direction).
    virtual bool IsReading() const = 0;

    // Called by collections right after their count: a reader fails when the bytes that remain
    // cannot hold `count` elements of at least `minElementBytes` each, so no count read from a file
    // ever sizes an allocation on its own. Writers accept every count.
    virtual void CheckCollectionCount(std::int32_t count, std::size_t minElementBytes) const;
};

// A record that describes its own byte format. The only description, used for both directions.
class IArchivable
{
public:
    virtual void Serialize(Archive& archive) = 0;

    bool operator==(const IArchivable&) const = default;

protected:
    IArchivable() = default;
    IArchivable(const IArchivable&) = default;
    IArchivable& operator=(const IArchivable&) = default;
    ~IArchivable() = default;
};
