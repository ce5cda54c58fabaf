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
};
