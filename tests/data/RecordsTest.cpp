/*
 * Pins the stored byte layout and the copy behaviour of CharacterData and PhotoData. Sample
 * records go through WriteWith and are compared with bytes laid out by hand; the same bytes are
 * then read back through an ArchiveReader by the same Serialize method. The photo tests also set
 * FormatVersion on both archives, because the text list is stored only from version 2.
 * SampleCharacter and SampleCharacterBytes describe one record in two forms, so a change to either
 * needs the matching change in the other.
 */
#include "DataTestSupport.h"
#include "data/ArchiveError.h"
#include "data/CharacterData.h"
#include "data/PhotoData.h"

namespace
{
// Builds a new value on each call, so a test can alter its own copy and still compare with a fresh
// one. The floats are exact in binary, which lets the tests use plain equality.
CharacterData SampleCharacter()
{
    CharacterData c = CharacterData::CreateEmpty();
    c.HairColor = "h";
    c.Decorations = {DecorationRef("g", 2, true)};
    c.Position = {1.0f, -2.0f};
    c.Rotation = 90.0f;
    c.Scale = 0.5f;
    c.Flip = true;
    return c;
}

// The sample character as the format lays it out: decorations before the placement.
const ByteVector SampleCharacterBytes = {
    0x01,                                     // IsValid
    0x01, 'h',                                // HairColor
    0x00,                                     // SkinColor, not set
    0x01, 0x00, 0x00, 0x00,                   // one decoration
    0x01, 'g',  0x02, 0x00, 0x00, 0x00, 0x01, //   GUID, variant 2, flipped
    0x00, 0x00, 0x80, 0x3F,                   // Position x = 1
    0x00, 0x00, 0x00, 0xC0,                   // Position y = -2
    0x00, 0x00, 0xB4, 0x42,                   // Rotation 90
    0x00, 0x00, 0x00, 0x3F,                   // Scale 0.5
    0x01,                                     // Flip
};

TEST(CharacterData, ByteLayoutPutsDecorationsBeforePlacement)
{
    CharacterData sample = SampleCharacter();
    EXPECT_EQ(WriteWith([&](Archive& a) { sample.Serialize(a); }), SampleCharacterBytes);

    // Starts out not valid, so the comparison below also proves that IsValid came from the bytes.
    CharacterData read;
    ArchiveReader reader(SampleCharacterBytes);
    read.Serialize(reader);
    EXPECT_EQ(read, SampleCharacter());
    // Nothing left over means the read took exactly the bytes that the write produced.
    EXPECT_EQ(reader.RemainingBytes(), 0u);
}

TEST(CharacterData, CreateEmptyIsAValidBlankCharacter)
{
    const CharacterData empty = CharacterData::CreateEmpty();
    EXPECT_TRUE(empty.IsValid);
    EXPECT_EQ(empty.Scale, 1.0f);
    EXPECT_EQ(empty.Position, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(empty.Rotation, 0.0f);
    EXPECT_FALSE(empty.Flip);
    EXPECT_TRUE(empty.HairColor.empty() && empty.SkinColor.empty() && empty.Decorations.empty());
    // An empty save slot is a different thing: not valid.
    EXPECT_FALSE(CharacterData{}.IsValid);
}

TEST(CharacterData, CreateDefaultScalesWithTheViewHeight)
{
    CharacterDefaults d;
    d.HairColor = "brown";
    d.SkinColor = "light";
    d.DecorationGUIDs = {"body", "hair", "dress"};
    d.CharacterScale = 0.5f;
    // The expected scale is 0.5 * 2770 / 1385 = 1.0.
    d.ViewHeight = 2770.0f; // twice the reference height
    d.BaseViewHeight = 1385.0f;
    const CharacterData c = CharacterData::CreateDefault(d);

    EXPECT_TRUE(c.IsValid);
    EXPECT_EQ(c.HairColor, "brown");
    EXPECT_EQ(c.SkinColor, "light");
    EXPECT_FLOAT_EQ(c.Scale, 1.0f);
    // Each GUID becomes an unflipped decoration of variant 0, in the order given.
    EXPECT_EQ(c.Decorations,
              (std::vector<DecorationRef>{DecorationRef("body", 0, false), DecorationRef("hair", 0, false),
                                          DecorationRef("dress", 0, false)}));
}

TEST(CharacterData, CopyFromNeverShares)
{
    CharacterData source = SampleCharacter();
    CharacterData target = CharacterData::CreateEmpty();
    // Three entries against the source's one: a copy that appended, or overwrote only the first,
    // would leave old ones behind.
    target.Decorations = {DecorationRef("old1", 1, false), DecorationRef("old2", 1, false),
                          DecorationRef("old3", 0, true)};
    target.CopyFrom(source);
    EXPECT_EQ(target, source); // only the source's decorations, in its order

    // Changes both a list and a string after the copy. The target is checked against a fresh
    // sample, since the source no longer holds the original values.
    source.Decorations.emplace_back("later", 0, false);
    source.HairColor = "changed";
    EXPECT_EQ(target, SampleCharacter());

    // A copy that emptied the target's list before reading the source would lose the decorations
    // here.
    target.CopyFrom(target); // copying onto itself keeps the record
    EXPECT_EQ(target, SampleCharacter());
}

// Two texts share index 1, so a lookup has to choose between them.
PhotoData SamplePhoto()
{
    PhotoData p;
    p.IsValid = true;
    p.Characters = {SampleCharacter(), CharacterData::CreateEmpty()};
    p.TextAttachments = std::vector<TextAttachmentData>{
        TextAttachmentData(1, "hi"), TextAttachmentData(1, "second"), TextAttachmentData(0, "")};
    return p;
}

TEST(PhotoData, TextsArePresentFromVersion2)
{
    // Written straight after the photo. If Serialize read one field too many or too few, the value
    // read next would not match.
    const std::int32_t sentinel = 0x5EED;
    struct Case
    {
        std::int32_t Version;
        bool HasTexts;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const Case& c : cases)
    {
        PhotoData photo = SamplePhoto();
        Bytes expected;
        // The same character bytes are expected for all three versions; only the text list depends
        // on the version.
        expected.Bool(true)
            .I32(2)
            .Append(SampleCharacterBytes)
            .Append(WriteWith(
                [](Archive& a)
                {
                    CharacterData e = CharacterData::CreateEmpty();
                    e.Serialize(a);
                }));
        // A count of three, then index and string for each text. In version 1 the sentinel follows
        // the last character directly.
        if (c.HasTexts)
            expected.I32(3).I32(1).Str("hi").I32(1).Str("second").I32(0).Str("");
        expected.I32(sentinel);

        ByteVector written = WriteWith(
            [&](Archive& a)
            {
                photo.Serialize(a);
                std::int32_t s = sentinel;
                a.Serialize(s);
            },
            c.Version);
        EXPECT_EQ(written, expected.Data()) << "version " << c.Version;

        // A version-1 read consumes exactly the photo's own fields and leaves the texts as they were.
        PhotoData read;
        // Index 5 does not occur in the sample photo, so finding it afterwards means the list was
        // not replaced.
        read.TextAttachments = std::vector<TextAttachmentData>{TextAttachmentData(5, "before")};
        ArchiveReader reader(expected.Data());
        // The photo's bytes carry no version of their own, so the reader must be told before
        // Serialize runs.
        reader.FormatVersion = c.Version;
        read.Serialize(reader);
        std::int32_t next = 0;
        reader.Serialize(next);
        EXPECT_EQ(next, sentinel) << "version " << c.Version;
        EXPECT_EQ(read.Characters, photo.Characters);
        EXPECT_EQ(read.GetTextAttachment(5).has_value(), !c.HasTexts) << "version " << c.Version;
    }
}

TEST(PhotoData, MissingTextsAreWrittenAsEmptyAndReadBackPresent)
{
    PhotoData photo = PhotoData::CreateDefault();
    EXPECT_FALSE(photo.IsValid);
    EXPECT_FALSE(photo.TextAttachments.has_value());
    ByteVector written = WriteWith([&](Archive& a) { photo.Serialize(a); }, 3);
    // One flag byte and two zero counts, nine bytes in all. The stored form has no mark for a
    // missing list, so it comes back as a present but empty one.
    EXPECT_EQ(written, Bytes().Bool(false).I32(0).I32(0).Data());

    PhotoData read;
    ArchiveReader reader(written);
    reader.FormatVersion = 3;
    read.Serialize(reader);
    ASSERT_TRUE(read.TextAttachments.has_value());
    EXPECT_TRUE(read.TextAttachments->empty());
}

// Index 1 is stored twice and the earlier "hi" wins. An unused index and a photo without a text
// list both give nullopt.
TEST(PhotoData, GetTextAttachmentFindsTheFirstEntryForTheIndex)
{
    const PhotoData photo = SamplePhoto();
    EXPECT_EQ(photo.GetTextAttachment(1), "hi");
    EXPECT_EQ(photo.GetTextAttachment(0), "");
    EXPECT_EQ(photo.GetTextAttachment(7), std::nullopt);
    EXPECT_EQ(PhotoData::CreateDefault().GetTextAttachment(0), std::nullopt);
}

TEST(PhotoData, CopyFromGivesTheTargetItsOwnArrays)
{
    PhotoData source = SamplePhoto();
    PhotoData target;
    // More characters than the source has, so the copy must also shrink the list to two.
    target.Characters.resize(5);
    target.CopyFrom(source);
    EXPECT_EQ(target, source);

    // Clears a list nested inside a character as well as the texts, so a copy sharing storage at
    // either depth would show.
    source.Characters[0].Decorations.clear();
    source.TextAttachments->clear();
    EXPECT_EQ(target, SamplePhoto());

    // A source without texts leaves the target without texts.
    target.CopyFrom(PhotoData::CreateDefault());
    EXPECT_EQ(target, PhotoData::CreateDefault());
}
} // namespace
