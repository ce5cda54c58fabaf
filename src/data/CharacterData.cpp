/*
 * Makes, copies and streams character records. Both factories start from a default record and set
 * only what differs from it. A single routine saves and loads, because each field goes to the
 * archive by reference and the archive decides the direction, so its order of calls is the file
 * format.
 */
#include "data/CharacterData.h"

#include "data/ArchiveExtension.h"
#include "platform/device/Assert.h"

CharacterData CharacterData::CreateEmpty()
{
    CharacterData data;
    data.IsValid = true;
    data.Scale = 1.0f;
    return data;
}

CharacterData CharacterData::CreateDefault(const CharacterDefaults& defaults)
{
    PD_ASSERT(defaults.BaseViewHeight > 0.0f, "CharacterDefaults::BaseViewHeight must be positive");

    CharacterData data = CreateEmpty();
    data.HairColor = defaults.HairColor;
    data.SkinColor = defaults.SkinColor;
    // With a CharacterScale of 0.5 and a BaseViewHeight of 1385, a ViewHeight of 2770 gives 0.5 *
    // 2 = 1.0.
    data.Scale = defaults.CharacterScale * (defaults.ViewHeight / defaults.BaseViewHeight);
    data.Decorations.reserve(defaults.DecorationGUIDs.size());
    for (const std::string& guid : defaults.DecorationGUIDs)
        data.Decorations.emplace_back(guid, 0, false);
    return data;
}

void CharacterData::CopyFrom(const CharacterData& source)
{
    // Without this exit, `assign` would get iterators into the very vector it overwrites, which
    // the standard forbids.
    if (this == &source)
        return;
    IsValid = source.IsValid;
    HairColor = source.HairColor;
    SkinColor = source.SkinColor;
    Position = source.Position;
    Rotation = source.Rotation;
    Scale = source.Scale;
    Flip = source.Flip;
    Decorations.assign(source.Decorations.begin(), source.Decorations.end());
}

void CharacterData::Serialize(Archive& archive)
{
    archive.Serialize(IsValid);
    archive.Serialize(HairColor);
    archive.Serialize(SkinColor);
    ArchiveExtension::Serialize(archive, Decorations);
    archive.Serialize(Position.x);
    archive.Serialize(Position.y);
    archive.Serialize(Rotation);
    archive.Serialize(Scale);
    archive.Serialize(Flip);
}
