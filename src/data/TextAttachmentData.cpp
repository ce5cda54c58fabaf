/*
 * Streams the bubble's index ahead of its text, in both directions.
 */
#include "data/TextAttachmentData.h"

void TextAttachmentData::Serialize(Archive& archive)
{
    archive.Serialize(TargetIndex);
    archive.Serialize(Text);
}
