// The hosts' side of input: SDL events to pointers and keys, and the headless script.

#include "UITestScene.h"
#include "platform/backends/sdl/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/PointerTargets.h"

#include <SDL.h>
#include <deque>
#include <map>
#include <memory>
#include <thread>

using namespace platform;
using Type = Input::Event::Type;

namespace
{
// Shared base for the tests here: input goes in from SDL events or a script, a frame runs, and the
// tests look at what the engine's input received. UI positions count from the bottom-left of a 400
// x 300 screen, while script positions count from its top-left.
class HostInput : public ui_test::UITestScene
{
protected:
    // Runs exactly one frame and returns the events that frame received, so whatever is to be seen
    // must be handed to SdlInput before the call. A test that needs the events of several frames
    // calls it once per frame.
    const std::vector<Input::Event>& Delivered()
    {
        Frame();
        return In().FrameEvents();
    }
};

// Builds a touch event as SDL reports it: x and y are fractions of the window from 0 to 1, with y
// growing downwards. The event is zeroed first, so fields not set here are not left indeterminate.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// SDL's finger ids are arbitrary numbers, and the UI gets small reusable ones instead. Finger 77
// becomes pointer 0 and 91 becomes 1; lifting 77 frees 0, which finger 12 then takes. A motion
// from a finger that has no pointer is refused and adds no event.
TEST_F(HostInput, EveryFingerIsItsOwnPointerAndTouchMouseEventsAreLeftOut)
{
    SdlInput sdl;
    EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.0f)));
    EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f)));
    EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERUP, 77, 0.25f, 0.0f)));
    EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 12, 1.0f, 1.0f)));   // takes the free id 0 again
    EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f))); // never went down
    // SDL can also report a touch as a mouse press, marked with SDL_TOUCH_MOUSEID. Accepting it
    // would press twice for one finger, so Handle has to return false and deliver nothing.
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(sdl.Handle(mouse));

    const auto& events = Delivered();
    ASSERT_EQ(events.size(), 4u);
    // Fractions become screen units with y turned over: (0.25, 0.0) gives x = 0.25 * 400 = 100 and
    // y = (1 - 0) * 300 = 300, and (1, 1) gives (400, 0). Pointer 0 appears for two different
    // fingers, in the order down, up, down.
    const struct
    {
        Type Kind;
        int Id;
        glm::vec2 Position;
    } expected[] = {{Type::PointerDown, 0, {100, 300}},
                    {Type::PointerDown, 1, {200, 150}},
                    {Type::PointerUp, 0, {100, 300}},
                    {Type::PointerDown, 0, {400, 0}}};
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].Kind, expected[i].Kind) << i;
        EXPECT_EQ(events[i].PointerId, expected[i].Id) << i;
        EXPECT_EQ(events[i].Position, expected[i].Position) << i;
    }
}

TEST_F(HostInput, KeysTextAndCompositionComeThrough)
{
    SdlInput sdl;
    std::vector<Input::Key> heard;
    // The listener and the frame's events are separate outputs of the same Handle call: the
    // listener hears only the first press, while the events also carry the repeats.
    sdl.SetKeyListener([&](Input::Key key, const std::string&) { heard.push_back(key); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LSHIFT;
    EXPECT_TRUE(sdl.Handle(key));
    // The same event is sent again as an auto-repeat. It must reach the frame's events, so that
    // holding a key keeps acting in the UI, but must not reach the listener a second time.
    key.key.repeat = 1;
    EXPECT_TRUE(sdl.Handle(key)) << "a held key repeats for the UI";
    EXPECT_EQ(heard, std::vector<Input::Key>{Input::Key::Enter}) << "but was pressed once";
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL keeps the text as UTF-8 in a fixed array inside the event, so the copy is bounded by
    // that array's size and ends with a null.
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "猫");
    EXPECT_TRUE(sdl.Handle(text));
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::snprintf(edit.edit.text, sizeof(edit.edit.text), "%s", "ねこ");
    // The cursor inside the composition counts characters, not bytes: 1 lies between the two kana,
    // each of which takes three bytes. It has to arrive as Cursor 1, unconverted.
    edit.edit.start = 1;
    EXPECT_TRUE(sdl.Handle(edit));
    const auto& events = Delivered();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].KeyCode, Input::Key::Enter);
    EXPECT_EQ(events[0].Modifiers, Input::Shift);
    EXPECT_EQ(events[1].KeyCode, Input::Key::Enter);
    EXPECT_EQ(events[2].Text, "猫");
    EXPECT_EQ(events[3].Kind, Type::TextEditing);
    EXPECT_EQ(events[3].Cursor, 1);
}

TEST(InputScriptParse, RefusesMistakesNamingTheLine)
{
    // Each script holds a mistake, and its message starts with the source name given to Parse and
    // the line's number. Comments and blank lines count as lines, hence s:3 for the second case.
    // The plain "wait key tab" is refused only while no key source is registered, so a
    // registration that outlived its own test would change that case.
    const struct
    {
        const char* Script;
        const char* Error;
    } cases[] = {
        {"10 tapp 5 5", "s:1: unknown command \"tapp\""},
        {"# comment\n\n10 tap 5", "s:3: tap expects: X Y [POINTER]"},
        {"10 tap 5 5\n9 tap 5 5", "s:2: frame 9 comes before the previous line's frame 10"},
        {"0 tap 5 5", "s:1: frames start at 1"},
        {"x tap 5 5", "s:1: \"x\" is not a frame number"},
        {"5 down thumb 1 1", "s:1: \"thumb\" is not a pointer"},
        {"5 down 1000 1 1", "s:1: \"1000\" is not a pointer"},
        {"5 move 0 1 nan", "s:1: \"1 nan\" is not a position"},
        {"5 drag 0 1 1 5% 5 3", "s:1: both ends of a drag use the same units"},
        {"5 drag 0 1 1 5 5 0", "s:1: \"0\" is not a frame count"},
        {"5 key hyper", "s:1: \"hyper\" is not a key"},
        {"5 wheel 1 1 2 meta", "s:1: \"meta\" is not a modifier"},
        {"5 text", "s:1: text needs the text to type"},
        {"5 capture a/b", "s:1: \"a/b\" is not a picture name"},
        {"5 capture ..", "s:1: \"..\" is not a picture name"},
        {"5 quit now", "s:1: quit expects: no arguments"},
        {"5 resize 0x100", "s:1: \"0x100\" is not a size"},
        {"5 tap @", "s:1: tap expects: X Y [POINTER] or @NAME"},
        {"5 drag 0 @A 5", "s:1: drag expects: POINTER X0 Y0 X1 Y1 FRAMES or POINTER @FROM @TO FRAMES"},
        {"5 wait", "s:1: wait expects: scene NAME"},
        {"5 wait supper", "s:1: \"supper\" is not something to wait for"},
        {"5 wait active Name", "s:1: \"Name\" is not an object reference"},
        {"5 wait scene Main 0", "s:1: \"0\" is not a frame limit"},
        {"5 wait size 12", "s:1: wait size expects: WIDTHxHEIGHT"},
        {"5 wait key tab", "s:1: wait key: this run has no keyboard of its own"},
        {"5 signal ../x", "s:1: \"../x\" is not a signal name"},
        {"5 wait scene Main\n9 tap 1 1", "s:2: after a wait, frames count from when it held"},
        {"99999999999 quit", "s:1: frame 99999999999 is beyond"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.Script, error, "s")) << c.Script;
        // rfind with position 0 matches only at the very start, so this is a prefix check: a
        // message may go on after the expected part, as the one for a frame number that is too
        // large may do.
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Script << " gave: " << error;
    }
}

// Checks the steps a script is turned into before it runs. A line beginning with + counts from the
// frame of the line before it, not from where that line's action ends: after the drag at 10, "+1"
// is 11 although the drag lasts until 13, and "+4" is then 15.
TEST(InputScriptParse, ExpandsDragsAndKeepsFramesInOrder)
{
    std::string error;
    auto script = InputScript::Parse("# a drag and a tap that overlaps it\n"
                                     "10 drag 1 0 0 30 60 3\n"
                                     "+1 tap 5 5\n"
                                     "+4 key a shift\n"
                                     "15 text hello  world\n"
                                     "15 compose\n"
                                     "16 capture\n"
                                     "20 quit\n",
                                     error);
    ASSERT_TRUE(script) << error;
    using Kind = InputScript::Step::Kind;
    // A three-frame drag from frame 10 is a down at 10, moves at 11, 12 and 13, and an up in the
    // same frame as the last move. Steps are ordered by frame, and within a frame by line, so at
    // 11 the drag's move stands before the tap's down and up.
    std::vector<std::pair<uint64_t, Kind>> steps;
    for (const auto& step : script->Steps())
        steps.emplace_back(step.Frame, step.Type);
    const std::vector<std::pair<uint64_t, Kind>> expected = {
        {10, Kind::Down}, {11, Kind::Move},    {11, Kind::Down},    {11, Kind::Up},
        {12, Kind::Move}, {13, Kind::Move},    {13, Kind::Up},      {15, Kind::Key},
        {15, Kind::Text}, {15, Kind::Compose}, {16, Kind::Capture}, {20, Kind::Quit}};
    EXPECT_EQ(steps, expected);
    // Step 4 is the drag's move at frame 12, the second of three, so x is 30 * 2 / 3 = 20. The
    // indexes used here and below follow the expected order above.
    EXPECT_EQ(script->Steps()[4].X.Value, 20.0f); // two thirds of the way
    EXPECT_EQ(script->Steps()[7].Modifiers, Input::Shift);
    EXPECT_EQ(script->Steps()[8].Text, "hello  world");
    EXPECT_EQ(script->Steps()[9].Text, "");
    EXPECT_EQ(script->CaptureFrames(), std::vector<uint64_t>{16});
    EXPECT_EQ(script->QuitFrame(), 20u);
    EXPECT_EQ(script->LastFrame(), 20u);
}

TEST_F(HostInput, AScriptTapsAButtonAtItsFrameInFrameImagePixels)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    // The button covers the top-left quarter of the 400 x 300 frame image.
    auto& button =
        MakeImage("button", canvas.GetTransform(), 0, 150, 200, 150).GetSceneObject().AddComponent<Button>();
    // Recording the frame number of each click shows two things at once: which taps hit, and that
    // a tap's press and release within one frame count as a click in that same frame.
    std::vector<uint64_t> clicks;
    button.Tapped.Subscribe([&] { clicks.push_back(Time::FrameCount()); });
    std::string error;
    // The button lies at y 150 to 300 from the bottom, which is rows 0 to 150 from the top. Row 10
    // is therefore on it and row 290 is not, and 25% of 400 x 300 is the pixel (100, 75), its
    // middle.
    auto script = InputScript::Parse("3 tap 10 10\n"   // top-left pixel: on the button
                                     "4 tap 10 290\n"  // bottom-left: below it
                                     "6 tap 25% 25%\n" // the middle of the button
                                     "7 quit\n",
                                     error);
    ASSERT_TRUE(script) << error;
    script->Attach();
    // The bound of ten only keeps a script that fails to quit from looping on. The count of 7
    // checked below shows that the quit line ended the loop.
    for (int i = 0; i < 10 && !m_Engine.QuitRequested(); ++i)
        Frame();
    EXPECT_EQ(clicks, (std::vector<uint64_t>{3, 6}));
    EXPECT_EQ(Time::FrameCount(), 7u);
}

// What is on screen stops changing at frame 6 and a load finishes at frame 10: the screen is
// settled from then on, and a screen that keeps changing never is.
TEST_F(HostInput, WaitSettledHoldsOnceAFrameDrewNothingNewAndNothingLoads)
{
    Renderer renderer{[]
                      {
                          Renderer::Settings settings;
                          settings.TileThreads = 0;
                          return settings;
                      }()};
    MakeEventRouter(); // which reads the frame's input, and with it the script's
    Image& image = MakeImage("Changing", MakeCanvas().GetTransform(), 0, 0, 100, 100);
    // The first pass changes the image in script frames 1 to 5 and then leaves it alone. The
    // second outlasts the wait's 30 frames, so there the wait has to run out.
    for (const uint64_t stopsChanging : {6u, 1000u})
    {
        SCOPED_TRACE(stopsChanging);
        // A new unfinished load for each pass, completed at script frame 10 in both. In the second
        // pass it is thus only the changing image that keeps the screen from settling.
        auto load = std::make_unique<AsyncOperation>();
        std::string error;
        auto script = InputScript::Parse("1 wait settled 30\n+0 capture settled\n", error, "s");
        ASSERT_TRUE(script) << error;
        std::vector<uint64_t> captures;
        script->SetCaptureHandler([&](uint64_t frame, const std::string&) { captures.push_back(frame); });
        script->Attach();
        // The engine's frame count runs on from pass to pass, while a script counts from when it
        // was attached. This is the engine's number for the script's frame 1.
        const uint64_t first = Time::FrameCount() + 1;
        for (int i = 0; i < 40 && !script->Failed() && captures.empty(); ++i)
        {
            // The frame about to run is FrameCount() + 1, and its script number is that minus
            // first plus 1. Before the first frame of a pass this gives 1.
            const uint64_t frame = Time::FrameCount() + 2 - first; // the script's frame about to run
            if (frame < stopsChanging)
                image.SetColor({float(frame % 2), 0.5f, 0.5f, 1});
            if (frame == 10)
                load->Complete();
            Frame();
        }
        // Detached here because the script ends with this pass and the next one attaches its own.
        script->Detach();
        if (stopsChanging == 6)
        {
            // The load completes before frame 10 reads its input: the wait holds there.
            EXPECT_EQ(captures, (std::vector<uint64_t>{first + 9})) << script->Failure();
        }
        else
        {
            EXPECT_TRUE(captures.empty());
            EXPECT_EQ(script->Failure(), "s:1: \"wait settled 30\" did not happen within 30 frames");
        }
    }
}

TEST_F(HostInput, InAWindowAWaitsFrameLimitAlsoGivesItThatManySixtiethsOfASecond)
{
    std::string error;
    MakeEventRouter();
    auto script = InputScript::Parse("1 wait scene Elsewhere 3\n", error, "s");
    ASSERT_TRUE(script) << error;
    // With real-time limits on, a wait fails only when both its frames and their time at sixty a
    // second have passed. The limit of 3 is then also 3 / 60 s, or 50 ms.
    script->SetRealTimeLimits(true);
    script->Attach();
    // Ten frames are more than the three allowed, so only the clock can hold the failure back.
    // That needs all ten to take less than 50 ms together.
    Frame(10); // far faster than sixty a second
    EXPECT_FALSE(script->Failed()) << "ten quick frames are not three sixtieths of a second";
    // Sleeping 60 ms passes the 50 ms limit, but the script notices only when a frame runs, hence
    // the extra Frame before the failure is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Frame();
    EXPECT_EQ(script->Failure(), "s:1: \"wait scene Elsewhere 3\" did not happen within 3 frames");
}

// A button that shows itself at frame 4 in the top-left quarter of the 400 x 300 screen, laid out
// from the bottom-left corner, so it moves down the frame image when the screen grows.
class ScriptedScene : public HostInput
{
protected:
    void SetUp() override
    {
        MakeEventRouter();
        Canvas& canvas = MakeCanvas();
        m_Button = &MakeImage("Button", canvas.GetTransform(), 0, 150, 200, 150)
                        .GetSceneObject()
                        .AddComponent<Button>();
        m_Button->Tapped.Subscribe([this] { m_Clicks.push_back(Time::FrameCount()); });
        // Hidden until a test shows it. Run does so once the frame count is 3, just before frame
        // 4, and tests with a loop of their own have to do it themselves.
        m_Button->GetSceneObject().SetActive(false);
    }
    // Runs frames until the engine is asked to quit (or a limit), as a host does.
    void Run(InputScript& script, int limit = 100)
    {
        // Attached before the first frame, so that the script's frame 1 is the next one to run.
        script.Attach();
        for (int i = 0; i < limit && !m_Engine.QuitRequested(); ++i)
        {
            if (Time::FrameCount() == 3)
                m_Button->GetSceneObject().SetActive(true);
            Frame();
        }
    }
    Button* m_Button = nullptr;
    std::vector<uint64_t> m_Clicks;
};

TEST_F(ScriptedScene, WaitsForAnObjectAndTapsItByNameWhereverTheLayoutPutsIt)
{
    std::string error;
    // The wait holds at frame 4, so the lines after it run at 5, 6, 7, 8 and 9. On the 600-high
    // screen the button covers rows 300 to 450, and 25% is row 150, so the tap at 7 misses. An
    // object may be given by name, by path or by a number among those of that name, counted from
    // 1.
    auto script = InputScript::Parse("1 wait active @Button 20\n"
                                     "+1 tap @Canvas/Button\n"
                                     "+1 resize 400x600\n"
                                     "+1 tap 25% 25%\n" // where the button was: it is lower now
                                     "+1 tap @Button#1\n"
                                     "+1 capture after-resize\n",
                                     error, "s");
    ASSERT_TRUE(script) << error;
    std::vector<std::pair<uint64_t, std::string>> captures;
    script->SetCaptureHandler([&](uint64_t frame, const std::string& name)
                              { captures.emplace_back(frame, name); });
    Run(*script);
    // Active from frame 4 on: the wait holds there and the lines after it count from it.
    EXPECT_EQ(m_Clicks, (std::vector<uint64_t>{5, 8}));
    EXPECT_EQ(Screen::Height(), 600);
    EXPECT_EQ(captures, (std::vector<std::pair<uint64_t, std::string>>{{9, "after-resize"}}));
    EXPECT_TRUE(script->Finished());
    EXPECT_FALSE(script->Failed());
    EXPECT_EQ(Time::FrameCount(), 10u) << "a script that waits ends one frame after its last line";
}

TEST_F(ScriptedScene, ADragRunsBetweenNamedObjects)
{
    Canvas& canvas = *Canvas::ActiveCanvases().front();
    MakeImage("Target", canvas.GetTransform(), 300, 0, 100, 100);
    std::string error;
    auto script = InputScript::Parse("1 wait active @Button\n+0 drag 0 @Button @Target 4\n", error, "s");
    ASSERT_TRUE(script) << error;
    script->Attach();
    std::vector<glm::vec2> path;
    // Run is not used because the events of each frame have to be collected. The drag presses at
    // frame 4 and moves at 5 to 8, lifting at 8, so twenty frames leave room to spare.
    for (int i = 0; i < 20; ++i)
    {
        if (Time::FrameCount() == 3)
            m_Button->GetSceneObject().SetActive(true);
        for (const auto& event : Delivered())
            if (event.PointerId == 0)
                path.push_back(event.Position);
    }
    ASSERT_EQ(path.size(), 6u) << "down, four moves, up";
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), glm::vec2(100, 225)); // the button's centre, from the bottom-left
    EXPECT_EQ(path.back(), glm::vec2(350, 50));   // the target's
}

TEST_F(ScriptedScene, WaitKeyTakesTheOutsideKeysOneEachAndFailsOnAKeyItDidNotExpect)
{
    // The window's keyboard, as a driver outside the app presses it.
    std::deque<InputScript::PressedKey> pressed;
    // Hands over one key per call and nullopt when none is left. It must be registered before
    // Parse, which refuses "wait key" without a source, and kept for the whole test, since the
    // registration ends with this object.
    const ServiceRegistration keySource = InputScript::SetKeySource(
        [&]() -> std::optional<InputScript::PressedKey>
        {
            if (pressed.empty())
                return std::nullopt;
            InputScript::PressedKey key = pressed.front();
            pressed.pop_front();
            return key;
        });

    std::string error;
    ASSERT_FALSE(InputScript::Parse("1 wait key hyper", error, "s"));
    EXPECT_EQ(error, "s:1: \"hyper\" is not a key to wait for");
    // The first wait takes the Tab of frame 3, so "tabbed" is captured at 4, where the second wait
    // begins. At frame 6 that one takes Tab and the next takes "a", which satisfies A, so
    // "lettered" is captured in the same frame. The sixth line then meets Escape at 9 and fails
    // long before its 20 frames are over.
    auto script = InputScript::Parse("1 wait key tab\n"
                                     "+1 capture tabbed\n"
                                     "+0 wait key tab\n"
                                     "+0 wait key A\n"
                                     "+0 capture lettered\n"
                                     "+0 wait key enter 20\n"
                                     "+1 capture never\n",
                                     error, "s");
    ASSERT_TRUE(script) << error;
    std::vector<std::pair<uint64_t, std::string>> captures;
    script->SetCaptureHandler([&](uint64_t frame, const std::string& name)
                              { captures.emplace_back(frame, name); });
    script->Attach();
    const std::map<uint64_t, std::vector<InputScript::PressedKey>> arrivals = {
        {3, {{Input::Key::Tab, ""}}},
        {6, {{Input::Key::Tab, ""}, {Input::Key::Character, "a"}}}, // one frame, two waits
        {9, {{Input::Key::Escape, ""}}},
    };
    for (int i = 0; i < 40 && !script->Failed(); ++i)
    {
        // The keys are queued before the frame that should see them, so the lookup uses the number
        // of the frame about to run.
        if (const auto it = arrivals.find(Time::FrameCount() + 1); it != arrivals.end())
            pressed.insert(pressed.end(), it->second.begin(), it->second.end());
        Frame();
    }
    EXPECT_EQ(captures, (std::vector<std::pair<uint64_t, std::string>>{{4, "tabbed"}, {6, "lettered"}}))
        << "each wait holds in the frame its key came, and takes only that one";
    EXPECT_EQ(script->Failure(), "s:6: \"wait key enter 20\": the key that came was escape");
    EXPECT_EQ(Time::FrameCount(), 9u);
}

// A condition answers while its registration lives: the newest live one for its name, and none
// once every registration has ended (a run that registered one and ended leaves nothing behind).
TEST_F(ScriptedScene, AConditionAnswersFromItsNewestLiveRegistration)
{
    bool outerHolds = false;
    std::string error;
    // Held in an optional so that the registration can be ended partway through the test with
    // reset.
    std::optional<ServiceRegistration> outer(
        InputScript::RegisterCondition("door", [&] { return outerHolds; }));
    std::optional<InputScript> script;
    {
        // The inner registration lives only while the script is parsed. That the script later
        // follows the outer one shows that the condition is looked up by name when it is asked,
        // and not bound in Parse.
        const ServiceRegistration inner = InputScript::RegisterCondition("door", [] { return false; });
        script = InputScript::Parse("1 wait door 30\n+0 capture open\n", error, "s");
        ASSERT_TRUE(script) << error;
    }
    std::vector<std::string> captures;
    script->SetCaptureHandler([&](uint64_t, const std::string& name) { captures.push_back(name); });
    script->Attach();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(captures.empty()) << "the outer one answers again, and it does not hold yet";
    outerHolds = true;
    Frame();
    Frame();
    EXPECT_EQ(captures, std::vector<std::string>{"open"});

    outer.reset();
    EXPECT_FALSE(InputScript::Parse("1 wait door", error, "s")) << "nobody answers \"door\" any more";
}

// Something draggable, which is what the wheel's made-up fingers are for.
class DragSurface final : public Component, public IDragMoveTarget
{
public:
    // Nothing to do on a move: having this target on the object is what makes the surface
    // draggable.
    void OnDragMove(PointerEvent&) override {}
};

TEST_F(ScriptedScene, WaitGestureHoldsOnceTheWheelsFingersHaveLiftedTakingOneGestureEach)
{
    MakeImage("Surface", Canvas::ActiveCanvases().front()->GetTransform(), 200, 0, 200, 300)
        .GetSceneObject()
        .AddComponent<DragSurface>();
    std::string error;
    // The wheel turns at pixel (300, 250), over the surface and clear of the button. Each wait
    // uses up one finished gesture, so the last one, with no wheel line before it, finds none left
    // and runs out.
    auto script = InputScript::Parse("1 wheel 300 250 2\n"
                                     "+0 wait gesture 40\n"
                                     "+0 capture lifted\n"
                                     "+1 wheel 300 250 1 shift\n"
                                     "+0 wait gesture 40\n"
                                     "+0 capture again\n"
                                     "+0 wait gesture 20\n",
                                     error, "s");
    ASSERT_TRUE(script) << error;
    std::vector<std::pair<uint64_t, bool>> captures; // frame, gesture still active
    script->SetCaptureHandler([&](uint64_t frame, const std::string&)
                              { captures.emplace_back(frame, Input::Instance().GestureActive()); });
    Run(*script);
    // The expected frames are derived from the engine's constant. The wheel turns at frame 1 and
    // the capture follows at Quiet + 3; the second wheel turns at Quiet + 4 and takes equally
    // long, ending Quiet + 3 after the first capture. Quiet must stay small enough for each wait's
    // 40 frames and for Run's limit of 100.
    constexpr uint64_t Quiet = Input::GestureQuietFrames;
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0], std::make_pair(Quiet + 3, false)) << "the fingers lift once the wheel rested";
    EXPECT_EQ(captures[1], std::make_pair(captures[0].first + Quiet + 3, false))
        << "the second gesture's own";
    EXPECT_EQ(script->Failure(), "s:7: \"wait gesture 20\" did not happen within 20 frames")
        << "no third gesture came";
}

TEST_F(ScriptedScene, APressAtANamedObjectFailsAtOnceWhenSomethingElseInFrontWouldTakeIt)
{
    m_Button->GetSceneObject().SetActive(true);
    Transform& canvas = Canvas::ActiveCanvases().front()->GetTransform();
    // The icon spans 80 to 120 by 205 to 245 on the screen, so it lies over the button's centre at
    // (100, 225). A press there lands on the button's own child, which must count as reaching the
    // button.
    MakeImage("Icon", m_Button->GetTransform(), 80, 55, 40, 40); // from the button's corner
    MakeImage("Label", m_Button->GetTransform(), 20, 10, 60, 20).ReceivesPointer = false;
    // Drawn after the button in its own canvas, over its centre, as a dialog's backdrop would be.
    SceneObject& badge = MakeImage("Badge", canvas, 50, 200, 100, 50).GetSceneObject();
    // A loading indicator's canvas in front of everything, and a decorative one that takes nothing.
    Canvas& indicator = MakeCanvas("Indicator", 10);
    MakeImage("Blocker", indicator.GetTransform(), 0, 0, 400, 300);
    Canvas& veil = MakeCanvas("Veil", 20);
    MakeImage("Tint", veil.GetTransform(), 0, 0, 400, 300).ReceivesPointer = false;

    // InFront lists the covers that are active in a case; an empty Failure means that the script
    // must run through. Pixel (100, 75) in the last case is the button's centre seen from the top.
    const struct
    {
        const char* Script;
        std::vector<SceneObject*> InFront;
        const char* Failure;
        size_t Clicks;
    } cases[] = {
        {"1 tap @Button\n",
         {&indicator.GetSceneObject()},
         "s:1: tap @Button landed on @Indicator/Blocker",
         0},
        {"1 down 0 @Button\n+1 up 0 @Button\n",
         {&indicator.GetSceneObject()},
         "s:1: down @Button landed on @Indicator/Blocker",
         0},
        {"1 tap @Button\n", {&badge}, "s:1: tap @Button landed on @Canvas/Badge", 0},
        {"1 tap @Button\n", {&veil.GetSceneObject()}, "", 1},
        {"1 tap @Button/Icon\n", {}, "", 1},
        {"1 tap @Label\n", {}, "", 1}, // only drawn: the button under it takes the press
        // A position names no object to reach: the blocker takes it, as the script asked.
        {"1 tap 100 75\n", {&indicator.GetSceneObject()}, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Script);
        // Every cover is switched on or off anew, so no case inherits those of the one before.
        for (SceneObject* object : {&indicator.GetSceneObject(), &badge, &veil.GetSceneObject()})
            object->SetActive(std::find(c.InFront.begin(), c.InFront.end(), object) != c.InFront.end());
        m_Clicks.clear();
        std::string error;
        auto script = InputScript::Parse(c.Script, error, "s");
        ASSERT_TRUE(script) << error;
        script->Attach();
        // Three frames are enough for the longest script here, which presses at frame 1 and
        // releases at 2.
        Frame(3);
        script->Detach();
        EXPECT_EQ(script->Failure(), c.Failure);
        EXPECT_EQ(m_Clicks.size(), c.Clicks);
    }
}

TEST_F(ScriptedScene, AWaitThatNeverHoldsOrAMissingObjectFailsTheRunNamingItsLine)
{
    // The cases share one scene and their order matters. The first runs past frame 3, which shows
    // the button, and it stays shown, so the wait in the third case can hold. A tap on an empty
    // position, as at (399, 299), is no failure; only the named object that cannot be found is,
    // and @Button#2 asks for a second button where there is one.
    const struct
    {
        const char* Script;
        const char* Failure;
    } cases[] = {
        {"2 wait scene Elsewhere 5\n+1 tap 1 1\n",
         "s:1: \"wait scene Elsewhere 5\" did not happen within 5 frames"},
        {"1 tap 399 299\n+1 tap @Nobody\n", "s:2: no active object @Nobody to point at"},
        {"1 wait active @Button\n+0 tap @Button#2\n", "s:2: no active object @Button#2 to point at"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        auto script = InputScript::Parse(c.Script, error, "s");
        ASSERT_TRUE(script) << error;
        script->Attach();
        // The loop watches Failed and not QuitRequested, because a failed script asks the engine
        // to quit and all the cases run on the same engine.
        for (int i = 0; i < 40 && !script->Failed(); ++i)
        {
            if (Time::FrameCount() == 3)
                m_Button->GetSceneObject().SetActive(true);
            Frame();
        }
        EXPECT_EQ(script->Failure(), c.Failure) << c.Script;
        script->Detach();
    }
    EXPECT_TRUE(m_Engine.QuitRequested()) << "a failed script stops the run";
    EXPECT_TRUE(m_Clicks.empty());
}
} // namespace
