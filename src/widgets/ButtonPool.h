#pragma once
// The pickers' buttons: clones of one template button, made when a fill needs more than the pool
// holds and reused by every later fill; never destroyed. Entries at or beyond the active count are
// hidden after a fill. Entry is the per-button component kept on each button's object; its
// `Button` is the control whose clicks the pool hands to the owner.

#include "platform/device/Assert.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <functional>
#include <vector>

template <class Entry> class ButtonPool
{
public:
    // Puts the per-button component on the template's object and hides the template; returns the
    // component for the caller to fill in.
    Entry& Prepare(platform::SceneObject& templateObject)
    {
        Entry& entry = templateObject.AddComponent<Entry>();
        m_Template = &entry;
        templateObject.SetActive(false);
        return entry;
    }
    bool IsPrepared() const { return static_cast<bool>(m_Template); }

    // A fill starts over at the first entry.
    void Begin() { m_NumActive = 0; }
    // The next entry, shown. A new clone goes under `content`; its clicks call `onClick` with it.
    Entry& Add(platform::Transform& content, const std::function<void(Entry&)>& onClick)
    {
        PD_ASSERT(m_Template, "ButtonPool::Add: Prepare the template first");
        if (m_NumActive == static_cast<int>(m_Entries.size()))
        {
            platform::Ref<Entry> clone = &platform::SceneObject::Clone(*m_Template.Get(), &content);
            if (clone->Button)
                clone->Button->Tapped.Subscribe(
                    [clone, onClick]
                    {
                        if (Entry* entry = clone.Get())
                            onClick(*entry);
                    });
            m_Entries.push_back(clone);
        }
        Entry& entry = *m_Entries[static_cast<size_t>(m_NumActive++)];
        if (!entry.GetSceneObject().ActiveSelf())
            entry.GetSceneObject().SetActive(true);
        return entry;
    }
    // Hides the entries the last fill did not use (`all`: every entry).
    void HideSurplus(bool all = false)
    {
        for (size_t i = all ? 0 : static_cast<size_t>(m_NumActive); i < m_Entries.size(); ++i)
            if (Entry* entry = m_Entries[i].Get(); entry && entry->GetSceneObject().ActiveSelf())
                entry->GetSceneObject().SetActive(false);
    }

    int NumActive() const { return m_NumActive; }
    size_t Size() const { return m_Entries.size(); }
    // Any pooled entry by position, or null.
    Entry* At(int index) const
    {
        if (index < 0 || index >= static_cast<int>(m_Entries.size()))
            return nullptr;
        return m_Entries[static_cast<size_t>(index)].Get();
    }

private:
    platform::Ref<Entry> m_Template;
    std::vector<platform::Ref<Entry>> m_Entries;
    int m_NumActive = 0;
};
