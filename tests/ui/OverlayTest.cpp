// The loading indicator, the input blocker and the fade overlay, driven frame by frame.
#include "UIFixture.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureResidency.h"
#include "platform/scene/AsyncOperation.h"
#include "ui/FadeOverlay.h"
#include "ui/LoadingIndicator.h"
#include "ui/TutorialUI.h"

#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
constexpr float Dt = 0.1f; // frames of 0.1 s against a show delay of 0.15 s and a keep time of 0.25 s
}

// An indicator built as the app builds it: a backdrop that stays clear and parts that stay hidden
// until the load has lasted the show delay.
class LoadingIndicatorTest : public ui_test::UIFixture
{
public:
    // Times are set here instead of relying on defaults, because the frame counts in the tests are
    // worked out from them.
    LoadingIndicatorTest()
    {
        SceneObject& object = SceneObject::Create("LoadingIndicator");
        object.AddComponent<RectTransform>();
        SceneObject& backdrop = SceneObject::Create("Backdrop", &object.GetTransform());
        backdrop.AddComponent<RectTransform>();
        m_Backdrop = &backdrop.AddComponent<Image>();
        // A visible alpha is set on purpose: the indicator has to clear it while nothing is drawn
        // and bring it back later, which Drawn checks.
        m_Backdrop->SetColor({0.1f, 0.1f, 0.1f, 0.35f});
        m_Parts = &SceneObject::Create("Shown", &object.GetTransform());
        m_Indicator = &object.AddComponent<LoadingIndicator>();
        m_Indicator->ShowDelay = 0.15f;
        m_Indicator->KeepTime = 0.25f;
        m_Indicator->Drawn = m_Parts;
        m_Indicator->Backdrop = m_Backdrop;
    }
    // Visible means the indicator is up and taking input; Drawn means its parts can be seen as
    // well. During the show delay the first is true and the second false.
    bool Visible() const { return m_Indicator->IsVisible(); }
    // Besides returning the state, each call checks that the parts and the backdrop's alpha agree
    // with it, so tests get that check wherever they ask.
    bool Drawn() const
    {
        const bool drawn = m_Indicator->IsDrawn();
        EXPECT_EQ(m_Parts->ActiveSelf(), drawn);
        EXPECT_EQ(m_Backdrop->GetColor().A > 0.0f, drawn) << "clear until drawn";
        return drawn;
    }
    // Runs frames until the indicator hides; how many it took (capped).
    int FramesUntilHidden(int cap = 50)
    {
        // The cap stops an indicator that never hides from hanging the test; the count then comes
        // back as 50 and fails the caller's comparison.
        int frames = 0;
        while (Visible() && frames < cap)
        {
            Frame(1, Dt);
            ++frames;
        }
        return frames;
    }
    LoadingIndicator* m_Indicator = nullptr;
    SceneObject* m_Parts = nullptr;
    Image* m_Backdrop = nullptr;
};

TEST_F(LoadingIndicatorTest, StartsHiddenAndIsTheCurrentOne)
{
    EXPECT_FALSE(Visible());
    EXPECT_EQ(LoadingIndicator::Current(), m_Indicator);
    SceneObject::Create("Second").AddComponent<LoadingIndicator>();
    EXPECT_EQ(LoadingIndicator::Current(), m_Indicator) << "the first one created wins";
}

TEST_F(LoadingIndicatorTest, QuickLoadsAreNeverDrawnAndLongOnesStayDrawnTheKeepTime)
{
    // Up (taking input) from the request; drawn once the load has lasted 0.15 s (the second
    // frame's update); once drawn, up until 0.25 s of drawn frames and one frame with nothing
    // loading have passed.
    struct Case
    {
        const char* Name;
        int LoadFrames; // frames the load lasts
        bool EverDrawn;
        int FramesUpAfterTheLoad;
    };
    // With two load frames the indicator is drawn at 0.2 s, then needs three more frames to pass
    // 0.25 s and one quiet frame: 4. With six, the four load frames after drawing already cover
    // the keep time, so 2 are left.
    const Case cases[] = {
        {"done before the first frame", 0, false, 1},
        {"done within the show delay", 1, false, 1},
        {"just past the show delay: the keep time runs", 2, true, 4},
        {"long: only the quiet frame after it", 6, true, 2},
    };
    for (const Case& c : cases)
    {
        auto load = std::make_shared<AsyncOperation>();
        LoadingIndicator::Show({load});
        EXPECT_TRUE(Visible()) << c.Name;
        EXPECT_FALSE(Drawn()) << c.Name;
        bool drawn = false;
        for (int i = 0; i < c.LoadFrames; ++i)
        {
            Frame(1, Dt);
            drawn = drawn || Drawn();
            EXPECT_TRUE(Visible()) << c.Name;
        }
        load->Complete();
        const int frames = FramesUntilHidden();
        // An undrawn indicator is gone after one frame, so taking longer also counts as having
        // been drawn. This catches one that first appears after the load has ended.
        EXPECT_EQ(drawn || frames > 1, c.EverDrawn) << c.Name;
        EXPECT_EQ(frames, c.FramesUpAfterTheLoad) << c.Name;
        EXPECT_FALSE(Drawn()) << c.Name;
    }

    // A handle hides the indicator during Dispose itself, with no frame run in between, as long as
    // nothing was drawn yet.
    LoadingIndicator::Handle handle = LoadingIndicator::Show();
    EXPECT_TRUE(Visible());
    handle.Dispose();
    EXPECT_FALSE(Visible()) << "never drawn: the last disposal hides at once";
}

TEST_F(LoadingIndicatorTest, TwoHandlesHideOnlyAfterBoth)
{
    LoadingIndicator::Handle first = LoadingIndicator::Show();
    LoadingIndicator::Handle second = LoadingIndicator::Show();
    // Ten frames make 1 s, well past the show delay and the keep time together, so later frames
    // depend on the handles alone.
    Frame(10, Dt);
    EXPECT_TRUE(Drawn());
    first.Dispose();
    first.Dispose(); // a second disposal of the same handle counts nothing
    EXPECT_EQ(m_Indicator->LoaderCount(), 1);
    Frame(5, Dt);
    EXPECT_TRUE(Visible());
    second.Dispose();
    EXPECT_EQ(m_Indicator->LoaderCount(), 0);
    EXPECT_EQ(FramesUntilHidden(), 2) << "the keep time ran down long ago; one quiet frame";
}

// Once up, it also waits for the sprites the screen behind it asked for, decoded in the background.
TEST_F(LoadingIndicatorTest, ItStaysUntilTheSpritesBehindItAreDecoded)
{
    TextureResidency& residency = TextureResidency::Instance();
    // Decode jobs are collected instead of run, so the test decides when the sprite becomes ready.
    std::vector<std::function<void()>> jobs;
    const uint64_t token =
        residency.SetRunner([&](uint64_t, std::function<void()> job) { jobs.push_back(std::move(job)); });
    std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    auto texture = Texture2D::FromPngWhenDrawn(png::Encode(rgba.data(), 8 * 4, 8, 8, 4), 8, 8);

    auto load = std::make_shared<AsyncOperation>();
    LoadingIndicator::Show({load});
    (void)texture->Pixels(); // the first frame behind it draws the sprite
    Frame(4, Dt);
    load->Complete();
    // Five frames would be enough for the keep time and the quiet frame, so the pending sprite is
    // what still holds the indicator up.
    Frame(5, Dt);
    EXPECT_TRUE(Visible()) << "the sprite is still being decoded";
    for (auto& job : jobs)
        job();
    EXPECT_LE(FramesUntilHidden(), 2);
    EXPECT_TRUE(texture->IsResident());
    // The runner captures the local jobs vector by reference and the residency object outlives
    // this test, so the runner has to be removed before the vector is gone.
    residency.ClearRunner(token);
}

// A handle may be disposed after its indicator was destroyed, and Show may be called with no
// indicator at all. Both forms of Show, with and without operations, have to tolerate that.
TEST_F(LoadingIndicatorTest, HandlesOutliveTheirIndicatorSafely)
{
    LoadingIndicator::Handle handle = LoadingIndicator::Show();
    SceneObject::Destroy(m_Indicator->GetSceneObject());
    Frame();
    EXPECT_EQ(LoadingIndicator::Current(), nullptr);
    handle.Dispose(); // nothing to decrement, nothing to crash
    EXPECT_FALSE(LoadingIndicator::Show().IsHeld()) << "without an indicator handles are empty";
    LoadingIndicator::Show({std::make_shared<AsyncOperation>()});
}

TEST_F(LoadingIndicatorTest, OpensTheTutorialWithItsBackdropOnceWhenItHides)
{
    // The request is made before a tutorial exists. The first hide finds nothing to open and must
    // keep the request instead of using it up.
    LoadingIndicator::ConditionalShowTutorialAfterLoad();
    LoadingIndicator::Show().Dispose();
    EXPECT_FALSE(Visible()) << "hidden before any tutorial exists: the tutorial waits for a later hide";

    SceneObject& tutorialObject = SceneObject::Create("Tutorial");
    tutorialObject.AddComponent<RectTransform>();
    SceneObject& backdrop = SceneObject::Create("Backdrop", &tutorialObject.GetTransform());
    backdrop.AddComponent<RectTransform>();
    Image& backdropImage = backdrop.AddComponent<Image>();
    backdropImage.SetColor({0.1f, 0.2f, 0.3f, 0.6f});
    auto& tutorial = tutorialObject.AddComponent<TutorialUI>();
    tutorial.Background = &backdrop.AddComponent<Button>();
    // This frame hides the tutorial while its backdrop still has alpha 0.6. The colour is cleared
    // after it, so the 0.6 expected at the end must have been remembered.
    Frame(1, Dt);
    ASSERT_FALSE(tutorial.IsShown());
    backdropImage.SetColor({0.1f, 0.2f, 0.3f, 0.0f}); // as if last opened without it

    LoadingIndicator::Handle loading = LoadingIndicator::Show();
    Frame(4, Dt);
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(tutorial.IsShown()) << "not before the indicator hides";
    loading.Dispose();
    FramesUntilHidden();
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(tutorial.IsShown());
    EXPECT_FLOAT_EQ(backdropImage.GetColor().A, 0.6f);

    tutorial.GetSceneObject().SetActive(false);
    LoadingIndicator::Show().Dispose();
    FramesUntilHidden();
    EXPECT_FALSE(tutorial.IsShown()) << "the request is used once";
}

// Keyboard focus is suspended while the indicator is up, even before it is drawn, and Tab later
// resumes from the old position: focus was on "First", so the next Tab gives "Second".
TEST_F(LoadingIndicatorTest, WhileShownKeysDoNotReachTheScreenAndTabGoesOnAfterwards)
{
    Canvas& screen = MakeCanvas("Screen");
    int pressedFirst = 0, pressedSecond = 0;
    MakeButton("First", screen, 10, 10).Tapped.Subscribe([&] { ++pressedFirst; });
    MakeButton("Second", screen, 200, 10).Tapped.Subscribe([&] { ++pressedSecond; });
    // Sends one key and runs a frame so that the screen handles it before the next one.
    auto key = [this](Input::Key code)
    {
        Input::Instance().KeyDown(code);
        Frame(1, Dt);
    };
    // Returns the name of the focused control's object, or "-" when nothing has focus.
    auto focused = []
    {
        const ControlBase* control = UIEventRouter::Current()->Focus().Focused();
        return control ? control->GetSceneObject().Name() : std::string("-");
    };
    Frame(1, Dt);
    key(Input::Key::Tab);
    ASSERT_EQ(focused(), "First");

    LoadingIndicator::Handle loading = LoadingIndicator::Show();
    Frame(1, Dt);
    // Enter and Space would press a focused button and Tab would move the focus, so the mix covers
    // both ways a key could leak through.
    for (const Input::Key code : {Input::Key::Tab, Input::Key::Enter, Input::Key::Tab, Input::Key::Space})
        key(code);
    EXPECT_EQ(pressedFirst + pressedSecond, 0) << "the screen under the overlay takes no keys";
    EXPECT_EQ(focused(), "-");

    loading.Dispose();
    FramesUntilHidden();
    key(Input::Key::Tab);
    EXPECT_EQ(focused(), "Second") << "Tab goes on from where the focus was before the overlay";
    key(Input::Key::Enter);
    EXPECT_EQ(pressedSecond, 1);
}

class BlockerTest : public ui_test::UIFixture
{
};

// Both taps are queued in one frame with different fingers. The first handler calls Block, so the
// second tap is lost for good: it is not replayed later, and the count reaches 1 through the new
// tap.
TEST_F(BlockerTest, BlockInATapHandlerSwallowsTheRestOfThatFrameOnly)
{
    Canvas& canvas = MakeCanvas();
    Button& first = MakeButton("First", canvas, 20, 100);
    Button& second = MakeButton("Second", canvas, 300, 100);
    int firstClicks = 0, secondClicks = 0;
    first.Tapped.Subscribe(
        [&]
        {
            ++firstClicks;
            UIBlocker::Block();
        });
    second.Tapped.Subscribe([&] { ++secondClicks; });
    Frame();
    EXPECT_EQ(m_Blocker->GetComponent<Canvas>()->SortingOrder(), 32767);

    QueueTap(CentreOf(first), 0);
    QueueTap(CentreOf(second), 1);
    Frame();
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 0);
    Tap(second);
    EXPECT_EQ(secondClicks, 1);

    // Without an enabled blocker, Block does nothing.
    m_Blocker->GetSceneObject().SetActive(false);
    UIBlocker::Block();
    EXPECT_TRUE(UIBlocker::Instances().empty());
}

class FadeOverlayTest : public ui_test::UIFixture
{
public:
    FadeOverlayTest()
    {
        SceneObject& object = SceneObject::Create("Fade");
        object.AddComponent<RectTransform>();
        m_Image = &object.AddComponent<Image>();
        // Starts transparent with three different colour channels, so a change of hue shows up as
        // clearly as a change of alpha.
        m_Image->SetColor({1.0f, 0.5f, 0.25f, 0.0f});
        m_Fade = &object.AddComponent<FadeOverlay>();
    }
    Image* m_Image = nullptr;
    FadeOverlay* m_Fade = nullptr;
};

// No frame is run here: with a zero duration everything happens inside the FadeOut call, so
// callers must be ready for the callback before it returns.
TEST_F(FadeOverlayTest, ZeroDurationSetsTheColourAndCallsBackBeforeReturning)
{
    int calls = 0;
    m_Fade->FadeOut(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Image->GetColor(), Color::Black());
    EXPECT_EQ(FadeOverlay::Current(), m_Fade);
}

// The second fade takes over at 0.3 s and needs 0.5 s of its own, so nothing is called after four
// frames and both callbacks run in the fifth, oldest first. The replaced callback is kept, not
// dropped, and comes at 0.8 s instead of 1 s.
TEST_F(FadeOverlayTest, ASecondFadeRunsBothCallbacksWhenItEnds)
{
    std::vector<int> order;
    m_Fade->FadeOut(1.0f, [&] { order.push_back(1); });
    Frame(3, 0.1f);
    m_Fade->FadeOut(0.5f, [&] { order.push_back(2); });
    Frame(4, 0.1f);
    EXPECT_TRUE(order.empty());
    Frame(1, 0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_Image->GetColor(), Color::Black());
}

// The nested fade has no duration, so it finishes inside the first one's callback in the second
// frame. White at the end shows that the finished fade does not write its black over the new
// colour afterwards.
TEST_F(FadeOverlayTest, ACallbackMayStartTheNextFade)
{
    bool faded = false;
    m_Fade->FadeOut(0.2f, [&] { m_Fade->FadeTo(Color::White(), 0.0f, [&] { faded = true; }); });
    Frame(2, 0.1f);
    EXPECT_TRUE(faded);
    EXPECT_EQ(m_Image->GetColor(), Color::White());
}

TEST_F(FadeOverlayTest, FadeInKeepsTheHueAndFadesAlphaLinearly)
{
    m_Image->SetColor({1.0f, 0.5f, 0.25f, 1.0f});
    m_Fade->FadeIn(1.0f);
    // Half of the 1 s fade: alpha goes from 1 to 0.5 while the other channels stay as they were.
    // The check allows a small error because the frame times are added up in floating point.
    Frame(5, 0.1f);
    const Color half = m_Image->GetColor();
    EXPECT_FLOAT_EQ(half.R, 1.0f);
    EXPECT_FLOAT_EQ(half.G, 0.5f);
    EXPECT_FLOAT_EQ(half.B, 0.25f);
    EXPECT_NEAR(half.A, 0.5f, 1e-4f);
    // Five frames would do; the sixth makes sure that rounding in the summed time cannot leave the
    // fade just short of its end.
    Frame(6, 0.1f);
    EXPECT_FLOAT_EQ(m_Image->GetColor().A, 0.0f);
}
