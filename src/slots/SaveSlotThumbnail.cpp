/*
 * Turns a slot save into a scene capture and then a thumbnail file. SaveAndCapture stores the data
 * first and starts Capture only on success; the capture's completion callback hands the pixels to
 * the background writer, whose result reaches the caller through `written`.
 */
#include "slots/SaveSlotThumbnail.h"

#include "slots/ThumbnailFile.h"

namespace SaveSlotThumbnail
{
SceneCaptureRequest& Capture(const ThumbnailCaptureDesc& desc, std::string path, int32_t slotIndex,
                             Written written)
{
    return SceneCaptureRequest::Create(
        desc.Width, desc.Height, desc.Center, desc.LayerMask, desc.Scale, true,
        [path = std::move(path), slotIndex, written = std::move(written)](SceneCaptureRequest& request)
        {
            // No bytes, as after a failed readback: the writer is not started, and the caller
            // hears false from within the capture callback itself.
            if (request.Bytes().empty())
            {
                if (written)
                    written(slotIndex, false);
                return;
            }
            // Bytes() is a view into the request, which destroys itself a frame after completing,
            // so the writer is given a copy.
            ThumbnailFile::WriteInBackground(path, request.Width(), request.Height(),
                                             static_cast<int32_t>(request.Format()),
                                             {request.Bytes().begin(), request.Bytes().end()},
                                             [slotIndex, written](bool ok)
                                             {
                                                 if (written)
                                                     written(slotIndex, ok);
                                             });
        },
        0.0f);
}

SaveSlotProviderBase::SaveResult SaveAndCapture(SaveSlotProviderBase& provider, int32_t slotIndex,
                                                Written written)
{
    const SaveSlotProviderBase::SaveResult result = provider.SaveSlot(slotIndex);
    if (result == SaveSlotProviderBase::SaveResult::Saved)
        Capture(provider.GetThumbnailCaptureDesc(), provider.GetThumbnailPath(slotIndex), slotIndex,
                std::move(written));
    return result;
}
} // namespace SaveSlotThumbnail
