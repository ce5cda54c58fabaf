/*
 * Shows the dialog and puts the download size, formatted by BytesToStringFormat, into its size
 * sentence; a dialog without that text still opens and asks.
 */
#include "ui/DownloadConfirmDialog.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

void DownloadConfirmDialog::Show(int64_t downloadSizeByte, std::function<void(bool)> callback)
{
    DialogBox::Show(std::move(callback));
    if (LocalizedText* text = DownloadSizeText.Get())
    {
        platform::LocalizedString& reference = text->MutableStringReference();
        reference.SetArgument("DOWNLOAD_SIZE_FORMAT", BytesToStringFormat(downloadSizeByte).c_str());
        reference.RefreshString();
    }
}

std::string DownloadConfirmDialog::BytesToStringFormat(int64_t size)
{
    double value = static_cast<double>(size) / 1024.0 / 1024.0;
    const char* unit = "MB";
    // The unit is chosen before rounding: 1610612736 bytes are 1536 MB, which passes 1024 and
    // becomes "1.5 GB".
    if (value / 1024.0 >= 1.0)
    {
        value /= 1024.0;
        unit = "GB";
    }
    // nearbyint rounds halves to even in the default rounding mode.
    value = std::max(std::nearbyint(value * 100.0) / 100.0, 0.01);
    return fmt::format("{} {}", value, unit);
}
