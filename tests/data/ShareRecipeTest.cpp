// The recipe inside a shared PNG: it reads back to the same bytes, and every way a file can fail
// to hold one is told apart, without a throw.

#include "data/ShareRecipe.h"

#include "data/ArchiveWriter.h"
#include "data/UserData.h"
#include "platform/render/PngCodec.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Failure = ShareRecipe::Failure;

// Returns an equal new value on each call, so tests compare what they read with another call
// instead of keeping the original. The floats are exact in binary and survive the trip unchanged.
CharacterData Dressed()
{
    CharacterData character = CharacterData::CreateEmpty();
    character.HairColor = "#A0522D";
    character.SkinColor = "Fair";
    character.Position = {12.5f, -3.0f};
    character.Rotation = 15.0f;
    character.Scale = 0.75f;
    character.Flip = true;
    character.Decorations = {{"body-1", 0, false}, {"hair-2", 3, true}};
    return character;
}

// The second character differs from an empty one only by its decoration, and the Japanese caption
// sends multi-byte text through the recipe.
PhotoData Composed()
{
    PhotoData photo;
    photo.IsValid = true;
    photo.Characters = {Dressed(), CharacterData::CreateEmpty()};
    photo.Characters[1].Decorations = {{"bubble-1", 0, false}};
    photo.TextAttachments = std::vector<TextAttachmentData>{{1, "こんにちは"}};
    return photo;
}

// A small RGB PNG carrying `texts`.
std::vector<uint8_t> Png(std::vector<platform::png::Text> texts)
{
    // 8 by 6 pixels of three bytes each, 144 bytes in rows of 24.
    const std::vector<uint8_t> pixels(8 * 6 * 3, 0x7f);
    return platform::png::Encode(pixels.data(), 8 * 3, 8, 6, 3, {}, texts);
}

// Puts an unrelated text first, so the reader has to find the recipe by its keyword and not by
// position. The text is stored as given, which lets tests pass in malformed recipes.
std::vector<uint8_t> WithRecipe(const std::string& text)
{
    return Png({{"Title", "Made with Paperdoll"}, {ShareRecipe::PngKeyword, text, true}});
}

// Base64 written out independently of the reader's library, for bytes no recipe would hold.
std::string Base64Of(const std::vector<uint8_t>& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Packs three bytes into 24 bits and emits them as four 6-bit indices. For example, {1, 0, 0}
    // gives n = 0x010000, indices 0, 16, 0, 0 and the text "AQAA"; {1} alone gives "AQ==".
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= bytes[i + 2];
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        // Bytes past the end counted as zero in n; their characters are replaced by padding so
        // that the true length can be recovered.
        text += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return text;
}

// Writes each word as four bytes with the real archive writer. The cases below use it for recipe
// headers: recipe version, record layout version, kind, then the record.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes;
    ArchiveWriter writer(bytes);
    for (int32_t word : words)
        writer.Serialize(word);
    writer.Dispose();
    return bytes;
}
} // namespace

TEST(ShareRecipe, ACharacterAndAPhotoReadBackFromThePngToTheSameBytes)
{
    // Covers both kinds of recipe, a single character and a whole photo.
    for (const ShareRecipe& recipe : {ShareRecipe::Of(Dressed()), ShareRecipe::Of(Composed())})
    {
        const std::vector<uint8_t> file = WithRecipe(recipe.ToText());
        ASSERT_FALSE(file.empty());
        const ShareRecipeReadResult read = ShareRecipe::FromPng(file);
        ASSERT_TRUE(read.Recipe) << read.Detail;
        EXPECT_EQ(read.Error, Failure::None);
        // Compares the bytes as well as the values, so a field that equality overlooked would
        // still be noticed.
        EXPECT_EQ(read.Recipe->Bytes(), recipe.Bytes());
        EXPECT_EQ(*read.Recipe, recipe);
        // Viewers see an ordinary picture.
        platform::png::Image image;
        ASSERT_TRUE(platform::png::Decode(file, image));
        EXPECT_EQ(image.Width, 8);
    }
}

TEST(ShareRecipe, ABase64TextIsTakenOnlyInItsCanonicalForm)
{
    const std::vector<uint8_t> bytes = ShareRecipe::Of(Dressed()).Bytes();
    // Three lengths in a row leave each remainder modulo 3 once, whatever the recipe's size, so
    // texts with no, one and two padding characters are all accepted.
    for (size_t cut = 0; cut < 3; ++cut)
    {
        const std::vector<uint8_t> part(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(ShareRecipe::BytesFromText(Base64Of(part)), part) << "padding of " << cut;
    }
    const std::string text = Base64Of(bytes);
    // In order: nothing at all, trailing and leading whitespace, a length that is not a multiple
    // of four, a surplus padding group, data after padding, and a single character, whose six bits
    // cannot fill a byte.
    for (const std::string& bad : {std::string(), text + "\n", " " + text, text.substr(1),
                                   text + "====", std::string("QQ=A"), std::string("Q===")})
        EXPECT_FALSE(ShareRecipe::BytesFromText(bad)) << '"' << bad << '"';
}

TEST(ShareRecipe, EveryFileThatHoldsNoRecipeIsToldApart)
{
    const std::vector<uint8_t> good = WithRecipe(ShareRecipe::Of(Dressed()).ToText());
    std::vector<uint8_t> flipped = good;
    // The file ends with the 12-byte end chunk, preceded by the image chunk's 4-byte CRC, so 20
    // from the end is the fourth-last byte of image data.
    flipped[flipped.size() - 20] ^= 0x40; // inside the image data: its CRC no longer holds
    // The end chunk is 12 bytes: length, type and CRC with no data. Dropping exactly those leaves
    // every other chunk whole.
    std::vector<uint8_t> noEnd(good.begin(), good.end() - 12);
    const std::vector<uint8_t> truncated(good.begin(),
                                         good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const std::string text = "not a picture at all";
    struct Case
    {
        const char* Name;
        std::vector<uint8_t> File;
        Failure Expected;
    };
    // The eight signature bytes alone count as no PNG, while half a file counts as a damaged one.
    // Both texts in "two recipes" are valid, so the duplicate itself is the error. "cut record"
    // and "newer record layout" differ only in the second word, which shows that an unknown layout
    // is reported before the missing record is.
    const Case cases[] = {
        {"text", {text.begin(), text.end()}, Failure::NotPng},
        {"empty", {}, Failure::NotPng},
        {"signature only", {good.begin(), good.begin() + 8}, Failure::NotPng},
        {"truncated", truncated, Failure::DamagedPng},
        {"no end chunk", noEnd, Failure::DamagedPng},
        {"corrupt image data", flipped, Failure::DamagedPng},
        {"no recipe", Png({{"Title", "a picture"}}), Failure::NoRecipe},
        {"not base64", WithRecipe("this is *not* base64!"), Failure::Damaged},
        {"two recipes",
         Png({{ShareRecipe::PngKeyword, ShareRecipe::Of(Dressed()).ToText(), true},
              {ShareRecipe::PngKeyword, ShareRecipe::Of(Dressed()).ToText()}}),
         Failure::Damaged},
        {"cut record", WithRecipe(Base64Of(Words({1, UserData::SerializedVersion, 0}))), Failure::Damaged},
        {"unknown kind", WithRecipe(Base64Of(Words({1, UserData::SerializedVersion, 7, 0, 0}))),
         Failure::Damaged},
        {"version 0", WithRecipe(Base64Of(Words({0, UserData::SerializedVersion, 0}))), Failure::Damaged},
        {"newer record layout", WithRecipe(Base64Of(Words({1, UserData::SerializedVersion + 1, 0}))),
         Failure::Newer},
        // A billion decorations claimed by a few bytes: refused before anything is allocated.
        {"huge count",
         WithRecipe(Base64Of(Words({1, UserData::SerializedVersion, 0, 0x01010101, 0x7fffffff}))),
         Failure::Damaged},
    };
    for (const Case& c : cases)
    {
        const ShareRecipeReadResult read = ShareRecipe::FromPng(c.File);
        EXPECT_FALSE(read.Recipe) << c.Name;
        EXPECT_EQ(read.Error, c.Expected) << c.Name << ": " << read.Detail;
        // Each failure must also explain itself in words, not just by its code.
        EXPECT_FALSE(read.Detail.empty()) << c.Name;
    }
}

TEST(ShareRecipe, ALaterRecipeVersionIsReadByTheFieldsThisBuildKnows)
{
    // A later version appends fields after the record.
    std::vector<uint8_t> bytes = ShareRecipe::Of(Dressed()).Bytes();
    // The recipe version is the first little-endian word, so changing its low byte turns version 1
    // into 2. Unlike a newer record layout, which is refused, this leaves the known fields where
    // they were and the four added bytes are ignored.
    bytes[0] = 2;
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    const ShareRecipeReadResult read = ShareRecipe::FromPng(WithRecipe(Base64Of(bytes)));
    ASSERT_TRUE(read.Recipe) << read.Detail;
    EXPECT_EQ(read.Recipe->Character, Dressed());
}

TEST(ShareRecipe, AFileIsReadOnlyWhenItIsARegularFileOfASensibleSize)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("paperdoll-recipe-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fifo = dir / "fifo.png";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = dir / "big.png";
    {
        // The inner scope closes the stream, so the whole file is on disk before FromFile reads
        // it.
        std::ofstream out(big, std::ios::binary);
        const std::vector<uint8_t> file = WithRecipe(ShareRecipe::Of(Dressed()).ToText());
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    EXPECT_TRUE(ShareRecipe::FromFile(big).Recipe) << "a good file";
    // The file just accepted grows to one byte over the limit and still begins with a valid PNG,
    // so only its size can cause the refusal.
    fs::resize_file(big, ShareRecipe::MaxFileBytes + 1);
    EXPECT_EQ(ShareRecipe::FromFile(big).Error, Failure::TooLarge);
    EXPECT_EQ(ShareRecipe::FromFile(fifo).Error, Failure::Unreadable) << "a FIFO never blocks the read";
    EXPECT_EQ(ShareRecipe::FromFile(dir).Error, Failure::Unreadable);
    EXPECT_EQ(ShareRecipe::FromFile(dir / "missing.png").Error, Failure::Unreadable);
    fs::remove_all(dir);
}
