#include "data/ArchiveWriter.h"

#include "data/ArchiveError.h"
#include "data/Utf8Text.h"
#include "platform/device/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <limits>
#include <unistd.h>

namespace
{
ArchiveFileError FileError(const char* what, const std::filesystem::path& path, int error)
{
    return ArchiveFileError(
        fmt::format("Cannot {} the file \"{}\": {}", what, path.string(), std::strerror(error)));
}

// Copies `size` bytes and returns the OR of all of them, so the caller learns whether any byte
// had its top bit set without a second pass. From 8 bytes on it copies words, the last one
// overlapping the one before instead of finishing byte by byte.
std::uint64_t CopyCollectingHighBits(std::uint8_t* out, const char* in, std::size_t size)
{
    std::uint64_t bits = 0;
    if (size < 8)
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            const auto byte = static_cast<std::uint8_t>(in[i]);
            out[i] = byte;
            bits |= byte;
        }
        return bits;
    }
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 <= size; i += 8)
    {
        std::memcpy(&word, in + i, 8);
        std::memcpy(out + i, &word, 8);
        bits |= word;
    }
    std::memcpy(&word, in + size - 8, 8);
    std::memcpy(out + size - 8, &word, 8);
    return bits | word;
}
} // namespace

ArchiveWriter::ArchiveWriter(std::vector<std::uint8_t>& output)
    : m_Buffer(std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize)), m_Output(&output)
{
    m_Cursor = m_Buffer.get();
    m_Limit = m_Cursor + BufferSize;
}

ArchiveWriter::ArchiveWriter(std::filesystem::path path)
    : m_Buffer(std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize)), m_Path(std::move(path)),
      m_TempPath(TemporaryPathFor(m_Path))
{
    m_File = ::open(m_TempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_File < 0)
        throw FileError("create", m_TempPath, errno);
    m_Cursor = m_Buffer.get();
    m_Limit = m_Cursor + BufferSize;
}

ArchiveWriter::~ArchiveWriter()
{
    Dispose();
}

std::filesystem::path ArchiveWriter::TemporaryPathFor(const std::filesystem::path& path)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

void ArchiveWriter::Emit(const std::uint8_t* data, std::size_t size)
{
    if (m_Output)
    {
        m_Output->insert(m_Output->end(), data, data + size);
        return;
    }
    while (size > 0)
    {
        const ssize_t written = ::write(m_File, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw FileError("write", m_TempPath, errno);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void ArchiveWriter::Spill()
{
    if (m_Disposed)
        throw ArchiveError("The data was written after its archive was closed");
    const std::size_t used = static_cast<std::size_t>(m_Cursor - m_Buffer.get());
    m_Cursor = m_Buffer.get();
    Emit(m_Buffer.get(), used);
}

template <class T> void ArchiveWriter::WriteRaw(const T& value)
{
    if (static_cast<std::size_t>(m_Limit - m_Cursor) < sizeof(T))
        Spill();
    std::memcpy(m_Cursor, &value, sizeof(T));
    m_Cursor += sizeof(T);
}

void ArchiveWriter::WriteBytes(const void* data, std::size_t size)
{
    if (static_cast<std::size_t>(m_Limit - m_Cursor) < size)
    {
        Spill();
        if (size >= BufferSize)
        {
            Emit(static_cast<const std::uint8_t*>(data), size);
            return;
        }
    }
    std::memcpy(m_Cursor, data, size);
    m_Cursor += size;
}

void ArchiveWriter::Serialize(bool& value)
{
    WriteRaw(static_cast<std::uint8_t>(value ? 1 : 0));
}
void ArchiveWriter::Serialize(std::int8_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::uint8_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::int16_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::uint16_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::int32_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::uint32_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::int64_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(std::uint64_t& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(float& value)
{
    WriteRaw(value);
}
void ArchiveWriter::Serialize(double& value)
{
    WriteRaw(value);
}

void ArchiveWriter::WriteLengthPrefix(std::uint32_t length)
{
    std::uint8_t bytes[5];
    std::size_t count = 0;
    while (length >= 0x80)
    {
        bytes[count++] = static_cast<std::uint8_t>(length | 0x80);
        length >>= 7;
    }
    bytes[count++] = static_cast<std::uint8_t>(length);
    WriteBytes(bytes, count);
}

void ArchiveWriter::Serialize(std::string& value)
{
    // Most strings are short ASCII identifiers: one prefix byte, then copied and checked together.
    const std::size_t size = value.size();
    if (size < 0x80 && static_cast<std::size_t>(m_Limit - m_Cursor) > size)
    {
        const std::uint64_t bits = CopyCollectingHighBits(m_Cursor + 1, value.data(), size);
        if ((bits & 0x8080808080808080ull) == 0 || Utf8Text::IsValid(value.data(), size))
        {
            m_Cursor[0] = static_cast<std::uint8_t>(size);
            m_Cursor += 1 + size;
            return;
        }
    }

    const std::string* text = &value;
    std::string replaced;
    if (!Utf8Text::IsValid(value.data(), value.size()))
    {
        replaced = Utf8Text::ReplacingInvalid(value.data(), value.size());
        text = &replaced;
    }
    if (text->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ArchiveFormatError("A text is too long to be saved");
    WriteLengthPrefix(static_cast<std::uint32_t>(text->size()));
    WriteBytes(text->data(), text->size());
}

void ArchiveWriter::CloseFile()
{
    if (m_File >= 0)
    {
        ::close(m_File);
        m_File = -1;
    }
}

void ArchiveWriter::Commit()
{
    Spill();
    if (m_Output)
    {
        Dispose();
        return;
    }
    if (::fsync(m_File) != 0)
        throw FileError("write", m_TempPath, errno);
    const int closed = ::close(m_File);
    m_File = -1;
    if (closed != 0)
        throw FileError("write", m_TempPath, errno);
    if (::rename(m_TempPath.c_str(), m_Path.c_str()) != 0)
        throw FileError("replace", m_Path, errno);
    m_Committed = true;

    // The rename is only durable once the directory entry is on disk. The new file is already in
    // place, so a failure here is logged rather than reported as a failed save.
    std::filesystem::path directory = m_Path.parent_path();
    if (directory.empty())
        directory = ".";
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
    {
        // errno first: the logger's first use changes it.
        const int error = errno;
        platform::Log().warn("ArchiveWriter: could not flush the directory of \"{}\": {}", m_Path.string(),
                             std::strerror(error));
    }
    if (dir >= 0)
        ::close(dir);
    Dispose();
}

void ArchiveWriter::Dispose()
{
    if (m_Disposed)
        return;
    if (m_Output)
    {
        const std::size_t used = static_cast<std::size_t>(m_Cursor - m_Buffer.get());
        m_Output->insert(m_Output->end(), m_Buffer.get(), m_Buffer.get() + used);
    }
    m_Disposed = true;
    m_Cursor = m_Limit = nullptr;
    m_Buffer.reset();
    CloseFile();
    if (!m_Output && !m_Committed)
        ::unlink(m_TempPath.c_str());
}
