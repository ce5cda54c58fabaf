/*
 * Moves character and photo records between the stage and the slots in UserData. A save runs from
 * SaveSlot through the shared SaveUserData, which checks for damaged data, lets the subclass store
 * its record and then writes the file; a load hands the record back to the application and asks
 * the window for a new preview. Deleting follows the same check and write, and touches the
 * thumbnail file only after the write has succeeded. The application object is looked up on each
 * call and may be null.
 */
#include "slots/SaveSlotProvider.h"

#include "app/AppSubsystem.h"
#include "data/ArchiveError.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>

namespace
{
const AppDataSet& Config()
{
    // Static, because the function returns a reference that has to outlive the call.
    static const AppDataSet defaults;
    AppSubsystem* app = AppSubsystem::Current();
    return app && app->AppData() ? *app->AppData() : defaults;
}

// `kind` keeps the two sorts of slot apart: 0 for characters, 1 for photos. The index counts from
// zero while the grid's labels count from one, so the character slot labelled 3 has the file
// THUMB_0_2.
std::string ThumbnailPath(int kind, int32_t index)
{
    return fmt::format("{}/THUMB_{}_{}", platform::DataDirectory().string(), kind, index);
}
} // namespace

bool SaveSlotProviderBase::IsWorkInProgressKept() const
{
    if (IsWorkInProgressEmpty())
        return true;
    // Stops at the first match. Empty slots are skipped before comparing, so a blank record never
    // counts as a copy of the work. Each comparison copies the work from the stage again, so the
    // cost grows with the number of filled slots.
    for (int32_t i = 0; i < MaxSlotCount(); ++i)
        if (!IsSlotEmpty(i) && HoldsWorkInProgress(i))
            return true;
    return false;
}

SaveSlotProviderBase::SaveResult SaveSlotProviderBase::DeleteSlot(int32_t index)
{
    UserData& user = UserData::Current();
    // Checked before the record is cleared, so a refusal leaves the slot untouched in memory as
    // well as on disk.
    if (user.HasError())
    {
        platform::Log().warn("slot {} not deleted: the user data file could not be read at start and is "
                             "kept as it is",
                             index);
        return SaveResult::RefusedDamagedUserData;
    }
    ClearSlotData(index);
    try
    {
        user.Save();
    }
    catch (const ArchiveError& error)
    {
        // The file still holds the slot, so its thumbnail stays for the next start.
        platform::Log().error("slot {} not deleted: {}", index, error.what());
        return SaveResult::WriteFailed;
    }
    // With an error code `remove` reports failure without throwing, and a file that does not exist
    // is no error, so a slot that never got a thumbnail deletes quietly.
    std::error_code error;
    std::filesystem::remove(GetThumbnailPath(index), error);
    if (error)
        platform::Log().warn("slot {}: thumbnail {} not removed: {}", index, GetThumbnailPath(index),
                             error.message());
    // A thumbnail that could not be removed is only logged: the slot's data are gone from the
    // file, which is what the result reports.
    return SaveResult::Saved;
}

SaveSlotProviderBase::SaveResult SaveSlotProviderBase::SaveUserData(const char* what, int32_t index,
                                                                    const std::function<void()>& store) const
{
    UserData& user = UserData::Current();
    // Comes before `store` runs, which is why the record is passed as a function: a refused save
    // changes no record and is not counted.
    if (user.HasError())
    {
        platform::Log().warn(
            "{} slot {} not saved: the user data file could not be read at start and is kept "
            "as it is",
            what, index);
        return SaveResult::RefusedDamagedUserData;
    }
    if (AppSubsystem* app = AppSubsystem::Current())
        app->IncrementReviewCondition();
    store();
    try
    {
        // Only an ArchiveError becomes WriteFailed; an exception of another type goes on to the
        // caller.
        user.Save();
    }
    catch (const ArchiveError& error)
    {
        platform::Log().error("{} slot {} not saved: {}", what, index, error.what());
        return SaveResult::WriteFailed;
    }
    return SaveResult::Saved;
}

// Characters.

int32_t CharacterSaveSlotProvider::MaxSlotCount() const
{
    return Config().MaxCharacterSlots;
}

SaveSlotProviderBase::SaveResult CharacterSaveSlotProvider::SaveSlot(int32_t index)
{
    return SaveUserData("Character", index,
                        [index]
                        {
                            // A character slot holds one character, the first on the stage; others
                            // are not saved.
                            CharacterData record;
                            AppSubsystem* app = AppSubsystem::Current();
                            if (app && !app->Stage().Characters().empty())
                                app->Stage().Characters().front()->CopyTo(record);
                            UserData::Current().SetCharacter(index, record);
                        });
}

void CharacterSaveSlotProvider::LoadSlot(int32_t index)
{
    // A load during another load is dropped, not queued. Whether the slot is filled is not checked
    // here; the grid disables the load button of an empty slot.
    if (Character::IsLoadingCharacter())
        return;
    AppSubsystem* app = AppSubsystem::Current();
    if (!app)
        return;
    app->Histories().ClearCharacterDataBuffer(UserData::Current().GetCharacter(index));
    // Reaches RequestUpdatePreview of the window, whose capture waits until the characters have
    // loaded.
    RequestPreviewRefresh();
}

void CharacterSaveSlotProvider::EditSlot(int32_t index)
{
    AppSubsystem* app = AppSubsystem::Current();
    if (!app)
        return;
    // The same hand-over as in LoadSlot, followed by a change of mode in place of a preview
    // refresh.
    app->Histories().ClearCharacterDataBuffer(UserData::Current().GetCharacter(index));
    app->SetMode<DressMode>();
}

bool CharacterSaveSlotProvider::HoldsWorkInProgress(int32_t index) const
{
    const AppSubsystem* app = AppSubsystem::Current();
    if (!app || app->Stage().Characters().empty())
        return false;
    CharacterData work;
    // Taken with the same CopyTo as in SaveSlot, so the comparison is between like records.
    app->Stage().Characters().front()->CopyTo(work);
    return work == UserData::Current().GetCharacter(index);
}

void CharacterSaveSlotProvider::ClearSlotData(int32_t index)
{
    UserData::Current().SetCharacter(index, CharacterData{});
}

bool CharacterSaveSlotProvider::IsSlotEmpty(int32_t index) const
{
    // No separate flag marks a slot as empty here; the record's own validity decides.
    return !UserData::Current().IsCharacterValid(index);
}

std::string CharacterSaveSlotProvider::GetThumbnailPath(int32_t slotIndex) const
{
    return ThumbnailPath(0, slotIndex);
}

ThumbnailCaptureDesc CharacterSaveSlotProvider::GetThumbnailCaptureDesc() const
{
    const AppDataSet& config = Config();
    // Filled by position, so the order must follow the fields of ThumbnailCaptureDesc; a swapped
    // width and height would still compile. A size of zero or less makes the window skip its
    // preview.
    return {config.CharacterSlotThumbnailWidth,
            config.CharacterSlotThumbnailHeight,
            config.CharacterThumbnailCullingMask,
            config.CharacterSlotThumbnailScale,
            {0.0f, 0.0f}};
}

void CharacterSaveSlotProvider::ResetActiveData()
{
    AppSubsystem* app = AppSubsystem::Current();
    // Changes the first character on the stage only; the saved slots stay as they are.
    if (app && !app->Stage().Characters().empty())
        app->Stage().Characters().front()->Load(app->DefaultCharacter(), false);
}

// Photos.

int32_t PhotoSaveSlotProvider::MaxSlotCount() const
{
    // The grid builds its slots from the character count, so with 120 photo slots and 100
    // character slots it shows 100, while IsWorkInProgressKept still looks through all 120.
    return Config().MaxPhotoSlots;
}

SaveSlotProviderBase::SaveResult PhotoSaveSlotProvider::SaveSlot(int32_t index)
{
    return SaveUserData("Photo", index,
                        [index]
                        {
                            // Unlike a character slot, this takes its record from the stage as a
                            // whole.
                            PhotoData record;
                            if (AppSubsystem* app = AppSubsystem::Current())
                                app->Stage().CopyPhotoData(record);
                            UserData::Current().SetPhoto(index, record);
                        });
}

void PhotoSaveSlotProvider::LoadSlot(int32_t index)
{
    if (Character::IsLoadingCharacter())
        return;
    AppSubsystem* app = AppSubsystem::Current();
    if (!app)
        return;
    app->Stage().LoadPhotoData(UserData::Current().GetPhoto(index), false);
    // Reset has to come before Record, or the entry just recorded would be dropped with the old
    // ones.
    app->Histories().PhotoDataBuffer().Reset();
    app->Histories().PhotoDataBuffer().Record();
    RequestPreviewRefresh();
}

bool PhotoSaveSlotProvider::HoldsWorkInProgress(int32_t index) const
{
    const AppSubsystem* app = AppSubsystem::Current();
    if (!app)
        return false;
    PhotoData work;
    app->Stage().CopyPhotoData(work);
    return work == UserData::Current().GetPhoto(index);
}

bool PhotoSaveSlotProvider::IsWorkInProgressEmpty() const
{
    const AppSubsystem* app = AppSubsystem::Current();
    // A stage without characters counts as empty work, so the grid loads a photo over it without
    // asking.
    return !app || app->Stage().Characters().empty();
}

void PhotoSaveSlotProvider::ClearSlotData(int32_t index)
{
    UserData::Current().SetPhoto(index, PhotoData{});
}

bool PhotoSaveSlotProvider::IsSlotEmpty(int32_t index) const
{
    return !UserData::Current().IsPhotoValid(index);
}

std::string PhotoSaveSlotProvider::GetThumbnailPath(int32_t slotIndex) const
{
    return ThumbnailPath(1, slotIndex);
}

ThumbnailCaptureDesc PhotoSaveSlotProvider::GetThumbnailCaptureDesc() const
{
    const AppDataSet& config = Config();
    // The photo is the world square a share renders (a whole multiple of the share size at the
    // render scale), hundreds of units wide; a thumbnail at one pixel per unit would show only its
    // middle. The configured scale is taken relative to the scale that fits the whole photo.
    const float whole = std::max(1.0f, std::floor(config.RenderScale));
    // With a render scale of 2.5 and a share width of 1000, `whole` is 2 and the photo is 2 * 1000
    // / 2.5 = 800 units wide. A scale of zero or less gives 0, which leaves `fit` at 1 below.
    const float photoWidth =
        config.RenderScale > 0.0f
            ? whole * static_cast<float>(config.PhotoShareResolution.x) / config.RenderScale
            : 0.0f;
    const float photoHeight =
        config.RenderScale > 0.0f
            ? whole * static_cast<float>(config.PhotoShareResolution.y) / config.RenderScale
            : 0.0f;
    float fit = 1.0f;
    // The smaller ratio wins, so both sides fit: an 800 by 800 photo in a 200 by 100 thumbnail
    // gives min(0.25, 0.125) = 0.125, and the height decides.
    if (photoWidth > 0.0f && photoHeight > 0.0f)
        fit = std::min(static_cast<float>(config.PhotoSlotThumbnailWidth) / photoWidth,
                       static_cast<float>(config.PhotoSlotThumbnailHeight) / photoHeight);
    // A configured scale of 1 therefore shows the whole photo, and a larger one shows less of it,
    // enlarged.
    return {config.PhotoSlotThumbnailWidth,
            config.PhotoSlotThumbnailHeight,
            config.PhotoThumbnailCullingMask,
            config.PhotoSlotThumbnailScale * fit,
            {0.0f, 0.0f}};
}

void PhotoSaveSlotProvider::ResetActiveData()
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().ClearCharacters();
}
