#include "slots/SaveSlotUI.h"

#include "app/AppSubsystem.h"
#include "platform/device/Assert.h"
#include "platform/device/Clock.h"
#include "platform/device/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChildLayout.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "slots/SaveSlotThumbnail.h"
#include "slots/SlotGridLayout.h"
#include "slots/ThumbnailFile.h"
#include "ui/DialogBox.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/LocalizedText.h"
#include "ui/UIBlocker.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace
{
// Falls back to a default-constructed AppDataSet while there is no app or no data yet. BuildSlots
// reads this once per grid, so a count that arrives after the slots are made changes nothing.
int32_t BuiltSlotCount()
{
    static const AppDataSet defaults;
    const AppSubsystem* app = AppSubsystem::Current();
    return app && app->AppData() ? app->AppData()->MaxCharacterSlots : defaults.MaxCharacterSlots;
}

void SetInteractable(platform::Button* button, bool interactable)
{
    if (button)
        button->Interactable = interactable;
}
} // namespace

platform::Rect slots::FitThumbnailUV(float imageAspect, float controlAspect)
{
    if (!(imageAspect > 0.0f) || !(controlAspect > 0.0f))
        return {0.0f, 0.0f, 1.0f, 1.0f};
    return {0.0f, (controlAspect - imageAspect) * 0.5f, 1.0f, imageAspect / controlAspect};
}

// Lays the labels under `root` out once, on the text worker, at the scale the screen draws them.
// Opening a font and rasterising its first glyphs at a new size is most of what a window's first
// frame would otherwise cost; done while the window is hidden, and off the frame thread, the font
// and glyph caches have them when it shows. A label whose localized text has not been delivered yet (its
// object was never active) is laid out with the text the tables give now.
void slots::WarmTextFonts(const platform::SceneObject& root)
{
    std::set<std::string> done;
    std::vector<platform::TextLayout::WarmText> texts;
    const auto quantise = [](double s) { return std::round(s * 1024.0) / 1024.0; };
    for (const platform::Text* text : root.GetComponentsInChildren<platform::Text>(true))
    {
        std::string content = text->GetText();
        if (const auto* localized = dynamic_cast<const LocalizedText*>(text); localized && content.empty())
            content = localized->StringReference().GetLocalizedString();
        const auto* rect = text->GetSceneObject().GetComponent<platform::RectTransform>();
        if (content.empty() || !rect)
            continue;
        // Screen-space canvases map world units to pixels one to one.
        const glm::mat4& m = text->GetSceneObject().GetTransform().LocalToWorld();
        const double scaleX = quantise(std::hypot(m[0][0], m[0][1]));
        const double scaleY = quantise(std::hypot(m[1][0], m[1][1]));
        // Only the first of equal labels: a hundred "Save" buttons need one layout.
        const std::string key = content + '\n' + text->Font() + '\n' + std::to_string(text->FontSize()) +
                                '\n' + std::to_string(int(text->GetFontStyle())) + '\n' +
                                std::to_string(scaleX) + '\n' + std::to_string(scaleY);
        if (!done.insert(key).second)
            continue;
        platform::TextLayout::WarmText warm;
        warm.Text = std::move(content);
        warm.TextStyle.Family = text->Font();
        warm.TextStyle.Size = text->FontSize();
        warm.TextStyle.Weight = text->GetFontStyle();
        warm.TextStyle.Alignment = text->Alignment();
        warm.TextStyle.LineSpacing = text->LineSpacing();
        warm.TextStyle.RichText = text->RichText();
        warm.Box = rect->GetRect().Size();
        warm.ScaleX = scaleX;
        warm.ScaleY = scaleY;
        warm.Wrap = text->HorizontalOverflow() == platform::Text::HorizontalWrapMode::Wrap;
        warm.Truncate = text->VerticalOverflow() == platform::Text::VerticalWrapMode::Truncate;
        texts.push_back(std::move(warm));
    }
    platform::TextLayout::WarmInBackground(std::move(texts));
}

void SaveSlotUI::SaveSlot::UpdateButtonState()
{
    SetInteractable(LoadButton.Get(), !Empty);
    SetInteractable(SaveButton.Get(), true);
    SetInteractable(EditButton.Get(), !Empty);
    SetInteractable(DeleteButton.Get(), !Empty);
}

void SaveSlotUI::OnCreate()
{
    PrepareTemplate();
}

void SaveSlotUI::PrepareTemplate()
{
    if (m_SlotTemplate.Get())
        return;
    m_DataProvider = GetSceneObject().GetComponent<SaveSlotProviderBase>();
    PD_ASSERT(m_DataProvider, "SaveSlotUI: put a slot provider on the grid's object");
    platform::SceneObject* slotTemplate = SlotTemplate.Get();
    if (!slotTemplate)
        return;
    SaveSlot* slot = slotTemplate->GetComponent<SaveSlot>();
    if (!slot)
        slot = &slotTemplate->AddComponent<SaveSlot>();
    slot->SaveButton = SlotSaveButton.Get();
    slot->LoadButton = SlotLoadButton.Get();
    slot->EditButton = SlotEditButton.Get();
    slot->DeleteButton = SlotDeleteButton.Get();
    slot->IndexText = SlotIndexText.Get();
    slot->SlotImage = SlotImage.Get();
    m_SlotTemplate = slot;
    // A slot's picture shows once a thumbnail has been read into it.
    if (platform::TextureImage* image = SlotImage.Get(); image && !image->GetTexture())
        image->GetSceneObject().SetActive(false);
    slotTemplate->SetActive(false);
}

void SaveSlotUI::OnStart()
{
    // A window may already have called ReloadThumbnails by now; a second pass here would only
    // repeat its work.
    if (!m_Initialized)
        ReloadThumbnails();
}

void SaveSlotUI::OnUpdate()
{
    if (m_LoadRequests.empty())
        return;
    // Oldest first, as many as the frame's budget allows and at least one, so a window of a
    // hundred filled slots shows them within a few frames and never holds one up.
    const auto start = platform::MonotonicNow();
    const auto budget = std::chrono::duration<float>(std::max(ThumbnailReadBudget, 0.0f));
    do
    {
        const int32_t index = m_LoadRequests.front();
        m_LoadRequests.pop_front();
        LoadThumbnailImage(index);
    } while (!m_LoadRequests.empty() && platform::MonotonicNow() - start < budget);
    if (!m_LoadRequests.empty())
        platform::Engine::Current().RequestFrame();
}

void SaveSlotUI::OnLateUpdate()
{
    // After the frame's input and scrolling: keep the slots near the view active.
    const platform::RectTransform* content =
        Content.Get() ? Content->GetComponent<platform::RectTransform>() : nullptr;
    if (!Viewport.Get() || !content || !m_Initialized)
        return;
    // ReloadThumbnails does its own near-view pass and records the position, so after it this goes
    // on only when the content has moved.
    if (!m_NearViewDirty && content->AnchoredPosition() == m_ContentPosition)
        return;
    m_ContentPosition = content->AnchoredPosition();
    m_NearViewDirty = false;
    UpdateNearView();
}

// True for a slot that reaches into the view extended by one view height above and below. With a
// view from 0 to 800 the range is -800 to 1600, so a slot from -900 to -700 counts and one from
// -1000 to -850 does not.
bool SaveSlotUI::IsNearView(int32_t index) const
{
    if (index >= m_VisibleCount)
        return false;
    const platform::RectTransform* viewport = Viewport.Get();
    const SaveSlot* slot = SlotAt(index);
    const platform::RectTransform* rect =
        slot ? slot->GetSceneObject().GetComponent<platform::RectTransform>() : nullptr;
    // Without a viewport or a rectangle there is nothing to measure against, so the slot stays
    // active.
    if (!viewport || !rect)
        return true;
    std::array<glm::vec3, 4> view{}, corners{};
    viewport->GetWorldCorners(view);
    rect->GetWorldCorners(corners);
    // Taking the smaller and larger y of the two corners gives bottom and top whichever corner is
    // the higher one.
    const float viewBottom = std::min(view[0].y, view[2].y), viewTop = std::max(view[0].y, view[2].y);
    const float margin = viewTop - viewBottom;
    const float bottom = std::min(corners[0].y, corners[2].y), top = std::max(corners[0].y, corners[2].y);
    return top >= viewBottom - margin && bottom <= viewTop + margin;
}

void SaveSlotUI::UpdateNearView()
{
    // SetActive is called just for slots whose state differs from the wanted one, so a small
    // scroll touches a few slots at the edges of the range.
    for (int32_t i = 0; i < m_VisibleCount; ++i)
        if (SaveSlot* slot = SlotAt(i); slot && slot->GetSceneObject().ActiveSelf() != IsNearView(i))
            slot->GetSceneObject().SetActive(!slot->GetSceneObject().ActiveSelf());
}

void SaveSlotUI::OnDestroy()
{
    m_ThumbnailTextures.clear();
}

void SaveSlotUI::BuildSlots()
{
    PrepareTemplate();
    SaveSlot* slotTemplate = m_SlotTemplate.Get();
    platform::SceneObject* content = Content.Get();
    if (m_SlotsBuilt || !slotTemplate || !content)
        return;
    m_SlotsBuilt = true;
    const int32_t count = BuiltSlotCount();
    m_Slots.reserve(static_cast<size_t>(std::max(count, 0)));
    platform::Ref<SaveSlotUI> self = this;
    for (int32_t i = 0; i < count; ++i)
    {
        SaveSlot& slot = platform::SceneObject::Clone(*slotTemplate, &content->GetTransform());
        slot.Index = i;
        slot.GetSceneObject().SetName("Slot" + std::to_string(i + 1));
        if (platform::Text* label = slot.IndexText.Get())
            label->SetText(std::to_string(i + 1));
        // Handlers hold the grid weakly: a tap that arrives as the window goes away does nothing.
        if (platform::Button* button = slot.LoadButton.Get())
            button->Tapped.Subscribe(
                [self, i]
                {
                    if (SaveSlotUI* grid = self.Get())
                        grid->OnLoadClick(i);
                });
        if (platform::Button* button = slot.SaveButton.Get())
            button->Tapped.Subscribe(
                [self, i]
                {
                    if (SaveSlotUI* grid = self.Get())
                        grid->OnSaveClick(i);
                });
        if (platform::Button* button = slot.EditButton.Get())
            button->Tapped.Subscribe(
                [self, i]
                {
                    if (SaveSlotUI* grid = self.Get())
                        grid->OnEditClick(i);
                });
        if (platform::Button* button = slot.DeleteButton.Get())
            button->Tapped.Subscribe(
                [self, i]
                {
                    if (SaveSlotUI* grid = self.Get())
                        grid->OnDeleteClick(i);
                });
        if (!slot.GetSceneObject().ActiveSelf())
            slot.GetSceneObject().SetActive(true);
        m_Slots.emplace_back(&slot);
    }
    m_Generations.assign(m_Slots.size(), 0);
}

void SaveSlotUI::SetupSlots()
{
    BuildSlots();
    platform::SceneObject* content = Content.Get();
    if (!content || m_Slots.empty())
        return;
    // The scene describes the grid with a grid layout group. For a grid that fills rows and grows
    // downwards, that group and the content's size fitter would lay out only the active slots
    // (those near the view), so they give way to an arrangement by slot index, which also follows
    // the window's width when it is resized. They are switched off at once: destruction waits for
    // the end of the frame, and a layout pass before then would still run them.
    auto* group = content->GetComponent<platform::GridLayout>();
    if (group && group->FillAxis == platform::GridLayout::Axis::Horizontal &&
        group->Rule != platform::GridLayout::CountRule::FixedRows)
    {
        SlotGridLayout& layout = content->GetComponent<SlotGridLayout>()
                                     ? *content->GetComponent<SlotGridLayout>()
                                     : content->AddComponent<SlotGridLayout>();
        layout.CopySettings(*group);
        std::vector<platform::Ref<platform::RectTransform>> rects;
        rects.reserve(m_Slots.size());
        for (const auto& slot : m_Slots)
            rects.emplace_back(slot.Get() ? slot->GetSceneObject().GetComponent<platform::RectTransform>()
                                          : nullptr);
        layout.SetSlots(std::move(rects));
        platform::Ref<SaveSlotUI> self = this;
        layout.OnArranged = [self]
        {
            if (SaveSlotUI* grid = self.Get(); grid && grid->m_Initialized)
                grid->UpdateNearView();
        };
        m_Layout = &layout;
    }
    else if (auto* rect = content->GetComponent<platform::RectTransform>())
    {
        // Another shape (a single row that grows sideways, all of it active): laid out once as it is.
        platform::LayoutPass::ForceRebuildLayoutImmediate(*rect);
    }
    if (auto* fitter = content->GetComponent<platform::FitToContent>())
    {
        fitter->SetEnabled(false);
        platform::SceneObject::Destroy(*fitter);
    }
    if (auto* childLayout = content->GetComponent<platform::ChildLayout>())
    {
        childLayout->SetEnabled(false);
        platform::SceneObject::Destroy(*childLayout);
    }
}

SaveSlotUI::SaveSlot* SaveSlotUI::SlotAt(int32_t index) const
{
    // Callers check for null, which covers both an index outside the built slots and a slot object
    // that is gone.
    if (index < 0 || index >= static_cast<int32_t>(m_Slots.size()))
        return nullptr;
    return m_Slots[static_cast<size_t>(index)].Get();
}

int32_t SaveSlotUI::VisibleSlotCount() const
{
    const int32_t built = static_cast<int32_t>(m_Slots.size());
    const int32_t wanted = m_DataProvider ? m_DataProvider->MaxSlotCount() : 0;
    // With 100 slots built, a provider asking for 120 gets 100, one asking for 30 gets 30, and a
    // negative count gives 0.
    return std::clamp(wanted, 0, built);
}

void SaveSlotUI::ReloadThumbnails()
{
    if (!m_Initialized)
    {
        SetupSlots();
        m_Initialized = true;
    }
    if (!m_DataProvider)
        return;
    const int32_t visible = VisibleSlotCount();
    m_VisibleCount = visible;
    m_NearViewDirty = false;
    // Placed before the near-view test below needs their positions.
    if (SlotGridLayout* layout = m_Layout.Get())
    {
        layout->SetCount(visible);
        layout->Arrange();
    }
    if (const platform::RectTransform* content =
            Content.Get() ? Content->GetComponent<platform::RectTransform>() : nullptr)
        m_ContentPosition = content->AnchoredPosition();
    if (m_DataProvider->MaxSlotCount() > visible && !m_WarnedSurplus)
    {
        // Every grid builds as many slots as there are character slots; more cannot be shown.
        platform::Log().warn("{}: {} slots configured, {} shown", GetSceneObject().Name(),
                             m_DataProvider->MaxSlotCount(), visible);
        m_WarnedSurplus = true;
    }
    for (int32_t i = 0; i < visible; ++i)
    {
        SaveSlot* slot = SlotAt(i);
        if (!slot)
            continue;
        slot->Empty = true;
        if (!m_DataProvider->IsSlotEmpty(i))
        {
            slot->Empty = false;
            DelayReloadThumbnail(i);
        }
        slot->UpdateButtonState();
        if (slot->GetSceneObject().ActiveSelf() != IsNearView(i))
            slot->GetSceneObject().SetActive(!slot->GetSceneObject().ActiveSelf());
    }
    for (int32_t i = visible; i < static_cast<int32_t>(m_Slots.size()); ++i)
        if (SaveSlot* slot = SlotAt(i); slot && slot->GetSceneObject().ActiveSelf())
            slot->GetSceneObject().SetActive(false);
}

void SaveSlotUI::DelayReloadThumbnail(int32_t index)
{
    if (std::find(m_LoadRequests.begin(), m_LoadRequests.end(), index) != m_LoadRequests.end())
        return;
    m_LoadRequests.push_back(index);
}

void SaveSlotUI::LoadThumbnailImage(int32_t index)
{
    SaveSlot* slot = SlotAt(index);
    if (!slot || !m_DataProvider)
        return;
    platform::TextureImage* image = slot->SlotImage.Get();
    if (!image)
        return;
    const std::string path = m_DataProvider->GetThumbnailPath(index);
    ThumbnailFile::Image file;
    const ThumbnailFile::ReadStatus status = ThumbnailFile::Read(path, file);
    if (status != ThumbnailFile::ReadStatus::Ok)
    {
        if (status == ThumbnailFile::ReadStatus::Refused)
            platform::Log().warn("slot {}: thumbnail {} is not one this app wrote; left as it is", index + 1,
                                 path);
        return;
    }
    std::shared_ptr<platform::Texture2D> reusable;
    for (const auto& texture : m_ThumbnailTextures)
        if (texture && texture == image->GetTexture())
            reusable = texture;
    std::shared_ptr<platform::Texture2D> texture = ThumbnailFile::ToTexture(file, reusable);
    if (!texture)
        return;
    if (texture != reusable)
    {
        // A reused image that no longer fits the file is replaced; the old one goes with it.
        if (reusable)
            std::erase(m_ThumbnailTextures, reusable);
        m_ThumbnailTextures.push_back(texture);
        image->SetTexture(texture);
    }
    else
    {
        // Same texture object with new pixels: set it again so the control redraws.
        image->SetTexture(texture);
    }
    const glm::vec2 size = image->GetSceneObject().GetComponent<platform::RectTransform>()
                               ? image->GetSceneObject().GetComponent<platform::RectTransform>()->Size()
                               : glm::vec2(1.0f, 1.0f);
    image->SetUVRect(slots::FitThumbnailUV(float(file.Width) / float(std::max(file.Height, 1)),
                                           size.x / std::max(size.y, 1e-6f)));
    if (!image->GetSceneObject().ActiveSelf())
        image->GetSceneObject().SetActive(true);
}

void SaveSlotUI::OnSaveClick(int32_t index)
{
    UIBlocker::Block();
    if (!m_DataProvider)
        return;
    // Asked only when the save would replace something: a filled slot holding other work.
    if (m_DataProvider->IsSlotEmpty(index) || m_DataProvider->HoldsWorkInProgress(index))
        SaveInto(index);
    else
        Confirm(OverwriteDialogID, true, [index](SaveSlotUI& grid) { grid.SaveInto(index); });
}

void SaveSlotUI::SaveInto(int32_t index)
{
    if (!m_DataProvider)
        return;
    platform::Ref<SaveSlotUI> self = this;
    // Each capture writes the slot it was started for, so two quick saves each get their thumbnail.
    const SaveSlotProviderBase::SaveResult result = SaveSlotThumbnail::SaveAndCapture(
        *m_DataProvider, index,
        [self, generation = Generation(index)](int32_t slotIndex, bool written)
        {
            if (SaveSlotUI* grid = self.Get())
                grid->OnThumbnailWritten(slotIndex, written, generation);
        });
    switch (result)
    {
    case SaveSlotProviderBase::SaveResult::Saved:
        if (SaveSlot* slot = SlotAt(index))
        {
            slot->Empty = false;
            slot->UpdateButtonState();
        }
        LoadingIndicator::ShowUntilKept();
        break;
    case SaveSlotProviderBase::SaveResult::RefusedDamagedUserData:
        ErrorDialog::Open(platform::LocalizedString("UI", "SaveRefusedDamaged"), {},
                          ErrorDialog::ButtonType::OK, {});
        break;
    case SaveSlotProviderBase::SaveResult::WriteFailed:
        ErrorDialog::Open(platform::LocalizedString("UI", "SaveFailed"), {}, ErrorDialog::ButtonType::OK, {});
        break;
    }
}

uint32_t SaveSlotUI::Generation(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Generations.size()
               ? m_Generations[static_cast<size_t>(index)]
               : 0;
}

void SaveSlotUI::OnThumbnailWritten(int32_t index, bool written, uint32_t generation)
{
    if (!written)
        return;
    if (generation != Generation(index))
    {
        // The slot was deleted after this save. Unless a later save filled it again (its own
        // thumbnail is written after this one), the file just written belongs to nothing.
        if (m_DataProvider && m_DataProvider->IsSlotEmpty(index))
        {
            std::error_code error;
            std::filesystem::remove(m_DataProvider->GetThumbnailPath(index), error);
        }
        return;
    }
    DelayReloadThumbnail(index);
    if (SaveSlot* slot = SlotAt(index))
    {
        slot->Empty = false;
        slot->UpdateButtonState();
    }
    LoadingIndicator::ShowUntilKept();
}

void SaveSlotUI::OnLoadClick(int32_t index)
{
    UIBlocker::Block();
    if (OnLoadButtonClick)
        OnLoadButtonClick(index);
    else if (m_DataProvider && m_DataProvider->IsWorkInProgressKept())
        m_DataProvider->LoadSlot(index);
    else if (m_DataProvider)
        // The work in progress is in no slot: loading would lose it, so the user is asked.
        Confirm(LoadDialogID, true,
                [index](SaveSlotUI& grid)
                {
                    if (grid.m_DataProvider)
                        grid.m_DataProvider->LoadSlot(index);
                });
}

void SaveSlotUI::OnDeleteClick(int32_t index)
{
    UIBlocker::Block();
    if (!m_DataProvider || m_DataProvider->IsSlotEmpty(index))
        return;
    Confirm(DeleteDialogID, false, [index](SaveSlotUI& grid) { grid.DeleteNow(index); });
}

void SaveSlotUI::DeleteNow(int32_t index)
{
    if (!m_DataProvider)
        return;
    switch (m_DataProvider->DeleteSlot(index))
    {
    case SaveSlotProviderBase::SaveResult::Saved:
        LoadingIndicator::ShowUntilKept();
        break;
    case SaveSlotProviderBase::SaveResult::RefusedDamagedUserData:
        ErrorDialog::Open(platform::LocalizedString("UI", "SaveRefusedDamaged"), {},
                          ErrorDialog::ButtonType::OK, {});
        return;
    case SaveSlotProviderBase::SaveResult::WriteFailed:
        ErrorDialog::Open(platform::LocalizedString("UI", "DeleteFailed"), {}, ErrorDialog::ButtonType::OK,
                          {});
        return;
    }
    if (index >= 0 && static_cast<size_t>(index) < m_Generations.size())
        ++m_Generations[static_cast<size_t>(index)];
    std::erase(m_LoadRequests, index);
    SaveSlot* slot = SlotAt(index);
    if (!slot)
        return;
    slot->Empty = true;
    slot->UpdateButtonState();
    if (platform::TextureImage* image = slot->SlotImage.Get())
    {
        if (const auto texture = image->GetTexture())
            std::erase_if(m_ThumbnailTextures, [&](const auto& own) { return own == texture; });
        image->SetTexture(nullptr);
        if (image->GetSceneObject().ActiveSelf())
            image->GetSceneObject().SetActive(false);
    }
}

void SaveSlotUI::Confirm(int32_t id, bool withoutDialog, std::function<void(SaveSlotUI&)> then)
{
    DialogBox* dialog = nullptr;
    if (id == 0 || !DialogBox::TryFindDialog<DialogBox>(id, dialog))
    {
        if (withoutDialog)
            then(*this);
        return;
    }
    platform::Ref<SaveSlotUI> self = this;
    dialog->Show(
        [self, then = std::move(then)](bool accepted)
        {
            if (SaveSlotUI* grid = self.Get(); accepted && grid)
                then(*grid);
        });
}

void SaveSlotUI::OnEditClick(int32_t index)
{
    UIBlocker::Block();
    DialogBox* dialog = nullptr;
    // Without the dialog nobody can confirm, so the tap ends here and the work in progress is not
    // replaced.
    if (!DialogBox::TryFindDialog<DialogBox>(ResetDialogID, dialog))
        return;
    platform::Ref<SaveSlotUI> self = this;
    dialog->Show(
        [self, index](bool accepted)
        {
            SaveSlotUI* grid = self.Get();
            // Grid and provider are looked up when the answer comes, since the window may have
            // gone while the dialog was open. A provider that does not override EditSlot, like the
            // one for photos, does nothing here.
            if (accepted && grid && grid->m_DataProvider)
                grid->m_DataProvider->EditSlot(index);
        });
}
