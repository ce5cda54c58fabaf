/*
 * Shares a picture by saving it as a new PNG in the share folder, with the title and text stored
 * inside the file. The fixture points the share folder at a temporary "out" folder through a
 * registration, and one test releases it to try the normal lookup. The tests then examine the
 * files on disk: their names, their content, which of them may be opened, and which leftovers a
 * later share clears away.
 */
#include "platform/device/Share.h"

#include "platform/device/UrlOpener.h"
#include "platform/render/PngCodec.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class ShareTest : public ::testing::Test
{
protected:
    // The process id keeps test runs that happen at the same time out of each other's folder.
    fs::path m_Dir = fs::temp_directory_path() / ("paperdoll-share-test-" + std::to_string(::getpid()));
    // The override lasts as long as this registration, so it is a member and not a local of the
    // constructor.
    platform::ServiceRegistration m_ShareFolder;
    ShareTest()
    {
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "out");
        m_ShareFolder = platform::OverrideShareFolder(m_Dir / "out");
    }
    ~ShareTest() override { fs::remove_all(m_Dir); }
    static std::vector<uint8_t> TinyPng()
    {
        // Two by two pixels of three bytes each, which makes the row length of 6 passed below. The
        // first pixel is red, and its 255 is looked for after decoding.
        const uint8_t rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
        return platform::png::Encode(rgb, 6, 2, 2, 3);
    }
    static std::vector<uint8_t> Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Lists hidden files too, so a temporary file left behind would show up in the counts. Sorting
    // makes up for the undefined directory order.
    std::vector<fs::path> Files()
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_Dir / "out"))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Runs with PATH and HOME replaced, restoring both.
class ScopedEnvironment
{
public:
    // The old values are copied in the initialiser list, before setenv replaces them; a pointer
    // from getenv may not stay valid after that.
    ScopedEnvironment(const std::string& path, const std::string& home)
        : m_Path(std::getenv("PATH") ? std::getenv("PATH") : ""),
          m_Home(std::getenv("HOME") ? std::getenv("HOME") : "")
    {
        ::setenv("PATH", path.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        ::setenv("PATH", m_Path.c_str(), 1);
        ::setenv("HOME", m_Home.c_str(), 1);
    }

private:
    std::string m_Path, m_Home;
};
} // namespace

TEST_F(ShareTest, TheImageGetsANewTimeStampedFileWithItsTitleAndTextInside)
{
    platform::ShareContent content;
    content.Text = "My outfit ♡ #paperdoll";
    content.Title = content.Subject = "My outfit ♡ #paperdoll";
    content.Png = TinyPng();
    // The same content is shared twice in a row, normally within one second, so the time stamp
    // alone would give both files the same name.
    const platform::ShareResult first = platform::Share(content);
    const platform::ShareResult second = platform::Share(content);
    ASSERT_TRUE(first.Shared) << first.Error;
    ASSERT_TRUE(second.Shared) << second.Error;
    EXPECT_NE(first.Path, second.Path) << "a second share in the same second keeps the first";
    EXPECT_EQ(first.Path.parent_path(), m_Dir / "out");
    // Eight digits for the date, six for the time, and an optional counter for names already
    // taken.
    EXPECT_TRUE(
        std::regex_match(first.Path.filename().string(), std::regex(R"(Image-\d{8}-\d{6}(-\d+)?\.png)")))
        << first.Path;
    EXPECT_EQ(Files().size(), 2u) << "no temporary file is left";

    platform::png::Image image;
    ASSERT_TRUE(platform::png::Decode(Slurp(first.Path), image)) << "the chunks keep the file valid";
    EXPECT_EQ(image.Width, 2);
    EXPECT_EQ(image.Rgba[0], 255);
    // Title and description come first, in that order. The third text is not examined, but it is
    // counted again below.
    ASSERT_EQ(image.Texts.size(), 3u);
    EXPECT_EQ(image.Texts[0].Key, "Title");
    EXPECT_EQ(image.Texts[0].Value, content.Title);
    EXPECT_EQ(image.Texts[1].Key, "Description");
    EXPECT_EQ(image.Texts[1].Value, content.Text);

    // With both texts empty their entries are left out, so the count falls from three to one.
    content.Text = content.Title = "";
    const platform::ShareResult plain = platform::Share(content);
    ASSERT_TRUE(plain.Shared);
    ASSERT_TRUE(platform::png::Decode(Slurp(plain.Path), image));
    EXPECT_EQ(image.Texts.size(), 1u) << "no empty title or description";

    // Three bytes that are no PNG: the share fails with a message and writes nothing, so the count
    // stays at the three files made before.
    content.Png = {1, 2, 3};
    const platform::ShareResult broken = platform::Share(content);
    EXPECT_FALSE(broken.Shared);
    EXPECT_FALSE(broken.Error.empty());
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(ShareTest, FileNamesKeepTheAttachmentsNameAndStayInTheFolder)
{
    std::tm moment{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    moment.tm_year = 2026 - 1900;
    moment.tm_mon = 11;
    moment.tm_mday = 25;
    moment.tm_hour = 15;
    moment.tm_min = 2;
    moment.tm_sec = 7;
    // Lets mktime find out whether daylight saving applies. The moment is local time, and the
    // expected names hold the same hour, so the test does not depend on the time zone.
    moment.tm_isdst = -1;
    const std::time_t time = std::mktime(&moment);
    struct Case
    {
        const char* Name;
        int Attempt;
        const char* Expected;
    };
    // The first attempt gets no counter and the third ends in "-3" before the extension. Folders
    // in the name are dropped, so "../../etc/x.png" becomes "x"; a name that is hidden or empty
    // falls back to "Image".
    for (const Case& c :
         {Case{"Image.png", 1, "Image-20261225-150207.png"},
          Case{"Image.png", 3, "Image-20261225-150207-3.png"},
          Case{"../../etc/x.png", 1, "x-20261225-150207.png"},
          Case{".hidden", 1, "Image-20261225-150207.png"}, Case{"", 1, "Image-20261225-150207.png"}})
        EXPECT_EQ(platform::SharedFileName(c.Name, time, c.Attempt), c.Expected) << c.Name;
}

TEST_F(ShareTest, TheDefaultFolderIsThePicturesFolderAskedThroughArgv)
{
    // Ends the fixture's override, so that ShareFolder() does its normal lookup.
    m_ShareFolder.Release();
    const fs::path bin = m_Dir / "bin", home = m_Dir / "home";
    fs::create_directories(bin);
    fs::create_directories(home);
    // A shell that expanded this name would run the command in it and create "pwned"; the end of
    // the test looks for that file.
    const fs::path odd = m_Dir / "My $(touch pwned) Pictures";
    auto helper = [&](const std::string& prints)
    {
        std::ofstream(bin / "xdg-user-dir")
            << "#!/bin/sh\n[ \"$1\" = PICTURES ] || exit 1\nprintf '%s\\n' '" << prints << "'\n";
        // The script must be executable to be found and run through PATH.
        fs::permissions(bin / "xdg-user-dir", fs::perms::owner_all);
    };
    struct Case
    {
        const char* What;
        std::string Prints; // empty: no helper on PATH
        fs::path Expected;
    };
    // When the answer is the home folder itself, pictures must not land directly in it, so
    // "Pictures" is added, just as when there is no answer.
    for (const Case& c :
         {Case{"the helper's answer, taken literally", odd.string(), odd / "Paperdoll"},
          Case{"the helper answers the home folder", home.string(), home / "Pictures" / "Paperdoll"},
          Case{"no helper", "", home / "Pictures" / "Paperdoll"}})
    {
        SCOPED_TRACE(c.What);
        // Clears the script of the case before; removing a file that is not there is no error.
        fs::remove(bin / "xdg-user-dir");
        if (!c.Prints.empty())
            helper(c.Prints);
        // The test's folder comes first in PATH, so its script wins over an installed helper of
        // the same name.
        ScopedEnvironment environment(bin.string() + ":/usr/bin:/bin", home.string());
        EXPECT_EQ(platform::ShareFolder(), c.Expected);
        // Asking for the folder has also created it.
        EXPECT_TRUE(fs::is_directory(c.Expected));
    }
    // A relative path, so this looks in the working directory, where a command run by a shell
    // would have left the file.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(m_Dir / "pwned"));
}

TEST_F(ShareTest, OnlyFilesInsideTheShareFolderAreOpened)
{
    std::vector<std::string> opened;
    // Records what would be opened instead of starting anything; its true is passed on as success.
    const platform::ServiceRegistration urlHandler = platform::RegisterUrlHandler(
        [&](const std::string& what)
        {
            opened.push_back(what);
            return true;
        });
    platform::ShareContent content;
    content.Png = TinyPng();
    const fs::path shared = platform::Share(content).Path;
    std::ofstream(m_Dir / "outside.png") << "x";
    // The link lies inside the share folder but leads out of it, so its location alone must not be
    // enough to open it.
    fs::create_symlink(m_Dir / "outside.png", m_Dir / "out" / "link.png");
    fs::create_directories(m_Dir / "out" / "sub");
    std::ofstream(m_Dir / "out" / "sub" / "deeper.png") << "x";
    struct Case
    {
        fs::path Path;
        bool Opens;
    };
    // The second path takes a detour through "sub" but ends at the shared file, so it opens. A
    // folder, a file one level deeper and a missing file are refused although their paths start
    // with the share folder.
    for (const Case& c :
         {Case{shared, true}, Case{m_Dir / "out" / "sub" / ".." / shared.filename(), true},
          Case{m_Dir / "outside.png", false}, Case{m_Dir / "out" / "link.png", false},
          Case{m_Dir / "out" / "sub", false}, Case{m_Dir / "out" / "sub" / "deeper.png", false},
          Case{m_Dir / "out" / "missing.png", false}})
        EXPECT_EQ(platform::OpenSharedFile(c.Path), c.Opens) << c.Path;
    // Both successful calls hand over the same plain path, so the detour was resolved before the
    // handler saw it. The refused ones did not reach it.
    EXPECT_EQ(opened, (std::vector<std::string>{shared.string(), shared.string()}));
}

TEST_F(ShareTest, TemporariesLeftByAKilledShareGoAndNothingElseDoes)
{
    // The child ends at once and is waited for, which yields the id of a process that no longer
    // exists. Until it is waited for, it would still hold its id.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path out = m_Dir / "out";
    std::ofstream(m_Dir / "victim.png") << "keep me";
    struct Case
    {
        std::string Name;
        bool Link;
        bool Old; // written long before this run
        bool Stays;
    };
    // The test's own id stands for a writer that is certainly still running.
    const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
    // With a process id in the name, the writer decides: a dead one's file goes, a live one's
    // stays. Without an id, age decides. Links and names that do not follow the picture pattern
    // stay in either case.
    const Case cases[] = {
        {".Image-20260101-101010.png." + dead + "-0.tmp", false, false, false}, // its writer is gone
        {".Image-20260101-101011.png." + live + "-7.tmp", false, false, true},  // a share in progress
        {".Image-20260101-101012.png." + dead + "-1.tmp", true, false, true},   // a link: never touched
        {".Image-20260101-101013.png.tmp", false, true, false},                 // an earlier version's
        {".Image-20260101-101014.png.tmp", false, false, true},                 // ... maybe still writing
        {"holiday.tmp", false, true, true},                                     // the user's own
        {".notes." + dead + "-0.tmp", false, false, true},                      // not a picture's
    };
    for (const Case& c : cases)
    {
        if (c.Link)
            fs::create_symlink(m_Dir / "victim.png", out / c.Name);
        else
            std::ofstream(out / c.Name) << "partial";
        // Two hours back must count as old, while the files just written must not.
        if (c.Old)
            fs::last_write_time(out / c.Name, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }

    platform::ShareContent content;
    content.Png = TinyPng();
    // The cleaning is not called directly: it happens as part of this share.
    ASSERT_TRUE(platform::Share(content).Shared);
    // symlink_status looks at the entry itself, so the link counts as present whatever its target
    // is.
    for (const Case& c : cases)
        EXPECT_EQ(fs::symlink_status(out / c.Name).type() != fs::file_type::not_found, c.Stays) << c.Name;
    // All seven bytes of "keep me" are left, so nothing was written or emptied through the link.
    EXPECT_EQ(Slurp(m_Dir / "victim.png").size(), 7u);
}
