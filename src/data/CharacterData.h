#pragma once
// The record of one character (or photo prop): colours, placement and the decorations it wears.
// Stage, undo history and save slots hold copies of it.
//
// A default-constructed record is an empty save slot: not valid, every field zero. A blank
// character to build on is CreateEmpty(). The format has no null strings, so a colour that is not
// set is the empty string.

#include "data/Archive.h"
#include "data/DecorationRef.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

// The app area's height, in UI units, that the default character's scale is authored for: on a
// taller or shorter view the character is scaled by ViewHeight / ReferenceViewHeight.
inline constexpr float ReferenceViewHeight = 1385.0f;

// What a new user's character is made of. The application fills it from its configuration and the
// current view.
struct CharacterDefaults
{
    std::string HairColor;                      // hair colour ID of a new character
    std::string SkinColor;                      // skin colour ID of a new character
    std::vector<std::string> DecorationGUIDs;   // worn in this order, variant 0, not mirrored
    float CharacterScale = 0.5f;                // scale at the reference view height
    float ViewHeight = ReferenceViewHeight;     // height of the app view on this screen, UI units
    float BaseViewHeight = ReferenceViewHeight; // the reference view height, UI units
};

struct CharacterData final : IArchivable
{
    bool IsValid = false; // the record holds a character; false marks an empty save slot
    std::string HairColor;
    std::string SkinColor;
    glm::vec2 Position{0.0f, 0.0f};
    float Rotation = 0.0f; // degrees about the view axis
    float Scale = 0.0f;
    bool Flip = false;                      // the whole character mirrored horizontally
    std::vector<DecorationRef> Decorations; // in the order they were added

    // IsValid, both colours, an empty decoration count, position, rotation, scale and flip.
    static constexpr std::size_t MinEncodedSize = 1 + 1 + 1 + 4 + 4 * 4 + 1;

    // Valid, no colours, at the origin, rotation 0, scale 1, not mirrored, no decorations.
    static CharacterData CreateEmpty();
    // The character a user starts with. Its scale is the configured one times
    // ViewHeight / BaseViewHeight, so it keeps its size relative to the view on every screen.
    static CharacterData CreateDefault(const CharacterDefaults& defaults);

    // Makes this record equal to `source`, reusing this record's own storage.
    void CopyFrom(const CharacterData& source);

    // Note the order: the decorations come before the placement.
    void Serialize(Archive& archive) override;

    bool operator==(const CharacterData&) const = default;
};
