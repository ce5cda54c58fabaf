#pragma once
// The record of one photo: its characters and props back to front, and the texts of its bubbles.

#include "data/Archive.h"
#include "data/CharacterData.h"
#include "data/TextAttachmentData.h"

#include <optional>
#include <string>
#include <vector>

struct PhotoData final : IArchivable
{
    bool IsValid = false; // the record holds a photo; false marks an empty save slot
    std::vector<CharacterData> Characters;
    // None when the photo has no text. Data of format version 1 has no texts and leaves this as
    // it was; any later version reads it as present.
    std::optional<std::vector<TextAttachmentData>> TextAttachments;

    // IsValid and the character count (the text count is not in version 1).
    static constexpr std::size_t MinEncodedSize = 1 + 4;

    // Not valid, no characters, no texts.
    static PhotoData CreateDefault() { return PhotoData{}; }

    // Makes this record equal to `source`, reusing this record's own storage.
    void CopyFrom(const PhotoData& source);

    // The text of the first attachment for `targetIndex`; none when there is no such attachment.
    std::optional<std::string> GetTextAttachment(std::int32_t targetIndex) const;

    // IsValid, Characters, and TextAttachments from format version 2 on.
    void Serialize(Archive& archive) override;

    bool operator==(const PhotoData&) const = default;
};
