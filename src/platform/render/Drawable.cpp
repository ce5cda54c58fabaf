/*
 * Keeps two lists of objects to draw, one for scene drawables and one for overlays, in
 * registration order. Registering and unregistering may be repeated: the flag keeps an object from
 * being listed twice and limits FrameChanges marks to real changes. The lists hold plain pointers,
 * so the destructors unregister.
 */
#include "platform/render/Drawable.h"

#include "platform/render/DrawOrder.h"
#include "platform/scene/FrameChanges.h"

#include <algorithm>

namespace platform
{
namespace
{
std::vector<SceneDrawable*>& SceneList()
{
    static std::vector<SceneDrawable*> list;
    return list;
}
std::vector<OverlayDrawable*>& OverlayList()
{
    static std::vector<OverlayDrawable*> list;
    return list;
}
} // namespace

SceneDrawable::SceneDrawable() : m_Sequence(NextDrawSequence()) {}
// A copy gets its own place in the draw order and starts unregistered, whatever the state of its
// source.
SceneDrawable::SceneDrawable(const SceneDrawable&) : m_Sequence(NextDrawSequence()) {}
SceneDrawable::~SceneDrawable()
{
    UnregisterDrawable();
}

void SceneDrawable::RegisterDrawable()
{
    if (!m_Registered)
        SceneList().push_back(this);
    if (!m_Registered)
        FrameChanges::Mark();
    // Set last, since both tests above need the old value.
    m_Registered = true;
}

void SceneDrawable::UnregisterDrawable()
{
    if (m_Registered)
        std::erase(SceneList(), this);
    if (m_Registered)
        FrameChanges::Mark();
    m_Registered = false;
}

const std::vector<SceneDrawable*>& SceneDrawable::Registered()
{
    return SceneList();
}

OverlayDrawable::~OverlayDrawable()
{
    UnregisterOverlay();
}

void OverlayDrawable::RegisterOverlay()
{
    if (!m_Registered)
        OverlayList().push_back(this);
    if (!m_Registered)
        FrameChanges::Mark();
    m_Registered = true;
}

void OverlayDrawable::UnregisterOverlay()
{
    if (m_Registered)
        std::erase(OverlayList(), this);
    if (m_Registered)
        FrameChanges::Mark();
    m_Registered = false;
}

// Returns the live list; registering or unregistering during a loop over it invalidates the
// iterators.
const std::vector<OverlayDrawable*>& OverlayDrawable::Registered()
{
    return OverlayList();
}
} // namespace platform
