#include "slots/ShareOpener.h"

#include "app/AppMode.h"
#include "app/AppSubsystem.h"
#include "platform/device/FileOpenRequests.h"
#include "platform/device/Log.h"
#include "platform/scene/SceneObject.h"
#include "slots/ShareCapture.h"
#include "ui/LoadingIndicator.h"
#include "ui/ScreenKeyboardWithUIBlocker.h"

#include <algorithm>

namespace
{
int CountUnknown(const AppDataSet& data, const CharacterData& character)
{
    return static_cast<int>(std::count_if(character.Decorations.begin(), character.Decorations.end(),
                                          [&](const DecorationRef& ref)
                                          { return !data.FindItem(ref.AssetGUID); }));
}

// More than a screen ever makes: a photo holds its props and characters, a character one piece per
// category (a generous bound). A picture asking for more is not one this app shared, and building
// its pieces could take any amount of memory.
constexpr size_t MaxDecorationsPerCharacter = 64;

bool FitsTheScreens(const AppDataSet& data, const ShareRecipe& recipe)
{
    const auto fits = [](const CharacterData& character)
    { return character.Decorations.size() <= MaxDecorationsPerCharacter; };
    if (recipe.Subject == ShareRecipe::Kind::Character)
        return fits(recipe.Character);
    const size_t pieces = static_cast<size_t>(std::max(0, data.MaxPhotoItems)) +
                          static_cast<size_t>(std::max(0, data.MaxPhotoAvatars));
    return recipe.Photo.Characters.size() <= pieces &&
           std::all_of(recipe.Photo.Characters.begin(), recipe.Photo.Characters.end(), fits);
}

void Notify(const std::filesystem::path& path, std::optional<ShareRecipe::Failure> failure)
{
    auto* notice = DialogBox::FindDialog<OpenNoticeDialog>();
    if (!notice)
        return;
    if (failure)
        notice->ShowFailure(*failure, path);
    else
        notice->ShowUnknownItems(path);
}
} // namespace

void OpenNoticeDialog::ShowFailure(ShareRecipe::Failure failure, const std::filesystem::path& path)
{
    const auto found = FailureTexts.find(failure);
    m_Text = found != FailureTexts.end() ? found->second : platform::LocalizedString();
    m_File = path.filename().string();
    m_Failure = failure;
    Show();
}

void OpenNoticeDialog::ShowUnknownItems(const std::filesystem::path& path)
{
    m_Text = UnknownItemsText;
    m_File = path.filename().string();
    m_Failure.reset();
    Show();
}

void OpenNoticeDialog::OnShow()
{
    if (LocalizedText* message = Message.Get())
        message->SetStringReference(m_Text);
    if (platform::Text* file = FileText.Get())
        file->SetText(m_File);
}

bool ShareOpener::IsReady()
{
    const AppSubsystem* app = AppSubsystem::Current();
    if (!app || !app->AppData() || app->Stage().IsCharacterLoading())
        return false;
    AppMode* mode = app->CurrentMode();
    if (!dynamic_cast<DressMode*>(mode) && !dynamic_cast<PhotoMode*>(mode))
        return false;
    // The photo screen comes with a scene loaded after the start; a photo needs it.
    if (!ModeScreen::Exists<PhotoMode>())
        return false;
    if (const LoadingIndicator* loading = LoadingIndicator::Current();
        loading && (loading->IsVisible() || loading->IsLoading()))
        return false;
    for (const DialogBox* dialog : InstanceList<DialogBox>::All())
        if (dialog->IsShown())
            return false;
    // The text being typed belongs to a piece of the photo on stage now.
    if (const ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current();
        keyboard && keyboard->IsOpen())
        return false;
    return true;
}

bool ShareOpener::IsPreviewing() const
{
    const ShareCapture* share = GetSceneObject().GetComponent<ShareCapture>();
    return share && share->IsPreviewing();
}

int ShareOpener::Apply(const ShareRecipe& recipe)
{
    AppSubsystem* app = AppSubsystem::Current();
    if (!app || !app->AppData())
        return 0;
    const AppDataSet& data = *app->AppData();
    int unknown = 0;
    if (recipe.Subject == ShareRecipe::Kind::Character)
    {
        unknown = CountUnknown(data, recipe.Character);
        // The stage shows the recipe, the history records it over what was there, and entering the
        // screen again brings every picker and button in line with it.
        app->Stage().ClearCharacters();
        app->Stage().AddCharacter(recipe.Character, false);
        app->Histories().CharacterDataBuffer().Record();
        app->SetMode<DressMode>();
    }
    else
    {
        for (const CharacterData& piece : recipe.Photo.Characters)
            unknown += CountUnknown(data, piece);
        app->Stage().LoadPhotoData(recipe.Photo, false);
        app->Histories().PhotoDataBuffer().Record();
        app->SetMode<PhotoMode>();
    }
    return unknown;
}

ShareOpener::Outcome ShareOpener::Open(const std::filesystem::path& path)
{
    ShareRecipeReadResult read = ShareRecipe::FromFile(path);
    if (read.Recipe && read.Recipe->Subject == ShareRecipe::Kind::Photo && !ModeScreen::Exists<PhotoMode>())
    {
        read.Recipe.reset();
        read.Error = ShareRecipe::Failure::Unreadable;
        read.Detail = "the photo screen is not there";
    }
    if (read.Recipe)
        if (const AppSubsystem* app = AppSubsystem::Current();
            app && app->AppData() && !FitsTheScreens(*app->AppData(), *read.Recipe))
        {
            read.Recipe.reset();
            read.Error = ShareRecipe::Failure::Damaged;
            read.Detail = "more pieces than a screen holds";
        }
    if (!read.Recipe)
    {
        platform::Log().warn("The picture {} was not opened: {}", path.string(), read.Detail);
        Notify(path, read.Error);
        return Outcome::Failed;
    }
    const int unknown = Apply(*read.Recipe);
    platform::Log().info("Opened the picture {} ({} items left out)", path.string(), unknown);
    if (unknown == 0)
        return Outcome::Opened;
    Notify(path, std::nullopt);
    return Outcome::OpenedWithoutUnknownItems;
}

void ShareOpener::OnUpdate()
{
    // Not under the share preview either: what it shows would change behind it.
    if (!platform::HasFileOpenRequest() || !IsReady() || IsPreviewing())
        return;
    if (std::optional<std::filesystem::path> path = platform::TakeFileOpenRequest())
        Open(*path);
}
