#include "platform/ui/ScreenKeyboard.h"

#include "UITestScene.h"

#include <vector>

using namespace platform;
using Status = ScreenKeyboard::Status;

namespace
{
class Keyboard : public ui_test::UITestScene
{
};

TEST_F(Keyboard, StatusFollowsConfirmCancelAndFocus)
{
    struct Case
    {
        const char* Name;
        // A plain function pointer is enough, as no case captures anything. Most act through the
        // shared Input, and the last on the keyboard itself.
        void (*Finish)(ScreenKeyboard&);
        Status Expected;
    };
    const Case cases[] = {
        {"Enter confirms", [](ScreenKeyboard&) { Input::Instance().KeyDown(Input::Key::Enter); },
         Status::Done},
        {"Escape cancels", [](ScreenKeyboard&) { Input::Instance().KeyDown(Input::Key::Escape); },
         Status::Canceled},
        {"the window losing focus", [](ScreenKeyboard&) { Input::Instance().FocusLost(); },
         Status::LostFocus},
        {"made inactive", [](ScreenKeyboard& k) { k.SetActive(false); }, Status::LostFocus},
    };
    for (const Case& c : cases)
    {
        auto keyboard = ScreenKeyboard::Open("Hi", 24);
        EXPECT_EQ(keyboard->GetStatus(), Status::Visible) << c.Name;
        EXPECT_EQ(ScreenKeyboard::Current(), keyboard.get());
        In().TextInput(" there");
        // Posted text reaches the keyboard during the frame, so it has to run before the text is
        // compared and before the finishing action.
        Frame();
        EXPECT_EQ(keyboard->Text(), "Hi there") << c.Name;
        c.Finish(*keyboard);
        Frame();
        EXPECT_EQ(keyboard->GetStatus(), c.Expected) << c.Name;
        EXPECT_EQ(ScreenKeyboard::Current(), nullptr) << c.Name;
        // A finished keyboard keeps its text and takes no more input.
        In().TextInput("x");
        // Enter would confirm an open keyboard, so this shows that a status once reached, such as
        // Canceled, is not overwritten with Done.
        In().KeyDown(Input::Key::Enter);
        Frame();
        EXPECT_EQ(keyboard->Text(), "Hi there") << c.Name;
        EXPECT_EQ(keyboard->GetStatus(), c.Expected) << c.Name;
    }
}

TEST_F(Keyboard, OpeningAnotherKeyboardTakesTheFocus)
{
    auto first = ScreenKeyboard::Open("one");
    auto second = ScreenKeyboard::Open("two");
    // The focus moves inside Open itself, so the status can be read without a frame between.
    EXPECT_EQ(first->GetStatus(), Status::LostFocus);
    EXPECT_EQ(second->GetStatus(), Status::Visible);
    Frame();
    In().TextInput("!");
    Frame();
    EXPECT_EQ(first->Text(), "one");
    EXPECT_EQ(second->Text(), "two!");
}

TEST_F(Keyboard, LimitCountsUtf16UnitsAndNeverSplitsACharacter)
{
    struct Case
    {
        const char* Name;
        std::string Start;
        // Zero means no limit, which the length check below turns into the largest size_t.
        int Limit;
        std::string Typed;
        std::string Expected;
    };
    const Case cases[] = {
        {"plain text stops at the limit", "ab", 4, "cdef", "abcd"},
        {"no limit", "", 0, "a long piece of text", "a long piece of text"},
        {"kana are one unit each", "", 3, "ねこです", "ねこで"},
        {"an emoji is two units and fits", "ab", 4, "😀", "ab😀"},
        {"an emoji with one unit left is not cut", "abc", 4, "😀z", "abc"},
        {"a start text over the limit is cut at a character", "a😀b", 2, "", "a"},
        {"line breaks and tabs are not text", "", 0, "a\nb\tc", "abc"},
        {"invalid bytes become replacement characters", "", 0, "a\xff", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        auto keyboard = ScreenKeyboard::Open(c.Start, c.Limit);
        // With nothing typed, the expected text comes from Open alone: in "a😀b" with limit 2, the
        // emoji would bring the count to 3, so the text is cut after "a".
        if (!c.Typed.empty())
            keyboard->HandleText(c.Typed);
        // Typing stops at the first character that doesn't fit. After "abc" with limit 4 the emoji
        // needs two units, and the "z" behind it is dropped too, although one unit is still free.
        EXPECT_EQ(keyboard->Text(), c.Expected) << c.Name;
        EXPECT_LE(ScreenKeyboard::Utf16Length(keyboard->Text()), c.Limit > 0 ? size_t(c.Limit) : size_t(-1))
            << c.Name;
    }
    // Lowering the limit of an open keyboard cuts its text the same way.
    auto keyboard = ScreenKeyboard::Open("ab😀cd");
    // "ab" is two units and the emoji would make four, so the cut falls before it and leaves one
    // unit of the limit unused.
    keyboard->SetCharacterLimit(3);
    EXPECT_EQ(keyboard->Text(), "ab");
    EXPECT_EQ(ScreenKeyboard::Utf16Length("a😀"), 3u);
}

TEST_F(Keyboard, EditingKeysWorkOnWholeCharactersAndTheImeOwnsKeysWhileComposing)
{
    auto keyboard = ScreenKeyboard::Open("aé😀");
    // The emoji is four bytes in UTF-8 and one Backspace has to remove them all; a cut by bytes
    // would leave broken text.
    keyboard->HandleKey(Input::Key::Backspace);
    EXPECT_EQ(keyboard->Text(), "aé");
    // Steps over the two bytes of "é", so the "b" goes in between "a" and "é" and not inside a
    // character.
    keyboard->HandleKey(Input::Key::Left);
    keyboard->HandleText("b");
    EXPECT_EQ(keyboard->Text(), "abé");
    keyboard->HandleKey(Input::Key::Home);
    keyboard->HandleKey(Input::Key::Delete);
    EXPECT_EQ(keyboard->Text(), "bé");

    // While a composition is in progress Enter belongs to the IME; the committed text arrives as
    // text input and ends the composition.
    keyboard->HandleKey(Input::Key::End);
    keyboard->HandleComposition("ねこ", 2);
    keyboard->HandleKey(Input::Key::Enter);
    EXPECT_EQ(keyboard->GetStatus(), Status::Visible);
    EXPECT_EQ(keyboard->Composition(), "ねこ");
    keyboard->HandleText("猫");
    EXPECT_EQ(keyboard->Composition(), "");
    // The same key that was ignored during the composition confirms now that the composition is
    // empty.
    keyboard->HandleKey(Input::Key::Enter);
    EXPECT_EQ(keyboard->GetStatus(), Status::Done);
    EXPECT_EQ(keyboard->Text(), "bé猫");
}

TEST_F(Keyboard, PressesOnTheOverlayStayWithTheKeyboard)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    auto& button = MakeImage("behind", canvas.GetTransform(), 0, 0, 400, 300).GetSceneObject();
    struct Counter : RectComponent, IPressTarget
    {
        int Downs = 0;
        void OnPress(PointerEvent&) override { ++Downs; }
    };
    auto& counter = button.AddComponent<Counter>();
    auto keyboard = ScreenKeyboard::Open("x");
    EXPECT_TRUE(ScreenKeyboard::OverlayContains({200, 10}));
    EXPECT_FALSE(ScreenKeyboard::OverlayContains({200, 200}));
    In().PointerDown(0, {200, 10});
    In().PointerUp(0, {200, 10});
    In().PointerDown(1, {200, 200});
    In().PointerUp(1, {200, 200});
    Frame();
    EXPECT_EQ(counter.Downs, 1);
    keyboard->SetActive(false);
    EXPECT_FALSE(ScreenKeyboard::OverlayContains({200, 10}));
}
} // namespace
