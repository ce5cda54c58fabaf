#include "ui/OpenURLOnClick.h"

#include "platform/device/UrlOpener.h"
#include "platform/ui/Button.h"

void OpenURLOnClick::OnStart()
{
    platform::Ref<OpenURLOnClick> self(this);
    if (auto* button = GetComponent<platform::Button>())
        button->OnClick.AddListener(
            [self]
            {
                if (OpenURLOnClick* owner = self.Get())
                    platform::OpenURL(owner->URL);
            });
}
