#pragma once
// One icon button per category, with a highlight on the selected one. The buttons carry their own
// callbacks and user data; the toolbar only keeps which one is selected. Buttons are pooled:
// clones of the template, reused across fills and never destroyed.
//
// Two optional extras the screens may use. A lock toggle on each button: offered once a screen sets
// LockAction, shown on the selected button and on every locked one. A name for each button: shown
// above it in a tooltip while the mouse rests on it or a finger holds it.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"
#include "widgets/ButtonPool.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform
{
class Button;
class Image;
class Sprite;
} // namespace platform
class LocalizedText;
class PointerHold;
class ToggleButton;

class Toolbar final : public PersistentBehaviour<Toolbar>
{
public:
    using Action = std::function<void(const void* userData)>;

    class ToolbarButton final : public platform::Component
    {
    public:
        int Index = 0;
        platform::Ref<platform::Button> Button;
        platform::Ref<platform::Image> Icon;
        Action OnSelect;
        const void* UserData = nullptr;   // the screens store a DecorationCategory here
        platform::Ref<ToggleButton> Lock; // optional: on while the button's data is locked
        platform::Ref<PointerHold> Hold;  // optional: brings up the name
        platform::LocalizedString Name;
        bool Locked = false;
        bool Wired = false; // the lock and the hold call back into the toolbar
    };

    platform::Ref<platform::SceneObject> Content; // parent of the cloned buttons
    platform::Ref<platform::Button> ButtonTemplate;
    platform::Ref<platform::Image> ButtonIcon;
    platform::Ref<platform::SceneObject> Hilit;   // optional; moved onto the selected button
    platform::Ref<ToggleButton> LockTemplate;     // optional, inside the template button
    platform::Ref<PointerHold> HoldTemplate;      // optional, on the template button
    platform::Ref<platform::SceneObject> Tooltip; // optional; placed above the button it names
    platform::Ref<LocalizedText> TooltipText;
    // Called with a button's user data when its lock toggle is tapped; the caller decides and
    // answers with SetLocked. Unset: no lock toggles are shown. Clear() unsets it.
    Action LockAction;
    // UI units kept free at the strip's right end while it runs into the screen's top-right
    // corner, where the options button stands over every screen.
    float CornerClearance = 0.0f;

    static Toolbar* Current() { return PersistentBehaviour<Toolbar>::Current(); }

    // Hides every button; nothing is selected or locked. The highlight hides with its button.
    void Clear();
    // Appends a button; the first one after Clear() becomes selected. `name` is shown in its tooltip.
    void AddButton(std::shared_ptr<platform::Sprite> icon, Action action, const void* userData,
                   platform::LocalizedString name = {});
    void SetLocked(int index, bool locked);
    bool IsLocked(int index) const;
    // The button whose name the tooltip shows, or -1.
    int TooltipIndex() const { return m_TooltipIndex; }
    int SelectedIndex() const { return m_Selection; }
    void SetSelectedIndex(int index) { Select(index); }
    // Null when nothing is selected.
    const void* SelectedUserData() const;
    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    size_t PoolSize() const { return m_Buttons.Size(); }
    ToolbarButton* ButtonAt(int index) const { return m_Buttons.At(index); }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Select(int index);
    void OnClick(ToolbarButton& button);
    void UpdateLocks();
    void ShowTooltip(ToolbarButton& button);
    void HideTooltip(const ToolbarButton* button);

    ButtonPool<ToolbarButton> m_Buttons;
    int m_Selection = -1;
    int m_TooltipIndex = -1;
    bool m_ClearsCorner = false;
};
