#pragma once
// A pop-up over the decoration palette with one button per variant of an asset. A click on a
// variant hands its index on and leaves the pop-up open (the screen closes it once applied); a
// click on the dimmed backdrop outside the panel closes it, and one on the panel between its
// buttons does nothing.
//
// The pop-up draws on a canvas of its own at SortingOrder, so its backdrop dims and catches taps
// for everything behind it, overlay buttons of other canvases (the options cog) included.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerTargets.h"
#include "widgets/ButtonPool.h"

#include <functional>
#include <glm/vec3.hpp>
#include <vector>

namespace platform
{
class Image;
class RectTransform;
class SceneObject;
} // namespace platform
struct DecorationAsset;
class ToggleButton;

class VariantSelector final : public PersistentBehaviour<VariantSelector>, public platform::ITapTarget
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
    // Over the screens and their overlay buttons, under the dialogs.
    int SortingOrder = 600;

    static VariantSelector* Current() { return PersistentBehaviour<VariantSelector>::Current(); }

    // `selection` -1 marks none.
    void Show(const DecorationAsset& asset, int selection, Action action);
    void Hide();
    bool IsShown() const;
    // Retints the variant thumbnails as the decoration palette does its own.
    void SetColorOffsets(const glm::vec3& hair, const glm::vec3& skin);

    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    VariantButton* ButtonAt(int index) const { return m_Buttons.At(index); }

    void OnTap(platform::PointerEvent& pointerEvent) override;

protected:
    void OnCreate() override;

private:
    ButtonPool<VariantButton> m_Buttons;
    Action m_Action;
    glm::vec3 m_HairOffset{0.0f};
    glm::vec3 m_SkinOffset{0.0f};
};
