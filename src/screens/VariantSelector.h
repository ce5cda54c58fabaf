#pragma once
// A pop-up over the decoration palette with one button per variant of an asset. A click on a
// variant hands its index on and leaves the pop-up open (the screen closes it once applied); a
// click on the pop-up's background outside the buttons closes it.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "widgets/ButtonPool.h"

#include <functional>
#include <vector>

namespace platform
{
class Image;
class RectTransform;
class SceneObject;
} // namespace platform
struct DecorationAsset;
class ToggleButton;

class VariantSelector final : public PersistentBehaviour<VariantSelector>,
                              public platform::IPointerClickHandler
{
public:
    using Action = std::function<void(int variantIndex)>;

    class VariantButton final : public platform::Component
    {
    public:
        platform::Ref<ToggleButton> Button;
        platform::Ref<platform::Image> Icon;
        const DecorationAsset* Asset = nullptr;
        int Index = 0;
    };

    platform::Ref<platform::SceneObject> Content;
    platform::Ref<ToggleButton> ButtonTemplate;
    platform::Ref<platform::Image> ButtonIcon;
    platform::Ref<platform::RectTransform> SelectorBgRect;
    platform::Ref<platform::RectTransform> DecorationPaletteAreaRect; // the area the pop-up covers

    static VariantSelector* Current() { return PersistentBehaviour<VariantSelector>::Current(); }

    // `selection` -1 marks none.
    void Show(const DecorationAsset& asset, int selection, Action action);
    void Hide();
    bool IsShown() const;

    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    VariantButton* ButtonAt(int index) const { return m_Buttons.At(index); }

    void OnPointerClick(platform::PointerEventData& eventData) override;

protected:
    void OnCreate() override;

private:
    ButtonPool<VariantButton> m_Buttons;
    Action m_Action;
};
