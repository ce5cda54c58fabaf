/*
 * Passes a URL to the platform opener and shows an error dialog when that reports failure.
 */
#include "ui/OpenURLOnClick.h"

#include "platform/device/UrlOpener.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Button.h"
#include "ui/ErrorDialog.h"

bool OpenURLOnClick::Open(const std::string& url)
{
    if (platform::OpenURL(url))
        return true;
    ErrorDialog::Open(platform::LocalizedString("UI", "LinkNotOpened"), {}, ErrorDialog::ButtonType::OK, {});
    return false;
}

void OpenURLOnClick::OnStart()
{
    platform::Ref<OpenURLOnClick> self(this);
    if (auto* button = GetComponent<platform::Button>())
        button->Tapped.Subscribe(
            [self]
            {
                // The URL is read at tap time, so later changes to it count; a missing owner opens
                // nothing.
                if (OpenURLOnClick* owner = self.Get())
                    Open(owner->URL);
            });
}
