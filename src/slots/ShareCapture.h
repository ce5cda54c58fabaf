#pragma once
// Sharing a rendered image of the scene. ShareCapture provides the screens' share request: it
// captures the scene off-screen at the capture size, scales the pixels down to the share size
// straight from the render target, encodes the PNG and hands it, with the share text as title,
// text and subject, to the platform's share service ("Image.png"). The user is then told where the
// picture went, with a button that opens it, in the ShareNoticeDialog of the scene (if any).

#include "app/SceneShare.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Text.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

#include <filesystem>

namespace platform
{
struct ShareResult;
}

class ShareNoticeDialog final : public DialogBox
{
public:
    ShareNoticeDialog() = default;
    ShareNoticeDialog(const ShareNoticeDialog&) = default;

    platform::Ref<LocalizedText> Message;
    platform::Ref<platform::Text> PathText; // where the file went, or why it did not
    platform::LocalizedString SharedText;   // the message after a share
    platform::LocalizedString FailedText;   // the message when the share failed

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
    ShareCapture() = default;
    ShareCapture(const ShareCapture&) = delete;

    bool Request(const ShareRequest& request) override;

protected:
    void OnCreate() override { m_Registration = SceneShare::SetCurrent(*this); }
    void OnDestroy() override { m_Registration.Release(); }

private:
    SeamRegistration m_Registration;
};
