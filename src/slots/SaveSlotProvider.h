#pragma once
// What a slot grid needs to know about one kind of slot: how many there are, which are empty,
// how to save the work into one and bring it back, where its thumbnail lives and how to capture it.
// CharacterSaveSlotProvider answers for the character slots, PhotoSaveSlotProvider for the photos;
// both keep the slot contents in UserData and the thumbnails in files beside it.

#include "core/InstanceList.h"
#include "platform/scene/Component.h"
#include "slots/SceneCaptureRequest.h"

#include <cstdint>
#include <functional>
#include <string>

class SaveSlotProviderBase : public platform::Component
{
public:
    enum class SaveResult
    {
        Saved,
        // The user data could not be read at start-up: writing now would replace the damaged file,
        // which is kept for the user, with what little was read. Nothing is written.
        RefusedDamagedUserData,
        // Writing the user data file failed (a full disk); the old file is unchanged.
        WriteFailed
    };

    virtual int32_t MaxSlotCount() const = 0;
    virtual SaveResult SaveSlot(int32_t index) = 0;
    virtual void LoadSlot(int32_t /*index*/) {}
    virtual void EditSlot(int32_t /*index*/) {}
    virtual bool IsSlotEmpty(int32_t /*index*/) const { return false; }
    virtual std::string GetThumbnailPath(int32_t slotIndex) const = 0;
    virtual ThumbnailCaptureDesc GetThumbnailCaptureDesc() const = 0;
    virtual void ResetActiveData() {}
    // Slot `index` holds exactly the work in progress (saving into it again would change nothing).
    virtual bool HoldsWorkInProgress(int32_t /*index*/) const { return false; }
    // Replacing the work in progress loses nothing: it is empty, or a slot holds it as it is.
    bool IsWorkInProgressKept() const;
    // Empties the slot in the user data, writes them, and then removes the slot's thumbnail file.
    // Refused (nothing written, the file kept) while the user data are damaged, as saving is.
    SaveResult DeleteSlot(int32_t index);

    // The save/load window around this provider sets this to refresh its live preview after a
    // load; without a window nothing happens.
    std::function<void()> PreviewRefreshRequested;

protected:
    void RequestPreviewRefresh() const
    {
        if (PreviewRefreshRequested)
            PreviewRefreshRequested();
    }
    // Counts one toward the review prompt, then stores and writes the user data through `store`,
    // unless the user data are damaged.
    SaveResult SaveUserData(const char* what, int32_t index, const std::function<void()>& store) const;
    // Replaces the slot's record with an empty one (in memory only).
    virtual void ClearSlotData(int32_t index) = 0;
    virtual bool IsWorkInProgressEmpty() const { return false; }
};

// Registers the concrete provider T in InstanceList<T> while it exists.
template <class T> class SaveSlotProvider : public SaveSlotProviderBase, public IManagedInstance<T>
{
protected:
    void OnCreate() override { InstanceList<T>::Add(static_cast<T*>(this)); }
    void OnDestroy() override { InstanceList<T>::Remove(static_cast<T*>(this)); }
};

class CharacterSaveSlotProvider final : public SaveSlotProvider<CharacterSaveSlotProvider>
{
public:
    int32_t MaxSlotCount() const override;
    SaveResult SaveSlot(int32_t index) override;
    void LoadSlot(int32_t index) override;
    void EditSlot(int32_t index) override;
    bool IsSlotEmpty(int32_t index) const override;
    std::string GetThumbnailPath(int32_t slotIndex) const override;
    ThumbnailCaptureDesc GetThumbnailCaptureDesc() const override;
    void ResetActiveData() override;
    bool HoldsWorkInProgress(int32_t index) const override;

protected:
    void ClearSlotData(int32_t index) override;
};

class PhotoSaveSlotProvider final : public SaveSlotProvider<PhotoSaveSlotProvider>
{
public:
    int32_t MaxSlotCount() const override;
    SaveResult SaveSlot(int32_t index) override;
    void LoadSlot(int32_t index) override;
    bool IsSlotEmpty(int32_t index) const override;
    std::string GetThumbnailPath(int32_t slotIndex) const override;
    ThumbnailCaptureDesc GetThumbnailCaptureDesc() const override;
    void ResetActiveData() override;
    bool HoldsWorkInProgress(int32_t index) const override;

protected:
    void ClearSlotData(int32_t index) override;
    bool IsWorkInProgressEmpty() const override;
};
