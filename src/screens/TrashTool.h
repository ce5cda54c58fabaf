#pragma once
// The drop zone of the photo screen: a piece released over it is thrown away. The gestures open it
// when a finger starts dragging a piece and close it when the last finger lifts; the animation
// controller on the same object eases the open share of its height (the "currentTrashAreaHeightRate"
// property), and every frame the zone's height follows that share. Hidden means height 0, so a
// release while the zone is closed never lands in it.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "ui/AnimatorNames.h"

#include <glm/vec2.hpp>

namespace platform
{
class Animator;
class RectTransform;
} // namespace platform

class TrashTool final : public PersistentBehaviour<TrashTool>
{
public:
    // The animated property that carries the open share of the zone's height (0 closed, 1 open).
    static constexpr const char* HeightRateProperty = "currentTrashAreaHeightRate";

    AnimatorParameterName ToggleBoolName;             // bool parameter that shows (true) or hides the trash
    platform::Ref<platform::RectTransform> TrashArea; // the drop zone; its height is driven here
    float TrashAreaBaseHeight = 65.0f;                // full height of the zone in UI units
    // Share of the full height open now; written by the show and hide animation (or, without an
    // animation controller, set at once by SetVisibility).
    float currentTrashAreaHeightRate = 0.0f;

    static TrashTool* Current() { return PersistentBehaviour<TrashTool>::Current(); }

    void SetVisibility(bool visible);
    // Whether a screen position (pixels, bottom-left origin) lies in the zone as it is now.
    bool IsPointInsideTrashArea(glm::vec2 screenPosition) const;
    float TrashAreaHeight() const { return m_TrashAreaHeight; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void ApplyHeight();

    platform::Ref<platform::Animator> m_Animator;
    float m_TrashAreaHeight = 0.0f; // 0 until the first SetVisibility, then TrashAreaBaseHeight
};
