#pragma once
// Reads archive data. The whole input is in memory before the first value is read, which keeps
// every read a bounds check and a copy, and lets counts be checked against the bytes that remain.

#include "data/Archive.h"

#include <filesystem>
#include <span>
#include <vector>

class ArchiveReader final : public Archive
{
public:
    // Reads the whole file at `path`, which must be a regular file of at most `maxBytes` (what the
    // caller's format can ever need). Throws ArchiveFileError when it cannot be opened or read, is
    // something other than a file, or is larger; such a file is left unread.
    ArchiveReader(const std::filesystem::path& path, std::uint64_t maxBytes);
    // Reads from `bytes`, which the caller keeps alive until the reader is disposed.
    explicit ArchiveReader(std::span<const std::uint8_t> bytes);
    // Reads from bytes it keeps.
    explicit ArchiveReader(std::vector<std::uint8_t>&& bytes);
    ~ArchiveReader() override;

    void Dispose() override;

    void Serialize(bool& value) override;
    void Serialize(std::int8_t& value) override;
    void Serialize(std::uint8_t& value) override;
    void Serialize(std::int16_t& value) override;
    void Serialize(std::uint16_t& value) override;
    void Serialize(std::int32_t& value) override;
    void Serialize(std::uint32_t& value) override;
    void Serialize(std::int64_t& value) override;
    void Serialize(std::uint64_t& value) override;
    void Serialize(float& value) override;
    void Serialize(double& value) override;
    void Serialize(std::string& value) override;

    bool IsReading() const override { return true; }
    void CheckCollectionCount(std::int32_t count, std::size_t minElementBytes) const override;

    // Offset of the next byte to read.
    std::size_t Position() const { return static_cast<std::size_t>(m_Cursor - m_Begin); }
    std::size_t RemainingBytes() const { return static_cast<std::size_t>(m_End - m_Cursor); }

private:
    template <class T> void ReadRaw(T& value);
    std::uint32_t ReadLengthPrefix();
    [[noreturn]] void ThrowEndOfData(std::size_t needed) const;

    std::vector<std::uint8_t> m_Owned; // the file's bytes; empty when reading caller memory
    const std::uint8_t* m_Begin = nullptr;
    const std::uint8_t* m_Cursor = nullptr;
    const std::uint8_t* m_End = nullptr;
    bool m_Disposed = false;
};
