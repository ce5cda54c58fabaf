#pragma once
// The paged tutorial: one text and one picture per page, previous/next buttons and a "2/5"
// counter. The current page survives closing, so a reopened tutorial shows where the user left.
// It opens without its backdrop from the options dialog and with it after the first content load.

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

#include <memory>
#include <vector>

class TutorialUI : public DialogBox
{
public:
    struct TutorialPage
    {
        platform::LocalizedString Text;
        std::shared_ptr<platform::Texture> Image;
    };

    TutorialUI() = default;
    // A copy starts at the first page and caches its own backdrop colour.
    TutorialUI(const TutorialUI& other)
        : DialogBox(other), Text(other.Text), Image(other.Image), PrevButton(other.PrevButton),
          NextButton(other.NextButton), PageNum(other.PageNum), Pages(other.Pages)
    {
    }

    platform::Ref<LocalizedText> Text;
    platform::Ref<platform::TextureImage> Image;
    // Both required.
    platform::Ref<platform::Button> PrevButton;
    platform::Ref<platform::Button> NextButton;
    platform::Ref<platform::Text> PageNum;
    // At least one page.
    std::vector<TutorialPage> Pages{TutorialPage{}};

    // `isBGActive` false makes the backdrop transparent (it still catches taps).
    void Show(std::function<void(bool)> callback, bool isBGActive);

    int PageIndex() const { return m_PageIndex; }
    void MovePage(int offset);

protected:
    void OnStart() override;

private:
    void ReloadText();

    int m_PageIndex = 0;
    platform::Ref<platform::Image> m_BgImage;
    platform::Color m_CachedBgColor;
    bool m_BgCached = false;
};
