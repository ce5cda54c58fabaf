#pragma once
// Reopens shared pictures. A picture the user hands the app from outside (dropped on the window,
// or `--open FILE`) is read for the recipe it carries, and the character or photo it shows becomes
// the edit of the dress or the photo screen: one undo step over what was there, saved to no slot
// until the user saves it. Anything that goes wrong (not a file, too big, not a PNG, a damaged
// PNG, no recipe, a damaged or newer one) is told in the OpenNoticeDialog of the scene, and the
// edit stays as it was. Items the content does not have are left out, as a slot load leaves them
// out, and the notice says so.
//
// Requests wait until the app is ready for them: the main scene's modes run, no slot window,
// dialog, share preview or on-screen keyboard is open, nothing is loading and both screens exist.

#include "data/ShareRecipe.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Text.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

class OpenNoticeDialog final : public DialogBox
{
public:
    OpenNoticeDialog() = default;
    OpenNoticeDialog(const OpenNoticeDialog&) = default;

    platform::Ref<LocalizedText> Message;
    platform::Ref<platform::Text> FileText; // the file's name
    // The message of each failure, and of a picture opened without the items the content lacks.
    std::map<ShareRecipe::Failure, platform::LocalizedString> FailureTexts;
    platform::LocalizedString UnknownItemsText;

    void ShowFailure(ShareRecipe::Failure failure, const std::filesystem::path& path);
    void ShowUnknownItems(const std::filesystem::path& path);

    // What the dialog shows or showed last (tests).
    std::optional<ShareRecipe::Failure> ShownFailure() const { return m_Failure; }

protected:
    void OnShow() override;

private:
    platform::LocalizedString m_Text;
    std::string m_File;
    std::optional<ShareRecipe::Failure> m_Failure; // none for the unknown-items notice
};

class ShareOpener final : public platform::Component
{
public:
    enum class Outcome
    {
        Opened,
        OpenedWithoutUnknownItems,
        Failed
    };

    ShareOpener() = default;
    ShareOpener(const ShareOpener&) = delete;

    // Whether a request can be handled now.
    static bool IsReady();
    // Reads `path` and, when it holds a recipe, makes it the edit; tells the notice otherwise.
    // A photo while its screen does not exist yet fails as unreadable (callers wait for IsReady).
    static Outcome Open(const std::filesystem::path& path);
    // Makes `recipe` the edit of its screen, as one undo step; the number of items left out.
    static int Apply(const ShareRecipe& recipe);

protected:
    void OnUpdate() override;

private:
    // A share preview on the same object is showing.
    bool IsPreviewing() const;
};
