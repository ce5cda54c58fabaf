/*
 * Checks which string a localized text control shows and when that string is updated. The fixture
 * writes a small string table to a temporary directory and points the string service at it, so the
 * tests use real deliveries. A control has three sources: the raw text of the scene, the string
 * delivered for its reference, and an override that beats both. Deliveries reach it while it is
 * enabled, and the raw text is kept throughout.
 */
#include "ui/LocalizedText.h"

#include "UIFixture.h"
#include "platform/text/LocalizationService.h"

#include <filesystem>
#include <fstream>
#include <optional>

using namespace platform;

class LocalizedTextTest : public ui_test::UIFixture
{
public:
    void SetUp() override
    {
        // The process ID in the name keeps test processes running at the same time out of each
        // other's directory.
        m_Dir = std::filesystem::temp_directory_path() / ("paperdoll-loctext-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the service below reads it.
        std::ofstream(m_Dir / "T.en.json") << R"({"Short": "Hi", "Long": "A much longer delivered string",
            "Count": "{COUNT} saved"})";
        m_Strings.emplace(test::ScopedServices::Settings{.UserData = false, .Strings = m_Dir});
        ASSERT_TRUE(m_Strings->StringsReady());
    }
    void TearDown() override
    {
        // The services are released before the directory they read from is deleted.
        m_Strings.reset();
        std::filesystem::remove_all(m_Dir);
    }

    // Creates a control with the given placeholder. With active = false the object is switched off
    // before the component is added, so the control has never been enabled.
    LocalizedText& MakeText(const std::string& raw, bool active = true)
    {
        SceneObject& object = SceneObject::Create("Text");
        object.SetActive(active);
        object.AddComponent<RectTransform>();
        auto& text = object.AddComponent<LocalizedText>();
        // The qualified call reaches the base class's SetText. LocalizedText's own version would
        // treat the string as an entry name, as the Precedence test shows.
        text.platform::Text::SetText(raw);
        return text;
    }

    std::filesystem::path m_Dir;
    std::optional<test::ScopedServices> m_Strings;
};

TEST_F(LocalizedTextTest, Precedence)
{
    LocalizedText& text = MakeText("Placeholder");
    EXPECT_EQ(text.GetText(), "Placeholder") << "an empty reference shows the scene's text";

    text.SetStringReference(LocalizedString("T", "Short"));
    EXPECT_EQ(text.GetText(), "Hi");

    text.OverrideText("Typed by the user");
    EXPECT_EQ(text.GetText(), "Typed by the user");
    text.SetStringReference(LocalizedString("T", "Long"));
    EXPECT_EQ(text.GetText(), "Typed by the user") << "the override wins whatever the reference";
    // An empty override means no override, so the string of the reference set in the meantime
    // appears.
    text.OverrideText("");
    EXPECT_EQ(text.GetText(), "A much longer delivered string");

    text.SetText("Short");
    EXPECT_EQ(text.GetText(), "Hi") << "assigning text picks another entry of the table";
    EXPECT_EQ(text.StringReference().Table(), "T");
    EXPECT_EQ(text.RawText(), "Placeholder");

    text.MutableStringReference().SetEntry("Count");
    text.MutableStringReference().SetArgument("COUNT", 3);
    EXPECT_EQ(text.GetText(), "3 saved") << "a changed argument re-delivers";
}

// A control that was never enabled shows an empty string, not its placeholder, once it has a
// reference. After being disabled it ignores the new reference and still shows "Hi".
TEST_F(LocalizedTextTest, AttachmentFollowsEnablement)
{
    LocalizedText& text = MakeText("Placeholder", false);
    text.SetStringReference(LocalizedString("T", "Short"));
    EXPECT_FALSE(text.IsAttached());
    EXPECT_EQ(text.GetText(), "") << "nothing delivered yet";
    text.GetSceneObject().SetActive(true);
    EXPECT_TRUE(text.IsAttached());
    EXPECT_EQ(text.GetText(), "Hi");

    text.GetSceneObject().SetActive(false);
    EXPECT_FALSE(text.IsAttached());
    text.SetStringReference(LocalizedString("T", "Long"));
    EXPECT_EQ(text.GetText(), "Hi") << "a disabled control keeps its last delivered string";
}

TEST_F(LocalizedTextTest, LayoutMeasuresTheDeliveredStringAndKeepsThePlaceholder)
{
    LocalizedText& text = MakeText("Placeholder that is far longer than the delivered one");
    text.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    Text& plain = SceneObject::Create("Plain").AddComponent<Text>();
    plain.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    plain.SetText("Hi");

    text.SetStringReference(LocalizedString("T", "Short"));
    // The plain control holds the same "Hi", so equal widths prove that layout measures the
    // delivered string and not the much longer placeholder.
    EXPECT_FLOAT_EQ(text.NaturalWidth(), plain.NaturalWidth());
    EXPECT_GT(text.NaturalHeight(), 0.0f);
    EXPECT_EQ(text.RawText(), "Placeholder that is far longer than the delivered one");
}
