/*
 * Packs a character or photo record into base64 text for a PNG chunk and reads one back out of a
 * picture. On the way out, Of picks the record, Bytes serializes it and ToText encodes it. On the
 * way in, FromFile hands the file's bytes to FromPng, which finds the chunk, decodes it with
 * BytesFromText and runs the same Serialize in reading direction. Failures while reading come back
 * as a Failure value with a detail text, while Serialize itself reports them by throwing.
 */
#include "data/ShareRecipe.h"

#include "data/ArchiveError.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/UserData.h"
#include "platform/device/RegularFile.h"
#include "platform/png/PngChunks.h"

#include <fmt/format.h>
#include <openssl/evp.h>

namespace
{
// EVP_EncodeBlock writes a terminating NUL after the text, hence the extra byte in the buffer, and
// returns the length without it. Four bytes need two groups: 9 characters are reserved and 8 kept.
std::string Base64(std::span<const std::uint8_t> bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

// Recipe stays empty, so callers can tell a refusal by either Recipe or Error.
ShareRecipeReadResult Refused(ShareRecipe::Failure failure, std::string detail)
{
    ShareRecipeReadResult result;
    result.Error = failure;
    result.Detail = std::move(detail);
    return result;
}
} // namespace

// Photo keeps its defaults; Serialize writes just the record that Subject selects.
ShareRecipe ShareRecipe::Of(const CharacterData& character)
{
    ShareRecipe recipe;
    recipe.Subject = Kind::Character;
    recipe.Character = character;
    return recipe;
}

ShareRecipe ShareRecipe::Of(const PhotoData& photo)
{
    ShareRecipe recipe;
    recipe.Subject = Kind::Photo;
    recipe.Photo = photo;
    return recipe;
}

// The statement order is the archive layout for both directions. When writing, the locals carry
// this build's versions; when reading, they are overwritten by the stored ones and then checked.
void ShareRecipe::Serialize(Archive& archive)
{
    std::int32_t version = SerializedVersion;
    archive.Serialize(version);
    // A version above SerializedVersion passes on purpose, since later versions append their
    // fields after the record.
    if (version < 1)
        throw ArchiveFormatError("The recipe has no valid version");
    std::int32_t recordVersion = UserData::SerializedVersion;
    archive.Serialize(recordVersion);
    // Unlike the recipe version, the record version is bounded on both sides, because a changed
    // record layout cannot be skipped over.
    if (recordVersion < UserData::MinSupportedFormatVersion)
        throw ArchiveFormatError("The recipe has no valid record version");
    if (recordVersion > UserData::SerializedVersion)
        throw ArchiveVersionError("The recipe was written by a newer version of the app");
    // Has to be set before the record is serialized, so that the record is read in the layout it
    // was written in.
    archive.FormatVersion = recordVersion;

    // The number is compared before it becomes a Kind, so Subject never takes a value outside the
    // enum.
    auto kind = static_cast<std::int32_t>(Subject);
    archive.Serialize(kind);
    if (kind == static_cast<std::int32_t>(Kind::Character))
    {
        Subject = Kind::Character;
        Character.Serialize(archive);
    }
    else if (kind == static_cast<std::int32_t>(Kind::Photo))
    {
        Subject = Kind::Photo;
        Photo.Serialize(archive);
        // The stage records a photo without texts as having none; an empty list read back means that.
        if (archive.IsReading() && Photo.TextAttachments && Photo.TextAttachments->empty())
            Photo.TextAttachments.reset();
    }
    else
        throw ArchiveFormatError("The recipe holds neither a character nor a photo");
}

std::vector<std::uint8_t> ShareRecipe::Bytes() const
{
    // Serialize runs both directions on one object; writing leaves it as it was.
    ShareRecipe copy = *this;
    std::vector<std::uint8_t> bytes;
    ArchiveWriter writer(bytes);
    copy.Serialize(writer);
    writer.Dispose();
    return bytes;
}

std::string ShareRecipe::ToText() const
{
    return Base64(Bytes());
}

// The size limit allows for two padding bytes: a record of exactly MaxRecordBytes, 1048576, takes
// 349526 groups, which decode to 1048578 bytes and still pass.
std::optional<std::vector<std::uint8_t>> ShareRecipe::BytesFromText(const std::string& text)
{
    // EVP_DecodeBlock skips surrounding blanks and counts padding as zero bytes; only a text that
    // encodes back to itself is taken, so nothing is ever read from a loosely matching one.
    if (text.empty() || text.size() % 4 != 0 || text.size() / 4 * 3 > MaxRecordBytes + 2)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0)
        return std::nullopt;
    std::size_t size = static_cast<std::size_t>(decoded);
    // Takes off one byte for each trailing '=', at most two: "QQ==" decodes to 3 bytes, of which 1
    // is real. The text has at least four characters here, so the index cannot run below zero.
    for (std::size_t i = text.size(); i > text.size() - 2 && text[i - 1] == '='; --i)
        --size;
    bytes.resize(size);
    // This also rejects stray bits in the last group: "QR==" decodes to the same byte as "QQ==",
    // but encodes back to the latter.
    if (Base64(bytes) != text)
        return std::nullopt;
    return bytes;
}

// The checks run from the outside in, so that each failure names the first layer that did not
// hold: PNG start, chunks, keyword, base64, record.
ShareRecipeReadResult ShareRecipe::FromPng(std::span<const std::uint8_t> file)
{
    int width = 0, height = 0;
    if (!platform::png::ReadSize(file, width, height))
        return Refused(Failure::NotPng, "not a PNG file");
    std::vector<platform::png::Text> texts;
    // The chunk holds base64: a third larger than the record.
    if (!platform::png::ReadTexts(file, texts, MaxRecordBytes / 3 * 4 + 4))
        return Refused(Failure::DamagedPng, "a damaged or truncated PNG file");
    // Points into texts, which must therefore stay unchanged until the value has been decoded.
    const platform::png::Text* chunk = nullptr;
    for (const platform::png::Text& text : texts)
        if (text.Key == PngKeyword)
        {
            // With two recipes there is no telling which one the picture shows, so neither is
            // taken.
            if (chunk)
                return Refused(Failure::Damaged, "more than one recipe");
            chunk = &text;
        }
    if (!chunk)
        return Refused(Failure::NoRecipe, "no recipe in the picture");
    std::optional<std::vector<std::uint8_t>> bytes = BytesFromText(chunk->Value);
    if (!bytes)
        return Refused(Failure::Damaged, "the recipe is not base64");
    try
    {
        const std::span<const std::uint8_t> view(*bytes);
        ArchiveReader reader(view);
        ShareRecipe recipe;
        recipe.Serialize(reader);
        // Bytes after the record are fields of a later recipe version.
        ShareRecipeReadResult result;
        // Error keeps its default None, which pairs with a set Recipe.
        result.Recipe = std::move(recipe);
        return result;
    }
    catch (const ArchiveVersionError& failure)
    {
        // Caught ahead of the general handler, so a newer record layout is reported as Newer and
        // not as Damaged.
        return Refused(Failure::Newer, failure.what());
    }
    catch (const std::exception& failure)
    {
        return Refused(Failure::Damaged, failure.what());
    }
}

ShareRecipeReadResult ShareRecipe::FromFile(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> file;
    try
    {
        file = platform::RegularFile::ReadAll(path, MaxFileBytes);
    }
    catch (const platform::RegularFile::Error& failure)
    {
        // An oversized file gets its own reason; other read errors, a missing file among them,
        // count as Unreadable.
        return Refused(failure.Reason() == platform::RegularFile::Error::Kind::TooLarge ? Failure::TooLarge
                                                                                        : Failure::Unreadable,
                       failure.what());
    }
    ShareRecipeReadResult result = FromPng(file);
    // FromPng sees bytes without a name, so the path is added here for the log.
    if (!result.Recipe)
        result.Detail = fmt::format("\"{}\": {}", path.string(), result.Detail);
    return result;
}
