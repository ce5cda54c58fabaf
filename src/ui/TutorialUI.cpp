/*
 * Steps through text and picture pages inside a dialog. Page changes go through MovePage, which
 * clamps the index, updates the buttons and the counter and has ReloadText fill in the page.
 * OnStart also stores the backdrop's colour, from which Show works out a visible or a transparent
 * one.
 */
#include "ui/TutorialUI.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "ui/LocalizedText.h"

#include <algorithm>
#include <fmt/format.h>

void TutorialUI::OnStart()
{
    DialogBox::OnStart();
    platform::Ref<TutorialUI> self(this);
    if (PrevButton)
        PrevButton->Tapped.Subscribe(
            [self]
            {
                if (TutorialUI* tutorial = self.Get())
                    tutorial->MovePage(-1);
            });
    if (NextButton)
        NextButton->Tapped.Subscribe(
            [self]
            {
                if (TutorialUI* tutorial = self.Get())
                    tutorial->MovePage(+1);
            });
    // A step of 0 keeps the page but brings buttons, counter and contents in line with it.
    MovePage(0);
    if (Background)
        if (auto* image = Background->GetSceneObject().GetComponent<platform::Image>())
        {
            m_BgImage = image;
            m_CachedBgColor = image->GetColor();
            m_BgCached = true;
        }
}

void TutorialUI::MovePage(int offset)
{
    const int count = static_cast<int>(Pages.size());
    if (count == 0)
        return;
    // Steps past either end stay put: with 5 pages, index 4 plus 1 is clamped back to 4, shown as
    // "5/5".
    m_PageIndex = std::clamp(m_PageIndex + offset, 0, count - 1);
    if (PrevButton)
        PrevButton->Interactable = m_PageIndex > 0;
    if (NextButton)
        NextButton->Interactable = m_PageIndex < count - 1;
    if (PageNum)
        PageNum->SetText(fmt::format("{}/{}", m_PageIndex + 1, count));
    ReloadText();
}

void TutorialUI::ReloadText()
{
    // The index needs no check: MovePage has already returned on an empty list and clamped it.
    const TutorialPage& page = Pages[static_cast<size_t>(m_PageIndex)];
    if (Text)
        Text->SetStringReference(page.Text);
    if (Image)
        Image->SetTexture(page.Image);
}

void TutorialUI::Show(std::function<void(bool)> callback, bool isBGActive)
{
    // The alpha is taken from the cached colour, not the current one, so a transparent opening
    // does not lose the original value.
    if (platform::Image* background = m_BgImage.Get(); background && m_BgCached)
        background->SetColor(m_CachedBgColor.WithAlpha(isBGActive ? m_CachedBgColor.A : 0.0f));
    DialogBox::Show(std::move(callback));
}
