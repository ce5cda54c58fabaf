/*
 * Fills a strip with pooled buttons and keeps the highlight, the lock toggles and the tooltip in
 * step with them. A screen calls Clear, sets LockAction if it wants locks, then calls AddButton
 * for each entry. A click goes through OnClick, which selects the button and then runs its
 * callback, while lock taps are only reported and change nothing until SetLocked answers.
 * UpdateLocks derives the toggles from the locked flags, the selection and LockAction, so it has
 * to run after a change to a flag or the selection.
 */
#include "screens/Toolbar.h"

#include "platform/device/Assert.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/LocalizedText.h"
#include "widgets/PointerHold.h"
#include "widgets/ToggleButton.h"

#include <algorithm>
#include <array>

void Toolbar::OnCreate()
{
    PersistentBehaviour<Toolbar>::OnCreate();
    // Without a template the pool stays unprepared, and AddButton then returns without adding
    // anything.
    if (platform::Button* templateButton = ButtonTemplate.Get())
    {
        ToolbarButton& entry = m_Buttons.Prepare(templateButton->GetSceneObject());
        entry.Button = templateButton;
        entry.Icon = ButtonIcon;
        entry.Lock = LockTemplate;
        entry.Hold = HoldTemplate;
    }
    if (platform::SceneObject* hilit = Hilit.Get())
        hilit->SetActive(false);
    if (platform::SceneObject* tooltip = Tooltip.Get())
        tooltip->SetActive(false);
    // One Tab stop, entered at the selected category; arrows move along the strip.
    if (platform::SceneObject* content = Content.Get())
        content->AddComponent<platform::FocusGroup>();
}

void Toolbar::OnLateUpdate()
{
    auto* rect = GetSceneObject().GetComponent<platform::RectTransform>();
    auto* scroll = GetSceneObject().GetComponent<platform::ScrollRect>();
    platform::RectTransform* viewport = scroll ? scroll->Viewport.Get() : nullptr;
    if (!rect || !viewport || CornerClearance <= 0.0f)
        return;
    std::array<glm::vec3, 4> corners;
    rect->GetWorldCorners(corners);
    // The corners are compared as screen pixels, with one pixel of tolerance for rounding: on a
    // screen 1920 wide, a right edge at 1919 still counts as touching.
    const bool inCorner = corners[2].x >= static_cast<float>(platform::Screen::Width()) - 1.0f &&
                          corners[2].y >= static_cast<float>(platform::Screen::Height()) - 1.0f;
    // The offset is written only when the state flips. As the flag starts out false, a strip that
    // never reaches the corner keeps the offset it was laid out with.
    if (inCorner == m_ClearsCorner)
        return;
    m_ClearsCorner = inCorner;
    viewport->SetOffsetMax({inCorner ? -CornerClearance : 0.0f, viewport->OffsetMax().y});
}

void Toolbar::Clear()
{
    HideTooltip(nullptr);
    // Locks belong to the screen that fills the toolbar next; it offers them again if it has any.
    LockAction = nullptr;
    // Runs over the whole pool, not just the active buttons, so no clone carries an old lock into
    // a later fill.
    for (size_t i = 0; i < m_Buttons.Size(); ++i)
        if (ToolbarButton* button = m_Buttons.At(int(i)))
            button->Locked = false;
    m_Buttons.HideSurplus(true);
    m_Buttons.Begin();
    m_Selection = -1;
}

void Toolbar::AddButton(std::shared_ptr<platform::Sprite> icon, Action action, const void* userData,
                        platform::LocalizedString name)
{
    if (!m_Buttons.IsPrepared() || !Content)
        return;
    ToolbarButton& button =
        m_Buttons.Add(Content->GetTransform(), [this](ToolbarButton& clicked) { OnClick(clicked); });
    // Add has already counted the new button, so the third one sees 3 active and gets index 2.
    button.Index = m_Buttons.NumActive() - 1;
    if (button.Icon)
        button.Icon->SetSprite(std::move(icon));
    button.OnSelect = std::move(action);
    button.UserData = userData;
    button.Name = std::move(name);
    button.Locked = false;
    // Clones outlive a fill, so the handlers are attached once per clone; subscribing again on
    // reuse would report one tap twice. They look up the entry's data when they fire, which keeps
    // them right after a refill.
    if (!button.Wired)
    {
        button.Wired = true;
        platform::Ref<ToolbarButton> self = &button;
        if (ToggleButton* lock = button.Lock.Get())
            lock->Tapped.Subscribe(
                [this, self]
                {
                    if (ToolbarButton* entry = self.Get(); entry && LockAction)
                        LockAction(entry->UserData);
                });
        if (PointerHold* hold = button.Hold.Get())
        {
            auto show = [this, self]
            {
                if (ToolbarButton* entry = self.Get())
                    ShowTooltip(*entry);
            };
            hold->OnHold = show;
            hold->OnHover = show;
            hold->OnEnd = [this, self] { HideTooltip(self.Get()); };
        }
    }
    // Goes through Select, not OnClick, so the first button is highlighted without its action
    // being run. Later buttons still need their toggles refreshed, as a reused clone may show an
    // old state.
    if (button.Index == 0)
        Select(0);
    else
        UpdateLocks();
}

void Toolbar::SetLocked(int index, bool locked)
{
    if (ToolbarButton* button = ButtonAt(index))
        button->Locked = locked;
    UpdateLocks();
}

bool Toolbar::IsLocked(int index) const
{
    ToolbarButton* button = ButtonAt(index);
    return button && button->Locked;
}

void Toolbar::UpdateLocks()
{
    for (int i = 0; i < m_Buttons.NumActive(); ++i)
    {
        ToolbarButton* button = m_Buttons.At(i);
        ToggleButton* lock = button ? button->Lock.Get() : nullptr;
        if (!lock)
            continue;
        lock->SetIsOn(button->Locked);
        // With LockAction set, button 0 selected and button 2 locked, toggles show on 0 and 2
        // only.
        const bool show = LockAction && (button->Locked || i == m_Selection);
        if (lock->GetSceneObject().ActiveSelf() != show)
            lock->GetSceneObject().SetActive(show);
    }
}

void Toolbar::ShowTooltip(ToolbarButton& button)
{
    platform::SceneObject* tooltip = Tooltip.Get();
    auto* rect = tooltip ? tooltip->GetComponent<platform::RectTransform>() : nullptr;
    auto* target = button.GetSceneObject().GetComponent<platform::RectTransform>();
    if (!rect || !target || button.Name.IsEmpty())
        return;
    if (LocalizedText* text = TooltipText.Get())
        text->SetStringReference(button.Name);
    m_TooltipIndex = button.Index;
    tooltip->SetActive(true);

    // Above the button's top edge, kept inside the toolbar's width so the ends of a scrolled
    // strip still show the whole name; below it when the strip runs along the top of the screen.
    std::array<glm::vec3, 4> corners, own;
    target->GetWorldCorners(corners);
    glm::vec3 at{(corners[1].x + corners[2].x) * 0.5f, corners[1].y, corners[1].z};
    // With the pivot at the bottom centre, the position set at the end is where the tooltip's
    // lower edge is centred.
    rect->SetPivot({0.5f, 0.0f});
    rect->GetWorldCorners(own);
    // For a button top at 1060 and a tooltip 40 high, 1100 exceeds a screen height of 1080, so the
    // pivot moves to the top edge and the tooltip hangs from the button's bottom.
    if (corners[1].y + (own[1].y - own[0].y) > static_cast<float>(platform::Screen::Height()))
    {
        rect->SetPivot({0.5f, 1.0f});
        at.y = corners[0].y;
    }
    if (auto* bounds = GetSceneObject().GetComponent<platform::RectTransform>())
    {
        std::array<glm::vec3, 4> strip;
        bounds->GetWorldCorners(strip);
        const float half = (own[2].x - own[0].x) * 0.5f;
        // In a strip from 0 to 400, a tooltip 100 wide has its centre kept within 50 to 350. A
        // tooltip as wide as the strip or wider skips this, since clamp needs its lower bound not
        // to exceed the upper.
        if (strip[2].x - strip[0].x > 2 * half)
            at.x = std::clamp(at.x, strip[0].x + half, strip[2].x - half);
    }
    tooltip->GetTransform().SetPosition(at);
}

// Null hides whatever is shown. A button can only end its own tooltip, so an end arriving late
// from button 1 leaves the one already shown for button 2 alone.
void Toolbar::HideTooltip(const ToolbarButton* button)
{
    if (button && button->Index != m_TooltipIndex)
        return;
    m_TooltipIndex = -1;
    if (platform::SceneObject* tooltip = Tooltip.Get(); tooltip && tooltip->ActiveSelf())
        tooltip->SetActive(false);
}

const void* Toolbar::SelectedUserData() const
{
    ToolbarButton* button = ButtonAt(m_Selection);
    return button ? button->UserData : nullptr;
}

void Toolbar::Select(int index)
{
    ToolbarButton* button = ButtonAt(index);
    PD_ASSERT(button, "Toolbar::Select: the index must name a button added since Clear()");
    m_Selection = index;
    if (platform::SceneObject* content = Content.Get())
        if (auto* group = content->GetComponent<platform::FocusGroup>())
            group->SetPreferred(button->Button.Get());
    if (platform::SceneObject* hilit = Hilit.Get())
    {
        // The rectangle keeps its anchored layout, so it sits the same way on every button;
        // first among the children, so the icon draws over it.
        auto& transform = hilit->GetTransform();
        transform.SetParent(&button->GetTransform(), false);
        transform.SetSiblingIndex(0);
        hilit->SetActive(true);
    }
    // Must follow the change of m_Selection: it takes the toggle off the previous button, unless
    // that one is locked, and offers it on the new one.
    UpdateLocks();
}

void Toolbar::OnClick(ToolbarButton& button)
{
    // Selecting first lets the callback read the new selection. Clicking the button that is
    // already selected runs its action again.
    Select(button.Index);
    if (button.OnSelect)
        button.OnSelect(button.UserData);
}
