/*
 * Opens and closes a drop zone by driving its height, and tests screen points against it.
 * SetVisibility only sets the target: with an animator it raises or lowers a flag, without one it
 * sets the open share directly. OnUpdate then fetches the animated share, if there is one, and
 * applies the height.
 */
#include "screens/TrashTool.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"

void TrashTool::OnCreate()
{
    PersistentBehaviour<TrashTool>::OnCreate();
    m_Animator = GetComponent<platform::Animator>();
    if (platform::RectTransform* area = TrashArea.Get())
        area->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, 0.0f);
}

void TrashTool::SetVisibility(bool visible)
{
    // Taken afresh on each call, so a changed base height takes effect at the next show or hide.
    m_TrashAreaHeight = TrashAreaBaseHeight;
    if (platform::Animator* animator = m_Animator.Get())
        animator->SetFlag(ToggleBoolName, visible);
    else
        currentTrashAreaHeightRate = visible ? 1.0f : 0.0f;
}

void TrashTool::OnUpdate()
{
    // With an animator, its value replaces the share every frame, so writing the field by hand
    // does not last.
    if (const platform::Animator* animator = m_Animator.Get())
        currentTrashAreaHeightRate = animator->PropertyValue(HeightRateProperty);
    ApplyHeight();
}

void TrashTool::ApplyHeight()
{
    // Half open, a base height of 65 gives 32.5.
    if (platform::RectTransform* area = TrashArea.Get())
        area->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical,
                                        m_TrashAreaHeight * currentTrashAreaHeightRate);
}

bool TrashTool::IsPointInsideTrashArea(glm::vec2 screenPosition) const
{
    const platform::RectTransform* area = TrashArea.Get();
    // The containment test counts the edges in, so a closed zone would still catch a release on
    // its one remaining line.
    if (!area || area->GetRect().Height <= 0.0f)
        return false;
    const platform::Canvas* canvas = area->GetSceneObject().GetComponentInParent<platform::Canvas>();
    const platform::Camera* camera = canvas ? canvas->HitCamera() : nullptr;
    return platform::RectGeometry::RectangleContainsScreenPoint(*area, screenPosition, camera);
}
