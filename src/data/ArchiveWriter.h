#pragma once
// Writes archive data, either into a caller's byte vector or to a file.
//
// A file is never written in place: the bytes go to a temporary file of the writer's own beside it
// (platform::AtomicFile), and only `Commit()` flushes that file to the disk, renames it over `path`
// and flushes the directory. A writer that is disposed without a commit (because serializing failed, or the
// disk is full) removes its temporary file, so the previous file stays byte for byte as it was.

#include "data/Archive.h"
#include "platform/device/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class ArchiveWriter final : public Archive
{
public:
    // Appends to `output`, which must outlive the writer. The bytes are all there after Dispose().
    explicit ArchiveWriter(std::vector<std::uint8_t>& output);
    // Creates the temporary file. Throws ArchiveFileError when it cannot.
    // A write that would make the file longer than `maxBytes` throws ArchiveTooLargeError, so a
    // file is never put in place that its reader, which refuses larger ones, could not load.
    explicit ArchiveWriter(std::filesystem::path path, std::uint64_t maxBytes = UINT64_MAX);
    ~ArchiveWriter() override;

    // File: flushes everything, replaces the file at `path` and makes the replacement durable.
    // Throws ArchiveFileError (the old file is then untouched). Memory: the same as Dispose().
    void Commit();

    // Memory: flushes the buffered bytes into the output. File: discards an uncommitted file.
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

    bool IsReading() const override { return false; }

private:
    template <class T> void WriteRaw(const T& value);
    void WriteBytes(const void* data, std::size_t size);
    void WriteLengthPrefix(std::uint32_t length);
    // Moves the buffered bytes to the output or the file, leaving the whole buffer free.
    void Spill();
    void Emit(const std::uint8_t* data, std::size_t size);

    static constexpr std::size_t BufferSize = 64 * 1024;

    std::unique_ptr<std::uint8_t[]> m_Buffer;
    std::uint8_t* m_Cursor = nullptr;
    std::uint8_t* m_Limit = nullptr; // null once disposed, so every write reaches Spill() and fails
    std::vector<std::uint8_t>* m_Output = nullptr;
    std::optional<platform::AtomicFile> m_File; // empty for memory, and once disposed
    std::uint64_t m_MaxBytes = UINT64_MAX;
    std::uint64_t m_Emitted = 0;
    bool m_Disposed = false;
};
