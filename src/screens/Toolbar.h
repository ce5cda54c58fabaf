#pragma once
// One icon button per category, with a highlight on the selected one. The buttons carry their own
// callbacks and user data; the toolbar only keeps which one is selected. Buttons are pooled:
// clones of the template, reused across fills and never destroyed.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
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
        const void* UserData = nullptr; // the screens store a DecorationCategory here
    };

    platform::Ref<platform::SceneObject> Content; // parent of the cloned buttons
    platform::Ref<platform::Button> ButtonTemplate;
    platform::Ref<platform::Image> ButtonIcon;
    platform::Ref<platform::SceneObject> Hilit; // optional; moved onto the selected button

    static Toolbar* Current() { return PersistentBehaviour<Toolbar>::Current(); }

    // Hides every button; nothing is selected. The highlight hides with its button.
    void Clear();
    // Appends a button; the first one after Clear() becomes selected.
    void AddButton(std::shared_ptr<platform::Sprite> icon, Action action, const void* userData);
    int SelectedIndex() const { return m_Selection; }
    void SetSelectedIndex(int index) { Select(index); }
    // Null when nothing is selected.
    const void* SelectedUserData() const;
    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    size_t PoolSize() const { return m_Buttons.Size(); }
    ToolbarButton* ButtonAt(int index) const { return m_Buttons.At(index); }

protected:
    void OnCreate() override;

private:
    void Select(int index);
    void OnClick(ToolbarButton& button);

    ButtonPool<ToolbarButton> m_Buttons;
    int m_Selection = -1;
};
