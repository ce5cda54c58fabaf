/*
 * Shows a random entry's texture and keeps its index, so that accepting opens the link of that
 * same entry.
 */
#include "ui/AppAdDialog.h"

#include "platform/device/Random.h"
#include "platform/device/UrlOpener.h"

void AppAdDialog::OnShow()
{
    if (!Image || Entries.empty())
        return;
    m_EntryIndex = platform::RandomInt(0, static_cast<int32_t>(Entries.size()));
    Image->SetTexture(Entries[static_cast<size_t>(m_EntryIndex)].Texture);
}

void AppAdDialog::OnAccept()
{
    // The index is still −1 if nothing was ever picked, and then no link opens.
    if (m_EntryIndex >= 0 && m_EntryIndex < static_cast<int32_t>(Entries.size()))
        platform::OpenURL(Entries[static_cast<size_t>(m_EntryIndex)].CurrentPlatformURL());
    DialogBox::OnAccept();
}
