#include "slots/ShareCapture.h"

#include "platform/device/Log.h"
#include "platform/device/Share.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"
#include "platform/ui/Text.h"
#include "slots/SceneCaptureRequest.h"
#include "slots/SharePreviewUI.h"
#include "ui/ErrorDialog.h"
#include "ui/LocalizedText.h"
#include "widgets/TextureResize.h"

#include <algorithm>
#include <chrono>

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
    {
        // A tap that seems to do nothing leaves the user guessing: say so, and where the file is.
        platform::Log().warn("no viewer opened {}", path.string());
        ErrorDialog::Open(NotOpenedText, path.string(), ErrorDialog::ButtonType::OK, {});
    }
}

namespace
{
bool IsValid(const ShareRequest& share)
{
    return share.CaptureWidth > 0 && share.CaptureHeight > 0 && share.ShareWidth > 0 &&
           share.ShareHeight > 0 && share.RenderScale > 0.0f;
}

// How many capture pixels the request renders per share pixel (the integer part of its render
// scale, as the screens ask for it).
int32_t CaptureMultiple(const ShareRequest& share)
{
    return std::max(1, share.CaptureHeight / share.ShareHeight);
}

void Report(const platform::ShareResult& result)
{
    if (result.Shared)
        platform::Log().info("shared {}", result.Path.string());
    else
        platform::Log().warn("share failed: {}", result.Error);
    if (auto* notice = DialogBox::FindDialog<ShareNoticeDialog>())
        notice->ShowResult(result);
}
// One share waiting to be encoded and written: straight rows, bottom row first as they come from
// the render target.
struct ShareJob
{
    int32_t Width = 0;
    int32_t Height = 0;
    int Channels = 3;
    std::vector<uint8_t> Rows;
    std::vector<platform::png::Text> Texts;
    platform::ShareContent Content;
};

// Encoding a x4 picture takes a tenth of a second or more and the write flushes to the disk, so
// both run on one thread of their own, in the order the shares came, while the frames go on; the
// notice follows once the file is there. Created on first use, after the main-thread queue, so it
// is destroyed first and its last results still have a queue to go to.
class ShareWriter
{
public:
    static ShareWriter& Instance()
    {
        platform::MainThreadQueue::Instance();
        static ShareWriter writer;
        return writer;
    }
    void Add(ShareJob job)
    {
        m_Queue.Run(
            [job = std::move(job)]() mutable
            {
                platform::ShareResult result = Write(job);
                platform::MainThreadQueue::Instance().Post([result = std::move(result)] { Report(result); });
            });
    }

private:
    ShareWriter() = default;

    static platform::ShareResult Write(ShareJob& job)
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(job.Width) * job.Channels;
        // Raw rows are bottom first; PNG wants the top first.
        job.Content.Png =
            platform::png::Encode(job.Rows.data() + stride * (job.Height - 1), -stride, job.Width, job.Height,
                                  job.Channels, platform::png::RenderedFrameOptions(), job.Texts);
        job.Rows = {};
        const auto encoded = Clock::now();
        platform::ShareResult result = platform::Share(job.Content);
        const auto ms = [](Clock::time_point from, Clock::time_point to)
        { return std::chrono::duration<double, std::milli>(to - from).count(); };
        platform::Log().info("share: {}x{} encoded in {:.1f} ms ({} bytes), written in {:.1f} ms", job.Width,
                             job.Height, ms(start, encoded), job.Content.Png.size(),
                             ms(encoded, Clock::now()));
        return result;
    }

    // Its destruction writes every share asked for before it returns.
    platform::SerialQueue m_Queue;
};
} // namespace

void ShareCapture::OnCreate()
{
    m_Registration = SceneShare::SetCurrent(*this);
    if (SharePreviewUI* preview = Preview.Get())
        preview->SetOptionActions([this](int32_t scale) { ChooseScale(scale); },
                                  [this] { ToggleTransparent(); });
}

bool ShareCapture::Request(const ShareRequest& share)
{
    if (!IsValid(share))
        return false;
    SharePreviewUI* preview = Preview.Get();
    if (!preview)
        return Capture(share, {});
    m_Pending = share;
    // The preview renders at the share size with the capture's framing: the same orthographic size
    // at a render scale divided by the capture's multiple.
    if (platform::Camera* camera = preview->PreviewCamera.Get())
        camera->SetCullingMask(share.LayerMask);
    preview->Initialize(
        share.ShareWidth, share.ShareHeight, share.Center, share.LayerMask,
        share.RenderScale / static_cast<float>(CaptureMultiple(share)), [this] { ClosePreview(); },
        [this] { ShareFromPreview(); }, share.OrthographicSizeOffset);
    ShowOptions();
    preview->ShowOrHide(true);
    return true;
}

void ShareCapture::ShowOptions()
{
    if (SharePreviewUI* preview = Preview.Get())
        preview->ShowOptions(m_Options.Scale, m_Options.Transparent,
                             m_Pending && m_Pending->TransparentAllowed);
}

void ShareCapture::ChooseScale(int32_t scale)
{
    if (scale != 1 && scale != 2 && scale != 4)
        return;
    m_Options.Scale = scale;
    ShowOptions();
}

void ShareCapture::ToggleTransparent()
{
    m_Options.Transparent = !m_Options.Transparent;
    ShowOptions();
}

void ShareCapture::ClosePreview()
{
    m_Pending.reset();
    if (SharePreviewUI* preview = Preview.Get())
        preview->ShowOrHide(false);
}

void ShareCapture::ShareFromPreview()
{
    if (!m_Pending)
        return;
    const ShareRequest share = std::move(*m_Pending);
    ClosePreview();
    Capture(share, m_Options);
}

bool ShareCapture::Capture(const ShareRequest& share, const Options& options)
{
    if (!IsValid(share))
        return false;
    const int32_t scale = std::clamp(options.Scale, 1, 4);
    const bool transparent = options.Transparent && share.TransparentAllowed;
    const int32_t multiple = CaptureMultiple(share);
    const int32_t factor = std::max(scale, multiple);
    const int32_t outWidth = share.ShareWidth * scale, outHeight = share.ShareHeight * scale;
    std::vector<platform::png::Text> texts;
    if (share.Recipe)
        texts.push_back({ShareRecipe::PngKeyword, share.Recipe->ToText(), true});
    SceneCaptureRequest& capture = SceneCaptureRequest::Create(
        share.ShareWidth * factor, share.ShareHeight * factor, share.Center, share.LayerMask,
        share.RenderScale * static_cast<float>(factor) / static_cast<float>(multiple), false,
        [text = share.Text, outWidth, outHeight, transparent,
         texts = std::move(texts)](SceneCaptureRequest& request) mutable
        {
            const auto& target = request.OwnedTarget();
            if (!target)
            {
                platform::ShareResult result;
                result.Error = "the capture has no pixels";
                Report(result);
                return;
            }
            // Scaled straight from the render target, when it is larger: the full-size pixels are
            // never converted. Only the rows the PNG needs are made here; the request and the
            // scaled texture go at the end of this frame.
            std::shared_ptr<platform::Texture2D> resized;
            if (request.Width() != outWidth || request.Height() != outHeight)
                resized = widgets::GetResized(*target, outWidth, outHeight);
            const platform::Surface& pixels = resized ? resized->Pixels() : request.Pixels();
            ShareJob job;
            job.Width = outWidth;
            job.Height = outHeight;
            job.Channels = transparent ? 4 : 3;
            job.Rows.resize(static_cast<size_t>(outWidth) * outHeight * static_cast<size_t>(job.Channels));
            platform::pixels::SurfaceToRaw(pixels, platform::RectInt{0, 0, outWidth, outHeight},
                                           transparent ? platform::TextureFormat::RGBA32
                                                       : platform::TextureFormat::RGB24,
                                           job.Rows.data(), static_cast<size_t>(outWidth) * job.Channels);
            job.Texts = std::move(texts);
            job.Content.Text = job.Content.Title = job.Content.Subject = text;
            ShareWriter::Instance().Add(std::move(job));
        },
        share.OrthographicSizeOffset);
    if (transparent)
        if (platform::Camera* camera = capture.CaptureCamera())
            camera->SetBackgroundColor(camera->BackgroundColor().WithAlpha(0.0f));
    return true;
}
