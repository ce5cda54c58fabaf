#pragma once
// The assets of one category as a horizontally scrolling grid of thumbnail buttons, with a
// variants marker and a new-item marker per button, and a remove toggle for categories that may be
// left empty. As many rows as fit its height. It keeps only which button shows as selected: the
// screen decides what a pick does and calls Select once it has been applied.

#include "core/PersistentBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectComponent.h"
#include "widgets/ButtonPool.h"

#include <functional>
#include <glm/vec3.hpp>
#include <vector>

namespace platform
{
class Image;
class RectTransform;
class ScrollRect;
} // namespace platform
class DecorationCatalog;
struct DecorationAsset;
struct DecorationCategory;
class ToggleButton;

class DecorationPalette final : public platform::RectComponent, public IManagedInstance<DecorationPalette>
{
public:
    using Action = std::function<void(const DecorationAsset&)>;

    class DecorationButton final : public platform::Component
    {
    public:
        platform::Ref<ToggleButton> Button;
        platform::Ref<platform::Image> Icon;
        platform::Ref<platform::Image> Face; // over the icon, skin-toned; hidden without a face
        platform::Ref<platform::SceneObject> VariantIcon;
        platform::Ref<platform::SceneObject> NewIcon;
        const DecorationAsset* Asset = nullptr;
    };

    platform::Ref<platform::SceneObject> Content;
    platform::Ref<ToggleButton> ButtonTemplate;
    platform::Ref<platform::Image> ButtonIcon;
    platform::Ref<platform::Image> ButtonFace;
    platform::Ref<platform::SceneObject> VariantIcon; // the template's markers
    platform::Ref<platform::SceneObject> NewIcon;
    platform::Ref<ToggleButton> RemoveButton; // stands for "no decoration of this category"
    platform::Ref<platform::ScrollRect> ContentScrollRect;
    platform::Ref<platform::RectTransform> ScrollAreaRect;
    std::function<void()> OnRemoveClick; // set by the screens

    static DecorationPalette* Current() { return InstanceList<DecorationPalette>::FirstOrNull(); }

    void SetCategory(const DecorationCatalog& catalog, const DecorationCategory* category,
                     const DecorationAsset* selection, Action action);
    // Turns on the button of `selection` (the remove toggle for none) and, once the user has
    // applied it, hides its new-item marker.
    void Select(const DecorationAsset* selection);
    void Hide();
    // The colour offsets the stage gives hair- and skin-coloured art: each thumbnail is retinted
    // with its asset's, so it shows the colours the character wears now; a thumbnail's face takes
    // the skin offset whatever tints the rest. Applies to the shown
    // buttons at once and to every later fill.
    void SetColorOffsets(const glm::vec3& hair, const glm::vec3& skin);
    // The offset of `asset`'s thumbnails: the hair offset when any of its images takes the hair
    // colour, else the skin offset when any takes the skin colour, else none.
    static glm::vec3 IconOffset(const DecorationAsset& asset, const glm::vec3& hair, const glm::vec3& skin);

    int NumActiveButtons() const { return m_Buttons.NumActive(); }
    size_t PoolSize() const { return m_Buttons.Size(); }
    DecorationButton* ButtonAt(int index) const { return m_Buttons.At(index); }
    // Rows the grid was last given (columns while it grows downwards, beside the stage).
    int Rows() const;
    bool GrowsDownward() const { return m_GrowsDownward; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnRectSizeChanged() override;

private:
    void UpdateGridRows();
    void ApplyColorOffsets(DecorationButton& button) const;

    ButtonPool<DecorationButton> m_Buttons;
    Action m_Action;
    bool m_GrowsDownward = false;
    glm::vec3 m_HairOffset{0.0f};
    glm::vec3 m_SkinOffset{0.0f};
};
