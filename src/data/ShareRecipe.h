#pragma once
// The record a shared picture was made from, carried inside the PNG so that the picture reopens
// as the character or photo it shows.
//
// Inside the PNG it is one zTXt chunk with the keyword "paperdoll-recipe" (written before the
// image data); its text is the base64 of the archive bytes below, since PNG texts are Latin-1
// without NUL bytes. Viewers show the picture and ignore the chunk; an older build of the app
// ignores it too.
//
// Archive layout: recipe version, record version, kind (0 character, 1 photo), then the record
// in the user data's layout of the record version, exactly as a save slot holds it. Later recipe
// versions only append fields, so this build reads a newer recipe by the fields it knows; a newer
// record layout cannot be read and is refused as such.

#include "data/Archive.h"
#include "data/CharacterData.h"
#include "data/PhotoData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ShareRecipeReadResult;

struct ShareRecipe final : IArchivable
{
    enum class Kind : std::int32_t
    {
        Character = 0,
        Photo = 1
    };

    static constexpr std::int32_t SerializedVersion = 1;
    static constexpr const char* PngKeyword = "paperdoll-recipe";
    // A photo full of characters with every category worn is a few tens of kilobytes.
    static constexpr std::size_t MaxRecordBytes = 1u << 20;
    // The largest PNG opened: a x4 share of a character is a few megabytes.
    static constexpr std::uint64_t MaxFileBytes = 64ull << 20;

    Kind Subject = Kind::Character;
    CharacterData Character; // when Subject is Character
    PhotoData Photo;         // when Subject is Photo

    static ShareRecipe Of(const CharacterData& character);
    static ShareRecipe Of(const PhotoData& photo);

    // Throws ArchiveFormatError for a version below 1 or an unknown kind, and ArchiveVersionError
    // for a record layout newer than this build reads.
    void Serialize(Archive& archive) override;

    // The archive bytes, and the chunk's text (their base64).
    std::vector<std::uint8_t> Bytes() const;
    std::string ToText() const;
    // The recipe's bytes from the chunk's text; none when it is not canonical base64.
    static std::optional<std::vector<std::uint8_t>> BytesFromText(const std::string& text);

    // Why a picture could not be opened.
    enum class Failure
    {
        None,
        Unreadable, // missing, not a regular file, or a read error
        TooLarge,   // larger than MaxFileBytes; not read
        NotPng,     // does not start like a PNG
        DamagedPng, // a PNG that is truncated or corrupt
        NoRecipe,   // a sound PNG without our chunk
        Damaged,    // the chunk is there but does not hold a recipe
        Newer       // written by a newer build with a record layout this one cannot read
    };

    // The recipe inside a PNG file's bytes; the whole file is checked, not only the chunk.
    static ShareRecipeReadResult FromPng(std::span<const std::uint8_t> file);
    // The same for a file, read without ever blocking on what sits at the path.
    static ShareRecipeReadResult FromFile(const std::filesystem::path& path);

    bool operator==(const ShareRecipe&) const = default;
};

struct ShareRecipeReadResult
{
    std::optional<ShareRecipe> Recipe; // set exactly when Error is None
    ShareRecipe::Failure Error = ShareRecipe::Failure::None;
    std::string Detail; // for the log
};
