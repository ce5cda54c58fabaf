#pragma once
// The grid of numbered slots of one kind (characters or photos), served by the slot provider on the
// same object. Every slot shows its thumbnail and buttons to save the work into it, load it and,
// where the template has one, edit it. Slot objects are clones of one template, made once (as many
// as there are character slots, the larger kind) and kept. They are placed by index (SlotGridLayout,
// from the grid layout the scene describes), again only when the window's width changes, so
// refreshing a slot never lays the whole grid out again and every slot stays reachable.
//
// Thumbnails are read from their files oldest request first, as many a frame as a few milliseconds
// allow, so a window with a hundred filled slots is usable at once and shows them within a few
// frames, without holding a loading indicator over it. A missing or damaged file leaves its slot
// showing what it showed.

#include "platform/render/Rect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "slots/SaveSlotProvider.h"
#include "slots/SlotGridLayout.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace platform
{
class Button;
class RectTransform;
class TextureImage;
class Text;
class Texture2D;
} // namespace platform

class SaveSlotUI : public platform::Component
{
public:
    // One slot object of the grid.
    class SaveSlot final : public platform::Component
    {
    public:
        platform::Ref<platform::Button> SaveButton;
        platform::Ref<platform::Button> LoadButton;
        platform::Ref<platform::Text> IndexText;
        platform::Ref<platform::TextureImage> SlotImage;
        platform::Ref<platform::Button> EditButton;   // optional
        platform::Ref<platform::Button> DeleteButton; // optional
        int32_t Index = 0;
        bool Empty = true;

        // Load, edit and delete need something in the slot; saving is always possible.
        void UpdateButtonState();
    };

    // Set in the scene.
    platform::Ref<platform::SceneObject> Content;      // receives the slot objects
    platform::Ref<platform::SceneObject> SlotTemplate; // hidden at creation
    platform::Ref<platform::Button> SlotSaveButton;
    platform::Ref<platform::Button> SlotLoadButton;
    platform::Ref<platform::Button> SlotEditButton;   // optional
    platform::Ref<platform::Button> SlotDeleteButton; // optional
    platform::Ref<platform::Text> SlotIndexText;
    platform::Ref<platform::TextureImage> SlotImage;
    // The scroll view's visible rectangle (optional). With it only the slots within a view's
    // height of it are kept active, so a window of a hundred slots walks, lays out and draws the
    // dozen or two near the view, not all of them.
    platform::Ref<platform::RectTransform> Viewport;
    // ID of the confirmation dialog asked before a slot replaces the work in progress.
    int32_t ResetDialogID = 0;
    // IDs of the confirmation dialogs asked before a load replaces work in progress that no slot
    // holds, before a save replaces other work that a filled slot holds, and before a slot is
    // deleted. 0: no question; a load or save then goes ahead, a delete does not happen without
    // its dialog.
    int32_t LoadDialogID = 0;
    int32_t OverwriteDialogID = 0;
    int32_t DeleteDialogID = 0;
    // Seconds of a frame spent reading queued thumbnails; at least one is read each frame, so 0
    // reads one a frame.
    float ThumbnailReadBudget = 0.004f;
    // When set, a load tap calls this with the slot index instead of the provider's LoadSlot.
    std::function<void(int32_t)> OnLoadButtonClick;

    SaveSlotUI() = default;
    SaveSlotUI(const SaveSlotUI&) = delete;

    // Builds the slots on first use, refreshes every slot's state and queues the thumbnails of the
    // filled ones. Slots beyond the provider's count are hidden.
    void ReloadThumbnails();
    // Makes the slot objects (once) without showing or laying them out (layout skips what is
    // hidden), so the first opening of the window does not pay for them. The window does it while
    // its scene loads, once the configuration that says how many there are has arrived.
    void BuildSlots();
    // Thumbnails are still waiting to be read.
    bool IsLoading() const { return !m_LoadRequests.empty(); }

    // For the window, the scene and tests.
    SaveSlotProviderBase* Provider() const { return m_DataProvider; }
    const std::vector<platform::Ref<SaveSlot>>& Slots() const { return m_Slots; }
    const std::deque<int32_t>& LoadRequests() const { return m_LoadRequests; }

    // What a tap on a slot's buttons does (public so scene tests can drive them like a tap does).
    void OnSaveClick(int32_t index);
    void OnLoadClick(int32_t index);
    void OnEditClick(int32_t index);
    void OnDeleteClick(int32_t index);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void PrepareTemplate();
    void SetupSlots();
    SaveSlot* SlotAt(int32_t index) const;
    int32_t VisibleSlotCount() const;
    void DelayReloadThumbnail(int32_t index);
    void LoadThumbnailImage(int32_t index);
    void OnThumbnailWritten(int32_t index, bool written, uint32_t generation);
    void SaveInto(int32_t index);
    void DeleteNow(int32_t index);
    // Shows dialog `id` and runs `then` on yes. Without the dialog, runs it at once when
    // `withoutDialog` is set, else nothing happens.
    void Confirm(int32_t id, bool withoutDialog, std::function<void(SaveSlotUI&)> then);
    uint32_t Generation(int32_t index) const;
    // Shows slot `index` (of the first `VisibleSlotCount`) when it is near the view.
    bool IsNearView(int32_t index) const;
    void UpdateNearView();

    platform::Ref<SaveSlot> m_SlotTemplate;
    std::vector<platform::Ref<SaveSlot>> m_Slots;
    std::deque<int32_t> m_LoadRequests; // oldest first, no index twice
    // Every thumbnail image this grid made; a slot whose image is one of them reuses it.
    std::vector<std::shared_ptr<platform::Texture2D>> m_ThumbnailTextures;
    SaveSlotProviderBase* m_DataProvider = nullptr; // on this object, so it lives as long as the grid
    bool m_Initialized = false;
    bool m_SlotsBuilt = false;
    bool m_WarnedSurplus = false;
    int32_t m_VisibleCount = 0;        // slots shown by the last ReloadThumbnails
    glm::vec2 m_ContentPosition{0.0f}; // where the content was at the last near-view pass
    bool m_NearViewDirty = true;
    platform::Ref<SlotGridLayout> m_Layout; // on the content, when the scene gave it a grid
    // Per slot, counts its deletions: a thumbnail that a save before the deletion writes afterwards
    // belongs to nothing and is removed.
    std::vector<uint32_t> m_Generations;
};

namespace slots
{
// The UV rectangle that fits an image of aspect `imageAspect` (width / height) to a control of
// aspect `controlAspect`: full width, centred vertically.
platform::Rect FitThumbnailUV(float imageAspect, float controlAspect);

// Lays out every label under `root` (active or not) once, at the scale a screen-space canvas
// draws it, so fonts are matched and glyphs cached before `root` first shows.
void WarmTextFonts(const platform::SceneObject& root);
} // namespace slots
