/*
 * Runs capture requests against a small scene and checks what they deliver and in which frame. The
 * fixture owns the engine and the renderer and builds one camera and one sprite; the capture tests
 * then create a request and step it with Frame(), because nothing is finished when Create returns.
 * A pixel capture draws into a pooled temporary target and hands its bytes to a callback once the
 * readback arrives, while a preview draws into the caller's target and yields no bytes. The
 * texture pool and the main thread queue outlive a fixture, so both are emptied between tests.
 */
#include "platform/render/Bc1.h"
#include "platform/render/PixelReadback.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"
#include "slots/SceneCaptureRequest.h"

#include <gtest/gtest.h>

using platform::RenderTexture;
using platform::TextureFormat;
using State = SceneCaptureRequest::CaptureState;

namespace
{
// A red square over the upper half of a 256 x 512 view at scale 1 (scene y 0..256), on a main
// camera whose background is a translucent teal.
class CaptureScene : public ::testing::Test
{
protected:
    platform::Engine m_Engine;
    platform::Renderer m_Renderer{platform::Renderer::Settings{2, size_t(16) << 20, true}};
    platform::Camera* m_Main = nullptr;

    CaptureScene()
    {
        // The tests compare exact InUse counts, so no target of an earlier test may still be
        // counted.
        RenderTexture::ResetPool();
        platform::SceneObject& camera = platform::SceneObject::Create("Main Camera");
        m_Main = &camera.AddComponent<platform::Camera>();
        m_Main->SetMainCamera(true);
        m_Main->SetBackgroundColor({0.0f, 0.5f, 0.5f, 0.25f});
        auto texture = std::make_shared<platform::Texture2D>(256, 256, TextureFormat::RGBA32);
        std::vector<uint8_t> red(256 * 256 * 4);
        // Green and blue keep the vector's initial 0; setting bytes 0 and 3 of each pixel gives
        // opaque red.
        for (size_t i = 0; i < red.size(); i += 4)
            red[i] = 255, red[i + 3] = 255;
        texture->LoadRawTextureData(red);
        texture->Apply();
        platform::SceneObject& square = platform::SceneObject::Create("Square");
        // 256 pixels at one per unit, centred on y = 128, reach from 0 to 256. A 512-high view
        // around the origin reaches from -256 to 256, so the square fills its upper half.
        square.GetTransform().SetPosition({0, 128, 0});
        square.AddComponent<platform::SpriteDrawer>().SetSprite(platform::Sprite::Create(texture, 1.0f));
    }
    ~CaptureScene() override
    {
        // A destructor body runs before the members are destroyed, so the queue and the pool are
        // emptied while the engine and the renderer still exist. The callbacks capture locals of
        // the test by reference and must not run after it.
        platform::MainThreadQueue::Instance().Clear();
        RenderTexture::ResetPool();
    }
    void Frame() { m_Engine.Frame(1.0f / 60.0f); }
};
} // namespace

TEST_F(CaptureScene, SetupCameraMapsScenePixelsByOneRule)
{
    struct Case
    {
        int Height;
        float Scale, Offset;
        glm::vec2 Center;
        float Orthographic;
    };
    // The expected size is Height / 2 / Scale + Offset: 1790 / 2 / 2 = 447.5, less 150, is 297.5,
    // and 256 / 2 / 0.5 + 10 is 266. The offset is added after the division, so it is not scaled.
    for (const Case& c : {Case{512, 1.0f, 0.0f, {0, 0}, 256.0f}, Case{1790, 2.0f, -150.0f, {0, 0}, 297.5f},
                          Case{256, 0.5f, 10.0f, {30, -40}, 266.0f}})
    {
        SCOPED_TRACE(c.Height);
        platform::Camera& camera =
            SceneCaptureRequest::CreateCamera(256, c.Height, c.Center, 1u, c.Scale, nullptr, c.Offset);
        EXPECT_FLOAT_EQ(camera.OrthographicSize(), c.Orthographic);
        EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(c.Center, -10.0f));
        EXPECT_EQ(camera.CullingMask(), 1u);
        EXPECT_EQ(camera.BackgroundColor(), platform::Color(0.0f, 0.5f, 0.5f, 1.0f))
            << "main camera's, opaque";
        EXPECT_EQ(camera.GetSceneObject().Name(), "SceneCaptureRequest");
    }
}

TEST_F(CaptureScene, PixelCaptureRendersThenReadsBackRgbBottomRowFirstAndReturnsItsTarget)
{
    int calls = 0;
    std::vector<uint8_t> bytes;
    SceneCaptureRequest& request = SceneCaptureRequest::Create(
        256, 512, {0, 0}, ~0u, 1.0f, false,
        [&](SceneCaptureRequest& done)
        {
            ++calls;
            EXPECT_TRUE(done.IsDone());
            // Copied here because the request, and its bytes with it, is gone a few frames later.
            bytes.assign(done.Bytes().begin(), done.Bytes().end());
        },
        0.0f);
    // The plain reference dangles once the request is disposed, so the last checks ask this one
    // instead.
    platform::Ref<SceneCaptureRequest> ref(&request);
    // The target is taken in Create, before any frame has run.
    EXPECT_EQ(RenderTexture::TemporaryPoolStats().InUse, 1u);
    EXPECT_EQ(request.Progress(), State::WaitingUpdate);
    Frame();
    EXPECT_EQ(request.Progress(), State::Rendering);
    Frame();
    EXPECT_EQ(request.Progress(), State::AsyncReadback);
    EXPECT_FALSE(request.IsDone());
    EXPECT_TRUE(request.Bytes().empty());
    Frame(); // the readback arrives at the start of this frame
    ASSERT_EQ(calls, 1);
    // 256 x 512 pixels of 3 bytes. The background's 0.5 becomes 0.5 * 255 = 127.5, stored as 128.
    ASSERT_EQ(bytes.size(), 393216u);
    EXPECT_EQ(request.Format(), TextureFormat::RGB24);
    EXPECT_EQ(request.Width(), 256);
    EXPECT_EQ(request.Height(), 512);
    // Row 0 is the bottom: background, opaque, no alpha in the output. The last row is the square.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3), (std::vector<uint8_t>{0, 128, 128}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_FALSE(ref.IsNullOrDestroyed()) << "results stay readable in the completion frame";
    Frame();
    Frame();
    EXPECT_EQ(ref.Get(), nullptr) << "disposed once completed";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RenderTexture::TemporaryPoolStats().InUse, 0u) << "the temporary target went back to the pool";
}

TEST_F(CaptureScene, CompressedCaptureHandsOutBc1BlocksOfTheSamePicture)
{
    std::vector<uint8_t> blocks;
    SceneCaptureRequest::Create(
        256, 512, {0, 0}, ~0u, 1.0f, true,
        [&](SceneCaptureRequest& done)
        {
            EXPECT_EQ(done.Format(), TextureFormat::BC1);
            blocks.assign(done.Bytes().begin(), done.Bytes().end());
        },
        0.0f);
    for (int i = 0; i < 3; ++i)
        Frame();
    // BC1 packs 4 x 4 pixels into 8 bytes: 64 x 128 blocks make 65536 bytes, a sixth of the RGB24
    // size.
    ASSERT_EQ(blocks.size(), 65536u);
    const std::vector<uint8_t> rgba = platform::bc1::Decompress(blocks, 256, 512);
    // BC1 keeps its endpoint colours in 5:6:5 bits, hence the tolerance of 4. Index 1 is the first
    // pixel's green; size - 4 is the last pixel's red.
    EXPECT_NEAR(rgba[1], 128, 4);               // bottom-left: background
    EXPECT_NEAR(rgba[rgba.size() - 4], 255, 4); // top-right: the square
}

TEST_F(CaptureScene, PreviewCompletesInItsSecondFrameWithoutBytes)
{
    auto target = std::make_shared<RenderTexture>(64, 128);
    // 128 / 2 / 0.25 = 256, the same half height as a 256 x 512 capture at scale 1.
    SceneCaptureRequest& request = SceneCaptureRequest::Create(target, {0, 0}, ~0u, 0.25f);
    platform::Ref<SceneCaptureRequest> ref(&request);
    Frame();
    EXPECT_FALSE(request.IsDone());
    EXPECT_TRUE(target->IsCreated()) << "drawn in the first frame";
    Frame();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Progress(), State::Complete);
    EXPECT_TRUE(request.Bytes().empty());
    EXPECT_EQ(platform::PixelReadback::InFlight(), 0) << "nothing read back";
    // One owner is the local pointer, the other belongs to the preview, whose request still exists
    // here.
    EXPECT_EQ(target.use_count(), 2) << "the caller's target is not the pool's";
}

TEST_F(CaptureScene, ALateResultOfADestroyedRequestIsIgnored)
{
    int calls = 0;
    SceneCaptureRequest& request = SceneCaptureRequest::Create(
        256, 512, {0, 0}, ~0u, 1.0f, false, [&](SceneCaptureRequest&) { ++calls; }, 0.0f);
    Frame();
    Frame(); // readback on its way
    // Without a readback in flight the rest would pass without testing a late result.
    ASSERT_EQ(platform::PixelReadback::InFlight(), 1);
    // Destruction is only requested here; the result arrives first, at the start of the next frame,
    // and must already be ignored.
    platform::SceneObject::Destroy(request.GetSceneObject());
    Frame();
    EXPECT_EQ(platform::PixelReadback::InFlight(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(RenderTexture::TemporaryPoolStats().InUse, 0u);
}
