#pragma once
// Sharing a rendered image of the scene. ShareCapture provides the screens' share request: it
// captures the scene off-screen at the capture size, scales the pixels down to the share size
// straight from the render target, and on a thread of its own encodes the PNG and hands it, with
// the share text as title, text and subject, to the platform's share service ("Image.png"). The
// user is then told where the picture went, with a button that opens it, in the
// ShareNoticeDialog of the scene (if any).
//
// With a share preview in the scene, a request first shows it: the user sees the picture, picks
// its size (x1, x2 or x4 of the share size) and, for a request that allows it, a transparent
// background, and shares from there; the choices are kept for the rest of the run. Without one it
// shares at once at the share size. Every picture carries the request's recipe (ShareRecipe).
//
// The capture is rendered at the share size times the larger of the chosen size and the
// request's own multiple: a x1 share is still rendered at twice its size and scaled down for
// smooth edges, while x2 and x4 are rendered at their size directly, since scaling down only
// helps where the output has fewer pixels than the sprites.

#include "app/SceneShare.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Text.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform
{
struct ShareResult;
}
class SharePreviewUI;

class ShareNoticeDialog final : public DialogBox
{
public:
    ShareNoticeDialog() = default;
    ShareNoticeDialog(const ShareNoticeDialog&) = default;

    platform::Ref<LocalizedText> Message;
    platform::Ref<platform::Text> PathText; // where the file went, or why it did not
    platform::LocalizedString SharedText;   // the message after a share
    platform::LocalizedString FailedText;   // the message when the share failed
    platform::LocalizedString NotOpenedText{"UI", "SharedNotOpened"}; // no viewer opened the picture

    // Shows the outcome; accepting opens the shared file with the system's viewer.
    void ShowResult(const platform::ShareResult& result);
    const std::filesystem::path& SharedPath() const { return m_Path; }

protected:
    void OnAccept() override;
    void OnShow() override;

private:
    std::filesystem::path m_Path; // empty when the last share failed
    std::string m_Detail;
};

class ShareCapture final : public platform::Component, public SceneShare
{
public:
    struct Options
    {
        int32_t Scale = 1;        // 1, 2 or 4 times the share size
        bool Transparent = false; // applies only to requests that allow it
    };

    platform::Ref<SharePreviewUI> Preview; // optional

    ShareCapture() = default;
    ShareCapture(const ShareCapture&) = delete;

    // Shows the preview for the request, or shares at once without one.
    bool Request(const ShareRequest& request) override;

    // The preview's actions (public so tests can drive them like a tap does).
    void ChooseScale(int32_t scale);
    void ToggleTransparent();
    void ShareFromPreview();
    void ClosePreview();

    const Options& ChosenOptions() const { return m_Options; }
    bool IsPreviewing() const { return m_Pending.has_value(); }

    // Captures and shares `request` with `options` (frames later). False when nothing was started.
    static bool Capture(const ShareRequest& request, const Options& options);

protected:
    void OnCreate() override;
    void OnDestroy() override { m_Registration.Release(); }

private:
    void ShowOptions();

    platform::ServiceRegistration m_Registration;
    Options m_Options;                     // kept for the run
    std::optional<ShareRequest> m_Pending; // the request the preview shows
};
