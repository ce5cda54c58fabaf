/*
 * Packs each serialized value into one memory buffer, which goes on to the caller's vector or the
 * temporary file when the next value does not fit. The writes share m_Cursor and m_Limit: each
 * compares the room between them with its own size first, and Spill rewinds the cursor. Commit
 * belongs after the last value, because for a file Dispose alone throws the bytes away, while for
 * a vector it still delivers them.
 */
#include "data/ArchiveWriter.h"

#include "data/ArchiveError.h"
#include "data/Utf8Text.h"

#include <cstring>
#include <limits>

namespace
{
// The file layer's failures as the archive layer reports them, with the same user-facing message.
template <class Action> void AsArchiveError(Action&& action)
{
    try
    {
        action();
    }
    catch (const platform::AtomicFile::Error& error)
    {
        throw ArchiveFileError(error.what());
    }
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
    // With 13 bytes the loop copies 0 to 7 and this copies 5 to 12. The overlap rewrites equal
    // bytes and cannot change the OR. With 16 bytes it merely repeats the last word.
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

ArchiveWriter::ArchiveWriter(std::filesystem::path path, std::uint64_t maxBytes)
    : m_Buffer(std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize)), m_MaxBytes(maxBytes)
{
    AsArchiveError([&] { m_File.emplace(std::move(path)); });
    m_Cursor = m_Buffer.get();
    m_Limit = m_Cursor + BufferSize;
}

ArchiveWriter::~ArchiveWriter()
{
    Dispose();
}

void ArchiveWriter::Emit(const std::uint8_t* data, std::size_t size)
{
    // Subtracting cannot wrap, since m_Emitted never exceeds m_MaxBytes, whereas adding `size` to
    // m_Emitted could. With a limit of 100 and 90 emitted, 10 more bytes pass and 11 throw before
    // anything is counted or written.
    if (size > m_MaxBytes - m_Emitted)
        throw ArchiveTooLargeError("The data is too large to be saved");
    m_Emitted += size;
    if (m_Output)
    {
        m_Output->insert(m_Output->end(), data, data + size);
        return;
    }
    AsArchiveError([&] { m_File->Write({data, size}); });
}

void ArchiveWriter::Spill()
{
    if (m_Disposed)
        throw ArchiveError("The data was written after its archive was closed");
    const std::size_t used = static_cast<std::size_t>(m_Cursor - m_Buffer.get());
    // Rewound before Emit, so bytes whose output throws are not sent a second time by a later
    // spill or by Dispose.
    m_Cursor = m_Buffer.get();
    Emit(m_Buffer.get(), used);
}

template <class T> void ArchiveWriter::WriteRaw(const T& value)
{
    if (static_cast<std::size_t>(m_Limit - m_Cursor) < sizeof(T))
        Spill();
    // Copies the value as it lies in memory, so the format's little-endian order relies on a
    // little-endian machine. memcpy also copes with a cursor that is not aligned for T.
    std::memcpy(m_Cursor, &value, sizeof(T));
    m_Cursor += sizeof(T);
}

void ArchiveWriter::WriteBytes(const void* data, std::size_t size)
{
    if (static_cast<std::size_t>(m_Limit - m_Cursor) < size)
    {
        Spill();
        // The buffer is empty here, so anything smaller fits below. A block of 65,536 bytes or
        // more goes straight out, and the spill before it keeps the bytes in order.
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
    // Low seven bits go first, and a set top bit means another byte follows. 300 gives 0xAC, then
    // 300 >> 7 = 2 gives 0x02. A 32-bit length needs at most five bytes.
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
    // Strictly greater, because the prefix takes one byte besides the text. Below 0x80 that prefix
    // is the length itself.
    if (size < 0x80 && static_cast<std::size_t>(m_Limit - m_Cursor) > size)
    {
        // The text lands beyond the cursor before it is known to be valid. It counts only once the
        // cursor moves, so invalid text is simply overwritten by the slower path below.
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
    // Checked after the replacement, which can lengthen the text: U+FFFD takes three bytes in
    // UTF-8. The prefix has to give the length of what is really written.
    if (text->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ArchiveFormatError("A text is too long to be saved");
    WriteLengthPrefix(static_cast<std::uint32_t>(text->size()));
    WriteBytes(text->data(), text->size());
}

void ArchiveWriter::Commit()
{
    // The tail still in the buffer must reach the file before it is put in place. On a disposed
    // writer this throws, so a second Commit fails too.
    Spill();
    if (m_File)
        AsArchiveError([&] { m_File->Commit(); });
    Dispose();
}

void ArchiveWriter::Dispose()
{
    if (m_Disposed)
        return;
    if (m_Output)
    {
        // After a Commit the cursor is back at the start, so nothing is appended twice. For a file
        // the buffered bytes are dropped along with the uncommitted file.
        const std::size_t used = static_cast<std::size_t>(m_Cursor - m_Buffer.get());
        m_Output->insert(m_Output->end(), m_Buffer.get(), m_Buffer.get() + used);
    }
    m_Disposed = true;
    m_Cursor = m_Limit = nullptr;
    m_Buffer.reset();
    m_File.reset(); // an uncommitted file removes its temporary file
}
