#pragma once
// The text bubbles of the photo screen, pooled: a bubble handed out is a clone of one template,
// and a bubble given back is deactivated, unparented and kept for the next, never destroyed.
// The bubbles in use come first in the list, the free ones after them.

#include "character/TextAttachment.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <vector>

class TextBubblePool
{
public:
    // Takes a private, inactive clone of `source` as the template, so the scene's own object can
    // change or go without touching the pool. `source` is deactivated; null leaves no template.
    void MakeTemplate(platform::SceneObject* source);

    // A pooled, inactive bubble without a parent, its override text cleared.
    TextAttachment* Create();
    // Takes a bubble in use back; any other pointer (a free bubble, one from elsewhere, null) is
    // ignored.
    void Release(TextAttachment* attachment);

    const std::vector<platform::Ref<TextAttachment>>& TextAttachments() const { return m_TextAttachments; }
    int NumActiveTextAttachments() const { return m_NumActiveTextAttachments; }

private:
    platform::Ref<TextAttachment> m_Template;
    std::vector<platform::Ref<TextAttachment>> m_TextAttachments;
    int m_NumActiveTextAttachments = 0;
};
