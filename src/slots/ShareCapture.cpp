#include "slots/ShareCapture.h"

#include "platform/device/Log.h"
#include "platform/device/Share.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"
#include "slots/SceneCaptureRequest.h"
#include "ui/LocalizedText.h"
#include "widgets/TextureResize.h"

void ShareNoticeDialog::ShowResult(const platform::ShareResult& result)
{
    m_Path = result.Shared ? result.Path : std::filesystem::path();
    m_Detail = result.Shared ? result.Path.string() : result.Error;
    Show();
}

void ShareNoticeDialog::OnShow()
{
    if (LocalizedText* message = Message.Get())
        message->SetStringReference(m_Path.empty() ? FailedText : SharedText);
    if (platform::Text* path = PathText.Get())
        path->SetText(m_Detail);
    // Nothing to open after a failure: only the close button stays.
    if (platform::Button* open = Yes.Get(); open && open->GetSceneObject().ActiveSelf() == m_Path.empty())
        open->GetSceneObject().SetActive(!m_Path.empty());
}

void ShareNoticeDialog::OnAccept()
{
    const std::filesystem::path path = m_Path;
    DialogBox::OnAccept();
    if (!path.empty() && !platform::OpenSharedFile(path))
        platform::Log().warn("no viewer opened {}", path.string());
}

bool ShareCapture::Request(const ShareRequest& share)
{
    if (share.CaptureWidth <= 0 || share.CaptureHeight <= 0 || share.ShareWidth <= 0 ||
        share.ShareHeight <= 0)
        return false;
    SceneCaptureRequest::Create(
        share.CaptureWidth, share.CaptureHeight, share.Center, share.LayerMask, share.RenderScale, false,
        [share](SceneCaptureRequest& request)
        {
            platform::ShareResult result;
            if (const auto& target = request.OwnedTarget())
            {
                // Scaled straight from the render target: the full-size pixels are never converted.
                std::shared_ptr<platform::Texture2D> resized =
                    widgets::GetResized(*target, share.ShareWidth, share.ShareHeight);
                platform::ShareContent content;
                content.Text = content.Title = content.Subject = share.Text;
                content.Png = platform::png::EncodeSurface(resized->Pixels(), false,
                                                           platform::png::RenderedFrameOptions());
                result = platform::Share(content);
            }
            else
            {
                result.Error = "the capture has no pixels";
            }
            if (result.Shared)
                platform::Log().info("shared {}", result.Path.string());
            else
                platform::Log().warn("share failed: {}", result.Error);
            if (auto* notice = DialogBox::FindDialog<ShareNoticeDialog>())
                notice->ShowResult(result);
        },
        share.OrthographicSizeOffset);
    return true;
}
