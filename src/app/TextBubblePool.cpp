/*
 * Hands out bubbles from one list that a count splits in two. Create() gives out the entry at the
 * boundary and moves the boundary up, cloning the template only when no free entry is left.
 * Release() moves the entry to the end of the list and the boundary down. MakeTemplate() has to
 * run with a real source before the first clone is needed.
 */
#include "app/TextBubblePool.h"

#include "platform/device/Assert.h"

#include <algorithm>

void TextBubblePool::MakeTemplate(platform::SceneObject* source)
{
    if (!source)
        return;
    if (source->ActiveInHierarchy())
        source->SetActive(false);
    platform::SceneObject& clone = platform::SceneObject::Clone(*source);
    clone.SetActive(false);
    TextAttachment* attachment = clone.GetComponent<TextAttachment>();
    if (!attachment)
        attachment = &clone.AddComponent<TextAttachment>();
    attachment->FindParts();
    m_Template = attachment;
}

TextAttachment* TextBubblePool::Create()
{
    // Bubbles parented to a character are destroyed with it if the character ever is; forget those.
    for (size_t i = 0; i < m_TextAttachments.size();)
        if (m_TextAttachments[i].IsNullOrDestroyed())
        {
            // A destroyed bubble below the boundary was in use, so the count drops with it. With 3
            // of 5 in use, losing index 1 leaves 2 of 4, and the boundary still falls on the first
            // free entry.
            if (static_cast<int>(i) < m_NumActiveTextAttachments)
                --m_NumActiveTextAttachments;
            m_TextAttachments.erase(m_TextAttachments.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;

    if (m_NumActiveTextAttachments >= static_cast<int>(m_TextAttachments.size()))
    {
        TextAttachment* source = m_Template.Get();
        PD_ASSERT(source, "TextBubblePool::Create: set TextAttachmentTemplate in the main scene");
        TextAttachment& clone = platform::SceneObject::Clone(*source);
        clone.GetSceneObject().SetActive(false);
        m_TextAttachments.emplace_back(&clone);
    }
    TextAttachment* item = m_TextAttachments[static_cast<size_t>(m_NumActiveTextAttachments++)].Get();
    item->OverrideText(std::nullopt);
    return item;
}

void TextBubblePool::Release(TextAttachment* attachment)
{
    auto it = std::find_if(m_TextAttachments.begin(), m_TextAttachments.end(),
                           [&](const platform::Ref<TextAttachment>& ref) { return ref.Get() == attachment; });
    // Only a bubble in use comes back: releasing a free one again must not shrink the in-use count.
    if (!attachment || it == m_TextAttachments.end() ||
        it - m_TextAttachments.begin() >= m_NumActiveTextAttachments)
        return;
    // Erasing and appending keeps the bubbles in use together at the front: with A and B in use
    // and C free, releasing A gives B, C, A with a count of 1.
    m_TextAttachments.erase(it);
    m_TextAttachments.emplace_back(attachment);
    --m_NumActiveTextAttachments;
    attachment->GetTransform().SetParent(nullptr, false);
    attachment->GetSceneObject().SetActive(false);
}
