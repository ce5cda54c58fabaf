/*
 * Checks how the system locale is derived from the environment, how table text is parsed and
 * filled in, and how the localization service picks a locale, falls back and notifies its
 * references. The environment variables, the log sink and the service behind Current() outlive a
 * single test, so a scope object restores the first and the fixture resets the other two. Service
 * tests write small JSON tables or point at the built ones, start the asynchronous load and pump
 * frames until it finishes; only then do they look up text. Captured log output shows what was
 * reported, and how often.
 */
#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/text/Locale.h"
#include "platform/text/LocalizationService.h"
#include "platform/text/LocalizedString.h"
#include "support/FramePump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

namespace
{
namespace fs = std::filesystem;
using platform::LocalizationService;
using platform::LocalizedString;

// Sets the three locale variables for one scope and restores them afterwards.
class LocaleEnvironment
{
public:
    // A null argument unsets the variable, while "" sets it to an empty value; the precedence
    // cases need both. Scopes may nest, because destructors run in reverse order and each one puts
    // back what it found.
    LocaleEnvironment(const char* all, const char* messages, const char* lang)
    {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~LocaleEnvironment()
    {
        for (auto& [name, value] : m_Saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // Copies the old value before setenv runs, since the pointer from getenv may not survive
        // the change. nullopt records that the variable was unset, so the destructor can tell that
        // from an empty one.
        m_Saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

TEST(LocaleTest, SystemLocaleFollowsPosixPrecedenceAndReducesToTheLanguage)
{
    struct Case
    {
        const char* All;
        const char* Messages;
        const char* Lang;
        const char* Expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", "fr"},
        {"de_DE@euro", "fr_FR", "ja_JP", "de"},
        {"", "", "ja_JP", "ja"}, // empty values do not count
        {"C", nullptr, "ja_JP", "en"},
        {"C.UTF-8", nullptr, nullptr, "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "../../etc", "en"}, // becomes part of file names: refused
    };
    for (const Case& c : cases)
    {
        // Built inside the loop, so each case's variables are restored before the next case sets
        // its own.
        LocaleEnvironment env(c.All, c.Messages, c.Lang);
        EXPECT_EQ(platform::SystemLocale(), c.Expected)
            << (c.All ? c.All : "-") << " " << (c.Messages ? c.Messages : "-") << " "
            << (c.Lang ? c.Lang : "-");
    }
    // Case and the hyphen separator are handled too: "PT-br" is cut at the hyphen and lowercased
    // to "pt".
    EXPECT_EQ(platform::NormalizeLocale("PT-br"), "pt");
}

TEST(StringTableTest, NamedArgumentsIntegersStringsBracesAndGaps)
{
    struct Case
    {
        const char* Text;
        const char* Expected;
        const char* Missing;
    };
    const platform::StringTable::Arguments arguments{{"COUNT", std::int64_t(-12)},
                                                     {"DOWNLOAD_SIZE_FORMAT", std::string("1.5 MB")}};
    // Doubled braces collapse to single ones and shield the name, so COUNT stays literal although
    // it has a value. A name without an argument keeps its braces and is reported as missing; an
    // unclosed brace is copied through and not reported.
    const Case cases[] = {
        {"Download size: {DOWNLOAD_SIZE_FORMAT}", "Download size: 1.5 MB", ""},
        {"{COUNT} saved, {COUNT} left", "-12 saved, -12 left", ""},
        {"{{COUNT}} is literal", "{COUNT} is literal", ""},
        {"{NAME} is not given", "{NAME} is not given", "NAME"},
        {"unclosed {COUNT", "unclosed {COUNT", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        std::string missing;
        EXPECT_EQ(platform::StringTable::Format(c.Text, arguments, &missing), c.Expected) << c.Text;
        EXPECT_EQ(missing, c.Missing) << c.Text;
    }
    // Both kinds of bad table throw: text that is not JSON, and valid JSON whose entry is a number
    // instead of a string.
    EXPECT_THROW(platform::StringTable::Parse("UI", "en", "not json"), platform::StringTable::FormatError);
    EXPECT_THROW(platform::StringTable::Parse("UI", "en", R"({"A": 3})"), platform::StringTable::FormatError);
}

// Gives each test its own table directory, a service reset before and after, and a log captured in
// memory.
class LocalizationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = fs::path(std::getenv("PAPERDOLL_TEST_OUT") ? std::getenv("PAPERDOLL_TEST_OUT") : "/tmp") /
                "localisation" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left, so stale tables cannot show up among
        // the available locales.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        Write("UI.en.json",
              R"({"Hello": "Hello {NAME}", "Count": "{COUNT} saved", "OnlyEnglish": "English only"})");
        // Leaves out OnlyEnglish on purpose, so looking it up in Japanese has to fall back to the
        // English table.
        Write("UI.ja.json", R"({"Hello": "こんにちは {NAME}", "Count": "{COUNT}件"})");
        Write("Broken.en.json", "{ not json");
        // Installed before any test starts loading, so that complaints about Broken.en.json land
        // in m_Log.
        platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_Log));
        Service().Reset();
    }
    void TearDown() override
    {
        Service().Reset();
        // The sink holds a reference to m_Log, a member of this fixture, so it has to be detached
        // before the fixture is destroyed.
        platform::SetLogSink(nullptr);
    }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test starts loading.
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_Dir / name) << text; }
    static LocalizationService& Service() { return LocalizationService::Current(); }
    void Initialize()
    {
        auto operation = Service().Initialize(m_Dir);
        // Loading completes only while frames are pumped. A failed ASSERT here leaves this helper,
        // not the test that called it.
        ASSERT_TRUE(test::PumpUntil([&] { return operation->IsDone(); }));
    }
    size_t LogCount(const std::string& needle) const
    {
        const std::string text = m_Log.str();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

    fs::path m_Dir;
    std::ostringstream m_Log;
};

TEST_F(LocalizationServiceTest, OverrideThenSystemThenEnglish)
{
    // Must come before Initialize() so that the Japanese system locale is in place when the
    // service chooses.
    LocaleEnvironment env(nullptr, nullptr, "ja_JP.UTF-8");
    Initialize();
    EXPECT_EQ(Service().SelectedLocale(), "ja");
    EXPECT_EQ(Service().AvailableLocales(), (std::vector<std::string>{"en", "ja"}));
    Service().SetLocale("en");
    EXPECT_EQ(Service().SelectedLocale(), "en");
    Service().SetLocale("ko"); // no tables: English, not the system's Japanese
    EXPECT_EQ(Service().SelectedLocale(), "en");
    // An empty name drops the override, so the choice goes back to the system locale, still
    // Japanese here.
    Service().SetLocale("");
    EXPECT_EQ(Service().SelectedLocale(), "ja");
    // Nested over the first scope. Clearing the override again makes the service see the new
    // environment; "fr" has no tables, so English is chosen.
    LocaleEnvironment french(nullptr, nullptr, "fr_FR");
    Service().SetLocale("");
    EXPECT_EQ(Service().SelectedLocale(), "en");
    EXPECT_EQ(LogCount("Broken.en"), 1u) << "a broken table is reported; the others still load";
}

TEST_F(LocalizationServiceTest, ReferencesGetTheirTextWhenReadyOnRefreshArgumentsAndLocaleChange)
{
    LocaleEnvironment env(nullptr, nullptr, "en_GB");
    LocalizedString hello("UI", "Hello");
    hello.SetArgument("NAME", "Mio");
    std::vector<std::string> delivered;
    hello.Subscribe([&](const std::string& text) { delivered.push_back(text); });

    // Subscribed before the tables are read: the text arrives when they are.
    auto operation = Service().Initialize(m_Dir);
    // Nothing has been pumped yet, so Initialize() must not have delivered text from within the
    // call.
    EXPECT_TRUE(delivered.empty());
    ASSERT_TRUE(test::PumpUntil([&] { return operation->IsDone(); }));
    EXPECT_EQ(delivered, std::vector<std::string>{"Hello Mio"});

    hello.SetArgument("NAME", "Mio"); // unchanged: nothing new
    hello.SetArgument("NAME", "Ren");
    hello.RefreshString();
    Service().SetLocale("ja");
    Service().SetLocale("ja"); // unchanged: nothing new
    // Four deliveries in order: the load, the change to Ren, the explicit refresh, which repeats
    // the text even though it is the same, and the switch to Japanese. The two calls marked
    // unchanged add none.
    EXPECT_EQ(delivered, (std::vector<std::string>{"Hello Mio", "Hello Ren", "Hello Ren", "こんにちは Ren"}));

    // A copy carries table, entry and arguments, not the handlers; an unsubscribed handler hears nothing.
    LocalizedString copy = hello;
    EXPECT_FALSE(copy.HasSubscribers());
    EXPECT_EQ(copy.GetLocalizedString(), "こんにちは Ren");
    std::vector<std::string> second;
    const auto id = copy.Subscribe([&](const std::string& text) { second.push_back(text); });
    EXPECT_EQ(second, std::vector<std::string>{"こんにちは Ren"}) << "delivered at once when ready";
    copy.Unsubscribe(id);
    copy.SetEntry("Count");
    copy.SetArgument("COUNT", 3);
    // Still one: the entry and argument changes came after Unsubscribe, so the handler kept only
    // its first delivery. The direct lookup below does see both changes.
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(copy.GetLocalizedString(), "3件");

    // An empty reference gets nothing at all.
    LocalizedString empty;
    bool called = false;
    empty.Subscribe([&](const std::string&) { called = true; });
    empty.RefreshString();
    EXPECT_FALSE(called);
}

TEST_F(LocalizationServiceTest, MissingEntriesLogOnceAndShowEnglishOrTheEntryName)
{
    Initialize();
    // The explicit override makes the result independent of the locale of the machine running the
    // test.
    Service().SetLocale("ja");
    struct Case
    {
        const char* Table;
        const char* Entry;
        const char* Expected;
    };
    const Case cases[] = {
        {"UI", "OnlyEnglish", "English only"}, // missing in Japanese: English
        {"UI", "Nowhere", "Nowhere"},          // missing everywhere: the entry name
        {"NoTable", "Title", "Title"},
    };
    // The second round repeats every miss; the counts below stay at one only if a miss already
    // reported is not logged again.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(Service().GetString(c.Table, c.Entry), c.Expected) << c.Entry;
    EXPECT_EQ(LogCount("has no entry 'OnlyEnglish' for locale 'ja'"), 1u) << m_Log.str();
    EXPECT_EQ(LogCount("has no entry 'Nowhere'"), 1u);
    EXPECT_EQ(LogCount("no entry 'Title'"), 1u);
}

TEST_F(LocalizationServiceTest, TheBuiltStringTablesLoad)
{
    const fs::path built = fs::path(PAPERDOLL_BUILT_RESOURCES) / "strings";
    // Calls the service directly because the fixture's Initialize() loads from m_Dir, not from the
    // built tables.
    auto operation = Service().Initialize(built);
    ASSERT_TRUE(test::PumpUntil([&] { return operation->IsDone(); }));
    Service().SetLocale("en");
    LocalizedString size("UI", "DownloadSize");
    size.SetArgument("DOWNLOAD_SIZE_FORMAT", "0.01 MB");
    EXPECT_EQ(size.GetLocalizedString(), "Download size: 0.01 MB");
    Service().SetLocale("ja");
    // Checks only that the argument appears and that the sentence differs from the English one, so
    // the Japanese wording can change without breaking the test.
    EXPECT_NE(size.GetLocalizedString().find("0.01 MB"), std::string::npos);
    EXPECT_NE(size.GetLocalizedString(), "Download size: 0.01 MB");
    EXPECT_EQ(Service().FontFamily(), "Noto Sans CJK JP");
    Service().SetLocale("ko"); // no tables: English and its family
    EXPECT_EQ(Service().FontFamily(), "Noto Sans");
}
} // namespace
