/*
 * Fixes the byte format of the archive and how it behaves on bad input, using one serialize call
 * for both directions: a writer turns values into bytes and a reader fills the same variables from
 * them. The early tests compare exact bytes for primitives, strings and collections, then damaged
 * prefixes and counts must fail with the right kind of error. The file tests cover the life of an
 * archive on disk, where a target is replaced only by a commit. Since this format is what saved
 * records consist of, a changed expectation here means old data would read differently.
 */
#include "DataTestSupport.h"
#include "data/ArchiveError.h"
#include "data/ArchiveExtension.h"
#include "data/AssetFlagData.h"
#include "data/TextAttachmentData.h"

#include <limits>
#include <optional>

namespace
{
// Takes a copy because serializing needs a variable it may modify, even when writing.
template <class T> ByteVector WriteValue(T value)
{
    return WriteWith([&](Archive& a) { a.Serialize(value); });
}

template <class T> T ReadValue(const ByteVector& bytes)
{
    ArchiveReader reader(bytes);
    T value{};
    reader.Serialize(value);
    // Bytes left over would mean the reader took a narrower width than the writer used.
    EXPECT_EQ(reader.RemainingBytes(), 0u);
    return value;
}

// Checks both directions against literal bytes. A round trip alone would also pass if writer and
// reader shared the same mistake.
template <class T> void ExpectEncoding(T value, const ByteVector& bytes)
{
    EXPECT_EQ(WriteValue(value), bytes) << ::testing::PrintToString(value);
    EXPECT_EQ(ReadValue<T>(bytes), value) << ::testing::PrintToString(value);
}

TEST(Archive, PrimitivesAreFixedWidthLittleEndian)
{
    ExpectEncoding(true, {0x01});
    ExpectEncoding(false, {0x00});
    ExpectEncoding(std::int8_t{-2}, {0xFE});
    ExpectEncoding(std::uint8_t{200}, {0xC8});
    ExpectEncoding(std::int16_t{-2}, {0xFE, 0xFF});
    ExpectEncoding(std::uint16_t{0x1234}, {0x34, 0x12});
    ExpectEncoding(std::int32_t{1}, {0x01, 0x00, 0x00, 0x00});
    ExpectEncoding(std::int32_t{-1}, {0xFF, 0xFF, 0xFF, 0xFF});
    ExpectEncoding(std::uint32_t{0xDEADBEEF}, {0xEF, 0xBE, 0xAD, 0xDE});
    ExpectEncoding(std::int64_t{-2}, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ExpectEncoding(std::uint64_t{0xFEDCBA9876543210}, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE});
    // The bit pattern 0x3F800000, lowest byte first; the double below is 0xBFE0000000000000 in the
    // same order.
    ExpectEncoding(1.0f, {0x00, 0x00, 0x80, 0x3F});
    ExpectEncoding(-0.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF});
    // Any non-zero byte reads as true.
    EXPECT_TRUE(ReadValue<bool>({0x02}));
    EXPECT_TRUE(ReadValue<bool>({0x80}));
}

// The prefix holds seven bits per byte, lowest group first, with the high bit set while more
// follow. So 300 is 44 + 2 * 128: 0x2C with the high bit gives 0xAC, then 0x02. The lengths 127,
// 128 and 16384 sit where the prefix grows by a byte.
TEST(Archive, StringLengthPrefixCountsUtf8Bytes)
{
    struct Case
    {
        std::string Text;
        ByteVector Prefix;
    } cases[] = {
        {"", {0x00}},
        {std::string(127, 'a'), {0x7F}},
        {std::string(128, 'a'), {0x80, 0x01}},
        {std::string(300, 'a'), {0xAC, 0x02}},
        {std::string(16384, 'a'), {0x80, 0x80, 0x01}},
        {"\xC3\xA9", {0x02}},         // one character, two bytes
        {"\xF0\x9F\x98\x80", {0x04}}, // outside the basic plane
        {"a\xE3\x81\x82z", {0x05}},   // mixed widths
    };
    for (const Case& c : cases)
    {
        ByteVector expected = c.Prefix;
        expected.insert(expected.end(), c.Text.begin(), c.Text.end());
        ExpectEncoding(c.Text, expected);
    }
}

// A whole malformed sequence becomes one replacement character of three bytes, not one for each
// bad byte: the three bytes of the surrogate half shrink to a single mark.
TEST(Archive, InvalidUtf8BecomesReplacementCharacterBothWays)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case
    {
        std::string Stored;
        std::string Clean;
    } cases[] = {
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xED\xA0\x80", fffd},       // an encoded surrogate half
        {"x\xC3", "x" + fffd},        // a sequence cut short
        {"\xC0\xAF", fffd},           // overlong
        {"ok\xC3\xA9", "ok\xC3\xA9"}, // valid text is untouched
    };
    for (const Case& c : cases)
    {
        // Writing replaces, and the prefix counts the replaced bytes.
        ByteVector written = WriteValue(c.Stored);
        EXPECT_EQ(ReadValue<std::string>(written), c.Clean);
        // One byte is enough to hold the prefix because each cleaned text is far shorter than 128
        // bytes.
        EXPECT_EQ(written[0], c.Clean.size());
        // Reading replaces too.
        EXPECT_EQ(ReadValue<std::string>(Bytes().Str(c.Stored)), c.Clean);
    }
}

// A format error means the bytes cannot be valid however many follow; an end-of-data error means
// they stop too soon. Prefixes have at most five bytes and must fit a signed 32-bit length: a last
// byte of 0x0F gives 4294967295 and is refused, while 0x07 gives 2147483647 and is accepted as a
// length.
TEST(Archive, DamagedDataFailsWithItsKind)
{
    enum Kind
    {
        EndOfData,
        Format
    };
    struct Case
    {
        const char* Name;
        ByteVector Bytes;
        Kind Expected;
    } cases[] = {
        {"prefix runs to a sixth byte", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, Format},
        {"prefix above the signed 32-bit range", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, Format},
        {"prefix cut short", {0x80}, EndOfData},
        {"text shorter than its prefix", {0x05, 'a', 'b'}, EndOfData},
        // The largest valid length with nothing behind it: fails before anything is allocated.
        {"2 GB text in a 5-byte file", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, EndOfData},
    };
    for (const Case& c : cases)
    {
        ArchiveReader reader(c.Bytes);
        std::string text;
        if (c.Expected == Format)
            EXPECT_THROW(reader.Serialize(text), ArchiveFormatError) << c.Name;
        else
            EXPECT_THROW(reader.Serialize(text), ArchiveEndOfDataError) << c.Name;
    }

    const ByteVector five{0x01, 0x02, 0x03, 0x04, 0x05};
    ArchiveReader cut(five);
    std::int64_t wide = 0;
    // Eight bytes are needed and five are there, so a partial value is an error and is not padded.
    EXPECT_THROW(cut.Serialize(wide), ArchiveEndOfDataError);
    ArchiveReader empty(std::span<const std::uint8_t>{});
    bool flag = false;
    EXPECT_THROW(empty.Serialize(flag), ArchiveEndOfDataError);
}

TEST(Archive, ArraysAndListsResizeToTheCount)
{
    // A missing array is written as a count of 0 and is present, and empty, after either pass.
    std::optional<std::vector<TextAttachmentData>> missing;
    // Writing changes its argument: the empty optional holds an empty vector afterwards. The
    // absence is lost in the data too, since a count of zero reads back as present.
    EXPECT_EQ(WriteWith([&](Archive& a) { ArchiveExtension::Serialize(a, missing); }), Bytes().I32(0).Data());
    ASSERT_TRUE(missing.has_value());
    std::optional<std::vector<TextAttachmentData>> read;
    ArchiveReader zero(Bytes().I32(0).Data());
    ArchiveExtension::Serialize(zero, read);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());

    // Two elements read into a list of five leave exactly the two from the data.
    std::vector<TextAttachmentData> list(5, TextAttachmentData(9, "old"));
    ByteVector two = Bytes().I32(2).I32(7).Str("x").I32(8).Str("yz");
    ArchiveReader reader(two);
    ArchiveExtension::Serialize(reader, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (TextAttachmentData(7, "x")));
    EXPECT_EQ(list[1], (TextAttachmentData(8, "yz")));
    // Writing the list again must reproduce the input exactly, which also confirms the layout:
    // count, then number and text for each element.
    EXPECT_EQ(WriteWith([&](Archive& a) { ArchiveExtension::Serialize(a, list); }), two);

    // Arrays of plain values go through a callback per element.
    std::vector<std::uint64_t> words{1, std::numeric_limits<std::uint64_t>::max()};
    // The same callback serves both passes; the archive it receives decides whether the element is
    // written or filled.
    auto word = [](Archive& a, std::uint64_t& w) { a.Serialize(w); };
    ByteVector wordBytes = Bytes().I32(2).U64(1).U64(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(WriteWith([&](Archive& a) { ArchiveExtension::Serialize(a, words, word); }), wordBytes);
    std::vector<std::uint64_t> back;
    ArchiveReader wordReader(wordBytes);
    ArchiveExtension::Serialize(wordReader, back, word);
    EXPECT_EQ(back, words);
}

TEST(Archive, MapsAndSetsAreReplacedByWhatIsRead)
{
    // Passed in to handle the string keys, which the map and set functions do not serialize by
    // themselves.
    StringSerializer keys;
    std::map<std::string, AssetFlagData> flags{{"stale", AssetFlagData(1)}};
    // A key read twice keeps the later value.
    ArchiveReader mapReader(Bytes().I32(3).Str("a").U64(5).Str("b").U64(6).Str("a").U64(7).Data());
    ArchiveExtension::Serialize(mapReader, flags, keys);
    // The count said three, but the repeated key leaves two entries; the stale one is gone because
    // reading replaces and does not merge.
    EXPECT_EQ(flags,
              (std::map<std::string, AssetFlagData>{{"a", AssetFlagData(7)}, {"b", AssetFlagData(6)}}));

    std::set<std::string> touched{"stale"};
    ArchiveReader setReader(Bytes().I32(3).Str("x").Str("y").Str("x").Data());
    ArchiveExtension::Serialize(setReader, touched, keys);
    EXPECT_EQ(touched, (std::set<std::string>{"x", "y"}));

    // The count written is that of the distinct entries, in the set's sorted order, so data that
    // held duplicates is not reproduced byte for byte.
    EXPECT_EQ(WriteWith([&](Archive& a) { ArchiveExtension::Serialize(a, touched, keys); }),
              Bytes().I32(2).Str("x").Str("y").Data());
}

// The count is weighed against the bytes that remain before any element is read, so even a huge
// count costs no memory. It is reported as a format error, not as the end of data.
TEST(Archive, ImpossibleCountsFailBeforeAllocating)
{
    StringSerializer keys;
    struct Case
    {
        const char* Name;
        std::int32_t Count;
    } cases[] = {{"negative", -1}, {"two billion", 2'000'000'000}, {"more than the bytes hold", 3}};
    for (const Case& c : cases)
    {
        // Three elements need at least 3 × 5 bytes; only 8 follow.
        ByteVector bytes = Bytes().I32(c.Count).I32(0).I32(0);
        std::vector<TextAttachmentData> list;
        ArchiveReader listReader(bytes);
        EXPECT_THROW(ArchiveExtension::Serialize(listReader, list), ArchiveFormatError) << c.Name;
        // The target is untouched when the count is refused.
        EXPECT_TRUE(list.empty());
        std::map<std::string, AssetFlagData> map;
        ArchiveReader mapReader(bytes);
        // A map entry needs at least nine bytes, one for an empty key's prefix and eight for the
        // value, so three entries do not fit either.
        EXPECT_THROW(ArchiveExtension::Serialize(mapReader, map, keys), ArchiveFormatError) << c.Name;
        std::set<std::string> set;
        // A text can be as short as its one-byte prefix, so the count is raised to 9 for the
        // larger cases to exceed the two bytes that follow. The negative count is passed on as it
        // is.
        ArchiveReader setReader(Bytes().I32(c.Count < 3 ? c.Count : 9).Str("a").Data());
        EXPECT_THROW(ArchiveExtension::Serialize(setReader, set, keys), ArchiveFormatError) << c.Name;
    }
}

// Each test gets its own scratch directory. The target is only a path; nothing exists there until
// a test writes it.
class ArchiveFile : public ::testing::Test
{
protected:
    ScratchDirectory Dir;
    std::filesystem::path Target() const { return Dir.Path() / "FILE"; }
};

TEST_F(ArchiveFile, CommitReplacesTheFileAndLeavesNothingElse)
{
    // An existing file with other content, so the test shows a replacement and not just a
    // creation.
    WriteFileBytes(Target(), ByteVector(1000, 0xAA));
    // Longer than the writer's buffer, so the bytes reach the file in several writes.
    std::string big(200'000, 'q');
    {
        ArchiveWriter writer(Target());
        std::int32_t value = 42;
        writer.Serialize(value);
        writer.Serialize(big);
        // Without this call the target would keep its old content, as the next test shows.
        writer.Commit();
    }
    // A single entry proves that no working file stays behind.
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"FILE"});
    ArchiveReader reader(Target(), 1 << 20);
    std::int32_t value = 0;
    std::string text;
    reader.Serialize(value);
    reader.Serialize(text);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(text, big);
    // No remainder shows that the new content was not laid over a longer old file or followed by
    // padding.
    EXPECT_EQ(reader.RemainingBytes(), 0u);
}

TEST_F(ArchiveFile, AnUncommittedWriterLeavesTheOldFile)
{
    const ByteVector old = Bytes().I32(3).Str("keep me");
    WriteFileBytes(Target(), old);
    // The exception leaves the inner scope, so the writer is destroyed without a commit, as it
    // would be when saving fails part of the way through. The text is large so that output has
    // probably begun by then.
    try
    {
        ArchiveWriter writer(Target());
        std::string text(100'000, 'z');
        writer.Serialize(text);
        throw std::runtime_error("a record failed half-way");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(ReadFileBytes(Target()), old);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"FILE"});
}

// Problems with the path itself have their own error type, separate from damaged content, and
// surface in the constructor before anything is serialized.
TEST_F(ArchiveFile, OpenAndCreateFailuresAreFileErrors)
{
    EXPECT_THROW(ArchiveReader(Dir.Path() / "missing", 1024), ArchiveFileError);
    EXPECT_THROW(ArchiveReader(Dir.Path(), 1024), ArchiveFileError); // a directory
    EXPECT_THROW(ArchiveWriter(Dir.Path() / "no-such-dir" / "FILE"), ArchiveFileError);
    try
    {
        ArchiveReader reader(Dir.Path() / "missing", 1024);
    }
    catch (const ArchiveFileError& failure)
    {
        // The message has to contain the file name, so a report tells which file could not be
        // opened.
        EXPECT_NE(std::string(failure.what()).find("missing"), std::string::npos) << failure.what();
    }
    // A writer that could not be created must not leave directories or partial files.
    EXPECT_TRUE(Dir.Entries().empty());
}

TEST_F(ArchiveFile, DisposeIsIdempotentAndEndsTheArchive)
{
    ArchiveWriter writer(Target());
    writer.Dispose();
    writer.Dispose();
    std::int32_t value = 1;
    EXPECT_THROW(writer.Serialize(value), ArchiveError);
    // Disposing is not committing: the target was never created.
    EXPECT_FALSE(std::filesystem::exists(Target()));

    ByteVector bytes = Bytes().I32(5);
    ArchiveReader reader(bytes);
    reader.Dispose();
    reader.Dispose();
    // Four unread bytes remain, enough for this value, so the error comes from the disposed state
    // and not from running out of data.
    EXPECT_THROW(reader.Serialize(value), ArchiveError);
}
} // namespace
