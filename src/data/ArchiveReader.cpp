/*
 * Decodes primitives and text from one block of memory by moving a cursor towards its end. The
 * constructors differ in who owns the block: file bytes and moved-in bytes live in m_Owned, while
 * a span stays with the caller. Each read compares its size with the remaining bytes before it
 * copies, so a short block throws instead of being overrun. Disposing nulls the pointers, which
 * leaves zero bytes remaining and sends later reads down the same error path.
 */
#include "data/ArchiveReader.h"

#include "data/ArchiveError.h"
#include "data/Utf8Text.h"
#include "platform/device/RegularFile.h"

#include <bit>
#include <cstring>
#include <fmt/format.h>
#include <limits>

static_assert(std::endian::native == std::endian::little,
              "the archive format is little-endian; add byte swapping before building for this target");

namespace
{
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    try
    {
        return platform::RegularFile::ReadAll(path, maxBytes);
    }
    catch (const platform::RegularFile::Error& failure)
    {
        throw ArchiveFileError(failure.what());
    }
}
} // namespace

ArchiveReader::ArchiveReader(const std::filesystem::path& path, std::uint64_t maxBytes)
    : m_Owned(ReadWholeFile(path, maxBytes))
{
    // An empty input is valid here: begin, cursor and end coincide, and the first read reports the
    // end of data.
    m_Begin = m_Cursor = m_Owned.data();
    m_End = m_Begin + m_Owned.size();
}

ArchiveReader::ArchiveReader(std::span<const std::uint8_t> bytes)
    : m_Begin(bytes.data()), m_Cursor(bytes.data()), m_End(bytes.data() + bytes.size())
{
}

ArchiveReader::ArchiveReader(std::vector<std::uint8_t>&& bytes) : m_Owned(std::move(bytes))
{
    m_Begin = m_Cursor = m_Owned.data();
    m_End = m_Begin + m_Owned.size();
}

ArchiveReader::~ArchiveReader()
{
    Dispose();
}

void ArchiveReader::Dispose()
{
    if (m_Disposed)
        return;
    m_Disposed = true;
    m_Owned = {};
    m_Begin = m_Cursor = m_End = nullptr;
}

void ArchiveReader::ThrowEndOfData(std::size_t needed) const
{
    // A disposed reader also has zero bytes remaining, so it must be told apart from short data
    // first.
    if (m_Disposed)
        throw ArchiveError("The data was read after its archive was closed");
    // Callers get here only when needed exceeds what remains, so the subtraction cannot wrap: a
    // 4-byte read with 1 byte left reports 3.
    throw ArchiveEndOfDataError(fmt::format("The data ends unexpectedly at byte {} ({} more bytes expected)",
                                            Position(), needed - RemainingBytes()));
}

template <class T> void ArchiveReader::ReadRaw(T& value)
{
    if (RemainingBytes() < sizeof(T))
        ThrowEndOfData(sizeof(T));
    // Values are packed without padding, so the cursor may be unaligned for T; memcpy copes with
    // that where a cast would not.
    std::memcpy(&value, m_Cursor, sizeof(T));
    m_Cursor += sizeof(T);
}

void ArchiveReader::Serialize(bool& value)
{
    std::uint8_t byte;
    ReadRaw(byte);
    value = byte != 0;
}

void ArchiveReader::Serialize(std::int8_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::uint8_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::int16_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::uint16_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::int32_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::uint32_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::int64_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(std::uint64_t& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(float& value)
{
    ReadRaw(value);
}
void ArchiveReader::Serialize(double& value)
{
    ReadRaw(value);
}

// Joins 7-bit groups, lowest first, until a byte has its top bit clear. Bytes AC 02 give 0x2C + (2
// << 7) = 300.
std::uint32_t ArchiveReader::ReadLengthPrefix()
{
    const std::size_t start = Position();
    std::uint64_t length = 0;
    for (int i = 0;; ++i)
    {
        // Tested before a sixth byte is consumed, which also bounds the shift at 28.
        if (i == 5)
            throw ArchiveFormatError(
                fmt::format("The data is damaged at byte {}: a text length runs past five bytes", start));
        std::uint8_t byte;
        ReadRaw(byte);
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            break;
    }
    // Five groups can carry 35 bits, so the sum is kept in 64 bits and cut off here before the
    // narrowing cast.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw ArchiveFormatError(
            fmt::format("The data is damaged at byte {}: a text length is negative", start));
    return static_cast<std::uint32_t>(length);
}

void ArchiveReader::Serialize(std::string& value)
{
    const std::uint32_t length = ReadLengthPrefix();
    // Checked before the string is sized, so a damaged prefix never allocates.
    if (RemainingBytes() < length)
        ThrowEndOfData(length);
    const char* text = reinterpret_cast<const char*>(m_Cursor);
    if (Utf8Text::IsValid(text, length))
        value.assign(text, length);
    else
        value = Utf8Text::ReplacingInvalid(text, length);
    // Advances by the stored length, not by value.size(), which may differ after replacement.
    m_Cursor += length;
}

void ArchiveReader::CheckCollectionCount(std::int32_t count, std::size_t minElementBytes) const
{
    // The count was just read, so Position() - 4 is where it starts.
    if (count < 0)
        throw ArchiveFormatError(
            fmt::format("The data is damaged at byte {}: a list claims {} elements", Position() - 4, count));
    if (minElementBytes == 0)
        minElementBytes = 1;
    // Dividing avoids the overflow that count * minElementBytes could cause. With 10 bytes left
    // and 4 per element, 2 elements pass and 3 are refused.
    if (static_cast<std::size_t>(count) > RemainingBytes() / minElementBytes)
        throw ArchiveFormatError(
            fmt::format("The data is damaged at byte {}: a list claims {} elements but only {} bytes follow",
                        Position() - 4, count, RemainingBytes()));
}
