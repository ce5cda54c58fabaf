#pragma once
// Asks before a content download and states its size. The size sentence is a string-table entry
// with the argument "DOWNLOAD_SIZE_FORMAT" (for example "Download size: {DOWNLOAD_SIZE_FORMAT}").

#include "platform/scene/Ref.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

#include <cstdint>
#include <functional>
#include <string>

class DownloadConfirmDialog : public DialogBox
{
public:
    // Shown as configured in the scene.
    platform::Ref<LocalizedText> ConfirmText;
    // Gets the formatted size as its "DOWNLOAD_SIZE_FORMAT" argument.
    platform::Ref<LocalizedText> DownloadSizeText;
    platform::Ref<LocalizedText> DetailText;

    // `callback` gets true when the user accepts the download, false when they decline.
    void Show(int64_t downloadSizeByte, std::function<void(bool)> callback);

    // "<value> MB" or "<value> GB" with at most two decimals (halves to even) and no trailing
    // zeros; at least 0.01, so a download of one byte does not read as nothing. There is no unit
    // above GB.
    static std::string BytesToStringFormat(int64_t size);
};
