#pragma once
// An optional promotion shown just before the main scene: one of `Entries`, picked at random on
// every Show; accepting opens that entry's link. It is cloned from a template by the title flow,
// which releases the clone when it goes.

#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextureImage.h"
#include "ui/DialogBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppAdDialog : public DialogBox
{
public:
    struct EntryData
    {
        std::shared_ptr<platform::Texture> Texture;
        std::string AndroidURL;
        std::string IOSURL;
        // The app is built for the target "Android".
        const std::string& CurrentPlatformURL() const { return AndroidURL; }
    };

    AppAdDialog() = default;
    // A copy has picked nothing yet.
    AppAdDialog(const AppAdDialog& other) : DialogBox(other), Image(other.Image), Entries(other.Entries) {}

    // Optional; without it (or without entries) nothing is picked and accepting only closes.
    platform::Ref<platform::TextureImage> Image;
    std::vector<EntryData> Entries;

    // The entry shown, −1 when none was picked.
    int32_t EntryIndex() const { return m_EntryIndex; }

protected:
    void OnShow() override;
    void OnAccept() override;

private:
    int32_t m_EntryIndex = -1;
};
