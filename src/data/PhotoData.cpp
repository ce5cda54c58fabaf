/*
 * Copies, searches and streams photo records, handing each character to its own copy and stream
 * routines.
 */
#include "data/PhotoData.h"

#include "data/ArchiveExtension.h"

void PhotoData::CopyFrom(const PhotoData& source)
{
    if (this == &source)
        return;
    IsValid = source.IsValid;
    // Element-wise, so an undo slot that held a photo of the same shape allocates nothing.
    Characters.resize(source.Characters.size());
    for (std::size_t i = 0; i < Characters.size(); ++i)
        Characters[i].CopyFrom(source.Characters[i]);
    if (source.TextAttachments)
    {
        // Only a missing list is created; calling `emplace` on an existing one would destroy it
        // along with its storage.
        if (!TextAttachments)
            TextAttachments.emplace();
        TextAttachments->assign(source.TextAttachments->begin(), source.TextAttachments->end());
    }
    else
    {
        TextAttachments.reset();
    }
}

std::optional<std::string> PhotoData::GetTextAttachment(std::int32_t targetIndex) const
{
    if (!TextAttachments)
        return std::nullopt;
    for (const TextAttachmentData& attachment : *TextAttachments)
        if (attachment.TargetIndex == targetIndex)
            return attachment.Text;
    return std::nullopt;
}

void PhotoData::Serialize(Archive& archive)
{
    archive.Serialize(IsValid);
    ArchiveExtension::Serialize(archive, Characters);
    // The caller must set FormatVersion first. At 1 the stream holds no texts, and reading them
    // anyway would take the bytes of whatever follows the photo.
    if (archive.FormatVersion >= 2)
        ArchiveExtension::Serialize(archive, TextAttachments);
}
