#include "data/TextAttachmentData.h"

#include "core/DecorationConstants.h"
#include "data/Utf8Text.h"

void TextAttachmentData::Serialize(Archive& archive)
{
    archive.Serialize(TargetIndex);
    archive.Serialize(Text);
    // Only the keyboard writes a bubble's text, and it stops at the limit; a longer one comes from a
    // hand-made picture or file and would stall every frame that lays it out, and every later start
    // once the session kept it.
    if (archive.IsReading())
        Text = Utf8Text::TruncatedToUtf16Units(Text, DecorationConstants::TextContainerCharacterLimit);
}
