#pragma once
// Saving into a slot from a slot grid: the provider writes the slot's data at once, then the scene
// is captured and, two frames or more later, the thumbnail file of that same slot is written. Each
// capture carries its own slot index and path, so saves that overlap (a second tap before the
// first capture is back) each get their own thumbnail.

#include "slots/SaveSlotProvider.h"

#include <cstdint>
#include <functional>
#include <string>

namespace SaveSlotThumbnail
{
// Called on the frame thread, a frame or more after the capture completed, once the file is
// written (true) or could not be (false). Whatever it touches may be gone by then: hold it weakly.
using Written = std::function<void(int32_t slotIndex, bool written)>;

// Captures with `desc`, compressed, and writes the result to `path` on the thumbnail writer thread.
SceneCaptureRequest& Capture(const ThumbnailCaptureDesc& desc, std::string path, int32_t slotIndex,
                             Written written);

// provider.SaveSlot(index), then, when that saved, the capture of the provider's thumbnail for the
// slot. A refused or failed save captures nothing and calls nothing.
SaveSlotProviderBase::SaveResult SaveAndCapture(SaveSlotProviderBase& provider, int32_t slotIndex,
                                                Written written);
} // namespace SaveSlotThumbnail
