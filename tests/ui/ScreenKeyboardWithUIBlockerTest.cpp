/*
 * Exercises a keyboard wrapper that shows a blocker object while text is edited and reports status
 * changes to its listeners. The fixture builds both under one canvas, and Listen appends each
 * report to m_Reports together with the blocker's state at that moment. The tests open the
 * keyboard, feed input or call Close, step frames, and then compare the whole recorded list, so a
 * missing, extra or misordered report fails. Input is queued and takes effect with a later frame,
 * so a Frame call has to stand between an action and the check of its result.
 */
#include "ui/ScreenKeyboardWithUIBlocker.h"

#include "UIFixture.h"

#include <string>
#include <vector>

using Status = ScreenKeyboardWithUIBlocker::Status;

namespace
{
class KeyboardWrapperTest : public ui_test::UIFixture
{
public:
    struct Report
    {
        Status Kind;
        std::string Text;
        bool BlockerShown; // while the listener ran
        // Lets EXPECT_EQ compare whole report lists, including their order and length.
        bool operator==(const Report&) const = default;
    };

    KeyboardWrapperTest()
    {
        platform::Canvas& canvas = MakeCanvas("Keyboard", 900);
        platform::SceneObject& root = canvas.GetSceneObject();
        // The root stays inactive until UIBlockImageObject is assigned, so the component is never
        // active without its blocker.
        root.SetActive(false);
        m_Block = &platform::SceneObject::Create("Block", &root.GetTransform());
        auto& rect = m_Block->AddComponent<platform::RectTransform>();
        // Anchors from 0 to 1 with a zero size delta stretch the blocker over the whole canvas, so
        // the tests' taps at (270, 600) on the 540 x 960 screen land on it.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        m_Block->AddComponent<platform::Image>();
        m_Keyboard = &root.AddComponent<ScreenKeyboardWithUIBlocker>();
        m_Keyboard->UIBlockImageObject = m_Block;
        root.SetActive(true);
    }

    ScreenKeyboardWithUIBlocker::CallbackId Listen()
    {
        // The blocker's state is sampled inside the callback because it may change once the
        // listeners have run; reading it after the frame would not show what a listener sees.
        return m_Keyboard->RegisterStatusChangeCallback(
            [this](Status status, const std::string& text) {
                m_Reports.push_back({status, text, m_Block->ActiveSelf()});
            });
    }

    platform::SceneObject* m_Block = nullptr;
    ScreenKeyboardWithUIBlocker* m_Keyboard = nullptr;
    std::vector<Report> m_Reports;
};

TEST_F(KeyboardWrapperTest, EachOpeningReportsVisibleThenOneFinishingStatus)
{
    struct Case
    {
        const char* Name;
        // A plain function pointer, so the lambdas in the table cannot capture; the fixture comes
        // in as the argument instead.
        void (*Finish)(KeyboardWrapperTest&);
        Status Expected;
    };
    const Case cases[] = {
        {"Enter confirms",
         [](KeyboardWrapperTest&) { platform::Input::Instance().KeyDown(platform::Input::Key::Enter); },
         Status::Done},
        {"Escape cancels",
         [](KeyboardWrapperTest&) { platform::Input::Instance().KeyDown(platform::Input::Key::Escape); },
         Status::Canceled},
        {"the window losing focus", [](KeyboardWrapperTest&) { platform::Input::Instance().FocusLost(); },
         Status::LostFocus},
        {"Close", [](KeyboardWrapperTest& t) { t.m_Keyboard->Close(); }, Status::LostFocus},
        {"a tap on the blocker",
         [](KeyboardWrapperTest& t)
         {
             t.Frame(30); // past the moment after the opening, in which a press is a double click's
             QueueTap({270.0f, 600.0f});
         },
         Status::LostFocus},
    };
    Listen();
    ASSERT_FALSE(m_Block->ActiveSelf()) << "hidden from creation";
    for (const Case& c : cases)
    {
        // Each case starts with an empty list, so the expected two reports are this case's alone.
        m_Reports.clear();
        m_Keyboard->Open("Hi", 24);
        EXPECT_TRUE(m_Block->ActiveSelf()) << c.Name;
        // Typed before the first frame, so the Visible report already carries "Hi" plus " there".
        platform::Input::Instance().TextInput(" there");
        Frame();
        Frame(); // no change, no report
        c.Finish(*this);
        Frame();
        const std::vector<Report> expected = {{Status::Visible, "Hi there", true},
                                              {c.Expected, "Hi there", true}};
        EXPECT_EQ(m_Reports, expected) << c.Name;
        EXPECT_FALSE(m_Block->ActiveSelf()) << c.Name << ": the blocker hides in the finishing frame";
        EXPECT_FALSE(m_Keyboard->IsOpen()) << c.Name;
        Frame();
        EXPECT_EQ(m_Reports.size(), 2u) << c.Name << ": nothing after the finishing status";
    }
}

TEST_F(KeyboardWrapperTest, TheSecondPressOfTheDoubleClickThatOpenedItDoesNotCloseIt)
{
    Listen();
    m_Keyboard->Open("Hi", 24);
    Frame();
    QueueTap({270.0f, 600.0f}); // a tenth of a second later, on the blocker
    // The tap arrives with the first of these frames; the other four give an unwanted close time
    // to show.
    Frame(5);
    EXPECT_TRUE(m_Keyboard->IsOpen());
    EXPECT_TRUE(m_Block->ActiveSelf());
    // Thirty frames of 1/60 s add half a second, which takes the next tap out of the double-click
    // period.
    Frame(30);
    QueueTap({270.0f, 600.0f});
    Frame();
    EXPECT_FALSE(m_Keyboard->IsOpen()) << "a later tap on the blocker still ends the editing";
}

TEST_F(KeyboardWrapperTest, ReplacedAndReopenedKeyboardsAnnounceThemselves)
{
    Listen();
    // Opened while open: the new one reports Visible, the replaced one is not reported at all.
    m_Keyboard->Open("one", 24);
    Frame();
    m_Keyboard->Open("two", 24);
    Frame();
    platform::Input::Instance().KeyDown(platform::Input::Key::Enter);
    Frame();
    std::vector<Report> expected = {
        {Status::Visible, "one", true}, {Status::Visible, "two", true}, {Status::Done, "two", true}};
    EXPECT_EQ(m_Reports, expected);
    EXPECT_FALSE(m_Block->ActiveSelf());

    // A listener that opens the keyboard again from its finishing status keeps the blocker up and
    // gets the new opening reported.
    m_Reports.clear();
    // Limits the listener to one reopening, so a further Canceled could not open the keyboard
    // without end.
    bool reopened = false;
    const auto id = m_Keyboard->RegisterStatusChangeCallback(
        [&](Status status, const std::string&)
        {
            if (status == Status::Canceled && !reopened)
            {
                reopened = true;
                m_Keyboard->Open("again", 24);
            }
        });
    m_Keyboard->Open("draft", 24);
    Frame();
    platform::Input::Instance().KeyDown(platform::Input::Key::Escape);
    Frame();
    EXPECT_TRUE(m_Block->ActiveSelf()) << "the reopened keyboard is being edited";
    EXPECT_TRUE(m_Keyboard->IsOpen());
    // Gives the reopened keyboard a frame of its own before Close, so that its Visible report
    // comes ahead of LostFocus.
    Frame();
    // The listener holds a reference to the local variable reopened, which ends with this test
    // while the keyboard lives on in the fixture, so it must be unregistered here.
    m_Keyboard->UnregisterStatusChangeCallback(id);
    m_Keyboard->Close();
    Frame();
    expected = {{Status::Visible, "draft", true},
                {Status::Canceled, "draft", true},
                {Status::Visible, "again", true},
                {Status::LostFocus, "again", true}};
    EXPECT_EQ(m_Reports, expected);
    EXPECT_FALSE(m_Block->ActiveSelf());
}

TEST_F(KeyboardWrapperTest, WithoutListenersTheEditingStillEnds)
{
    // Registering and then removing the recorder leaves no listener; the empty m_Reports at the
    // end shows that the removal worked.
    const auto id = Listen();
    m_Keyboard->UnregisterStatusChangeCallback(id);
    m_Keyboard->Close(); // idle: nothing happens
    m_Keyboard->Open("text", 24);
    Frame();
    EXPECT_TRUE(m_Block->ActiveSelf());
    platform::Input::Instance().KeyDown(platform::Input::Key::Enter);
    Frame();
    EXPECT_FALSE(m_Block->ActiveSelf());
    EXPECT_FALSE(m_Keyboard->IsOpen());
    EXPECT_TRUE(m_Reports.empty());
}
} // namespace
