#pragma once
// The text of one speech bubble on a photo.

#include "data/Archive.h"

#include <string>

struct TextAttachmentData final : IArchivable
{
    std::int32_t TargetIndex = 0; // index in PhotoData::Characters of the bubble that shows the text
    std::string Text;

    static constexpr std::size_t MinEncodedSize = 4 + 1;

    TextAttachmentData() = default;
    TextAttachmentData(std::int32_t targetIndex, std::string text)
        : TargetIndex(targetIndex), Text(std::move(text))
    {
    }

    // TargetIndex, Text.
    void Serialize(Archive& archive) override;

    bool operator==(const TextAttachmentData&) const = default;
};
