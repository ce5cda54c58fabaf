// The loading indicator, the input blocker and the fade overlay, driven frame by frame.
#include "UIFixture.h"
#include "platform/scene/AsyncOperation.h"
#include "ui/FadeOverlay.h"
#include "ui/LoadingIndicator.h"
#include "ui/TutorialUI.h"

#include <memory>
#include <vector>

using namespace platform;

namespace
{
constexpr float Dt = 0.1f; // frames of 0.1 s against a keep time of 0.25 s
}

class LoadingIndicatorTest : public ui_test::UIFixture
{
public:
    LoadingIndicatorTest()
    {
        SceneObject& object = SceneObject::Create("LoadingIndicator");
        m_Indicator = &object.AddComponent<LoadingIndicator>();
        m_Indicator->KeepTime = 0.25f;
    }
    bool Visible() const { return m_Indicator->IsVisible(); }
    // Runs frames until the indicator hides; how many it took (capped).
    int FramesUntilHidden(int cap = 50)
    {
        int frames = 0;
        while (Visible() && frames < cap)
        {
            Frame(1, Dt);
            ++frames;
        }
        return frames;
    }
    LoadingIndicator* m_Indicator = nullptr;
};

TEST_F(LoadingIndicatorTest, StartsHiddenAndIsTheCurrentOne)
{
    EXPECT_FALSE(Visible());
    EXPECT_EQ(LoadingIndicator::Current(), m_Indicator);
    SceneObject::Create("Second").AddComponent<LoadingIndicator>();
    EXPECT_EQ(LoadingIndicator::Current(), m_Indicator) << "the first one created wins";
}

TEST_F(LoadingIndicatorTest, KeepTimeTable)
{
    // Keep time 0.25 s at 0.1 s per frame: the first three visible frames count it down (0.15,
    // 0.05, -0.05), the fourth hides.
    struct Case
    {
        const char* Name;
        std::function<void()> Start;
        int FramesVisible;
    };
    const Case cases[] = {
        {"handle taken and disposed in one frame", [] { LoadingIndicator::Show().Dispose(); }, 4},
        {"empty operation list", [] { LoadingIndicator::Show({}); }, 4},
    };
    for (const Case& c : cases)
    {
        c.Start();
        EXPECT_TRUE(Visible()) << c.Name;
        EXPECT_EQ(FramesUntilHidden(), c.FramesVisible) << c.Name;
    }

    m_Indicator->KeepTime = 0.0f;
    LoadingIndicator::Handle handle = LoadingIndicator::Show();
    EXPECT_TRUE(Visible());
    handle.Dispose();
    EXPECT_FALSE(Visible()) << "without a keep time the last disposal hides at once";
}

TEST_F(LoadingIndicatorTest, TwoHandlesHideOnlyAfterBothAndTheKeepTime)
{
    LoadingIndicator::Handle first = LoadingIndicator::Show();
    LoadingIndicator::Handle second = LoadingIndicator::Show();
    Frame(10, Dt);
    first.Dispose();
    first.Dispose(); // a second disposal of the same handle counts nothing
    EXPECT_EQ(m_Indicator->LoaderCount(), 1);
    Frame(5, Dt);
    EXPECT_TRUE(Visible());
    second.Dispose();
    EXPECT_FALSE(Visible()) << "the keep time ran down long ago";
    EXPECT_EQ(m_Indicator->LoaderCount(), 0);
}

TEST_F(LoadingIndicatorTest, AWatchedOperationKeepsItUpUntilDoneThenForTheRestOfTheKeepTime)
{
    auto load = std::make_shared<AsyncOperation>();
    LoadingIndicator::Show({load});
    Frame(10, Dt);
    EXPECT_TRUE(Visible());
    load->Complete();
    EXPECT_EQ(FramesUntilHidden(), 1) << "the keep time was used up while waiting";

    auto quick = std::make_shared<AsyncOperation>();
    LoadingIndicator::Show({quick});
    Frame(1, Dt);
    quick->Complete();
    EXPECT_EQ(FramesUntilHidden(), 3) << "done early: the rest of the keep time still runs";
}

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
    SceneObject& tutorialObject = SceneObject::Create("Tutorial");
    tutorialObject.AddComponent<RectTransform>();
    SceneObject& backdrop = SceneObject::Create("Backdrop", &tutorialObject.GetTransform());
    backdrop.AddComponent<RectTransform>();
    Image& backdropImage = backdrop.AddComponent<Image>();
    backdropImage.SetColor({0.1f, 0.2f, 0.3f, 0.6f});
    auto& tutorial = tutorialObject.AddComponent<TutorialUI>();
    tutorial.Background = &backdrop.AddComponent<Button>();
    Frame(1, Dt);
    ASSERT_FALSE(tutorial.IsShown());
    backdropImage.SetColor({0.1f, 0.2f, 0.3f, 0.0f}); // as if last opened without it

    LoadingIndicator::ConditionalShowTutorialAfterLoad();
    LoadingIndicator::Show({});
    Frame(3, Dt);
    EXPECT_FALSE(tutorial.IsShown()) << "not before the indicator hides";
    Frame(1, Dt);
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(tutorial.IsShown());
    EXPECT_FLOAT_EQ(backdropImage.GetColor().A, 0.6f);

    tutorial.GetSceneObject().SetActive(false);
    LoadingIndicator::Show({});
    FramesUntilHidden();
    EXPECT_FALSE(tutorial.IsShown()) << "the request is used once";
}

TEST_F(LoadingIndicatorTest, WhileShownKeysDoNotReachTheScreenAndTabGoesOnAfterwards)
{
    Canvas& screen = MakeCanvas("Screen");
    int pressedFirst = 0, pressedSecond = 0;
    MakeButton("First", screen, 10, 10).Tapped.Subscribe([&] { ++pressedFirst; });
    MakeButton("Second", screen, 200, 10).Tapped.Subscribe([&] { ++pressedSecond; });
    auto key = [this](Input::Key code)
    {
        Input::Instance().KeyDown(code);
        Frame(1, Dt);
    };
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
        m_Image->SetColor({1.0f, 0.5f, 0.25f, 0.0f});
        m_Fade = &object.AddComponent<FadeOverlay>();
    }
    Image* m_Image = nullptr;
    FadeOverlay* m_Fade = nullptr;
};

TEST_F(FadeOverlayTest, ZeroDurationSetsTheColourAndCallsBackBeforeReturning)
{
    int calls = 0;
    m_Fade->FadeOut(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Image->GetColor(), Color::Black());
    EXPECT_EQ(FadeOverlay::Current(), m_Fade);
}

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
    Frame(5, 0.1f);
    const Color half = m_Image->GetColor();
    EXPECT_FLOAT_EQ(half.R, 1.0f);
    EXPECT_FLOAT_EQ(half.G, 0.5f);
    EXPECT_FLOAT_EQ(half.B, 0.25f);
    EXPECT_NEAR(half.A, 0.5f, 1e-4f);
    Frame(6, 0.1f);
    EXPECT_FLOAT_EQ(m_Image->GetColor().A, 0.0f);
}
