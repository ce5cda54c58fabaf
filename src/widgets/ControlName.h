#pragma once
// Names for icon controls. An icon alone does not say what a control does (a camera could take a
// picture or open the photo screen), so each named control shows its name in a shared tooltip
// while the mouse rests on it or a finger holds it. A hold that brought the name up does not
// click the control when the finger lifts: the person asked, they did not choose.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/text/LocalizedString.h"

#include <string>

namespace platform
{
class RectTransform;
class SceneObject;
class Transform;
} // namespace platform
class LocalizedText;

// The one tooltip the named controls of a canvas share; it draws over them, so it is built last.
class ControlNameTooltip final : public platform::Component
{
public:
    platform::Ref<LocalizedText> Text;

    ControlNameTooltip() = default;
    ControlNameTooltip(const ControlNameTooltip&) = delete;

    // Shows `name` beside `control`: below it in the upper half of the screen, above it in the
    // lower half, kept inside the screen.
    void ShowFor(platform::RectTransform& control, const platform::LocalizedString& name);
    // Hides the tooltip if it still names `control`.
    void HideFor(const platform::RectTransform& control);
    // The control the tooltip names now, or null.
    const platform::RectTransform* Owner() const { return m_Owner.Get(); }

protected:
    void OnLateUpdate() override;

private:
    void Place();

    platform::Ref<platform::RectTransform> m_Owner;
};

namespace widgets
{
// The tooltip, built under `parent` (a canvas that covers the screen), hidden.
ControlNameTooltip& BuildControlNameTooltip(platform::Transform* parent);
// Gives `control` its name from the string table entry `entry`. `onHold`: a held finger (or a
// right click) shows the name too; false for a control whose hold does something of its own.
void NameControl(platform::SceneObject& control, const std::string& entry, ControlNameTooltip& tooltip,
                 bool onHold = true);
} // namespace widgets
