// The app meets a second content release. A content root built with only release 1 is served by the
// test's content server; the app downloads it, dresses a character and saves it into slot 3. Then
// the same root is built forward to release 2 and the app starts again over the same cache and
// data: the download question is about the new bundles' bytes alone, only those bundles are asked
// for, the palettes star release 2's items (and no longer release 1's), and the saved character is
// there, unchanged, and loads. Pictures land in $PAPERDOLL_TEST_OUT/e2e/release-step/.

#include "E2ESupport.h"
#include "platform/assets/ContentCatalog.h"
#include "support/ContentServer.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using namespace e2e;
using platform::ContentCatalog;
using test::ContentServer;

namespace
{
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int BuildRelease(const fs::path& dir, int release)
{
    const std::string command =
        fmt::format("{} --content {} --resources {} --content-root {} --release {} >> {} 2>&1",
                    Quoted(CONTENT_BUILD_EXE), Quoted(PAPERDOLL_CONTENT_SOURCE), Quoted(dir / "resources"),
                    Quoted(dir / "root"), release, Quoted(dir / "content-build.log"));
    return std::system(command.c_str());
}

int RunApp(const fs::path& dir, const std::string& contentRoot, const fs::path& script,
           const std::string& log)
{
    const std::string command = fmt::format(
        "XDG_CACHE_HOME={} {} --headless --size 540x960 --out {} --data-dir {} --content-root '{}' "
        "--script {} >> {} 2>&1",
        Quoted(dir / "cache"), Quoted(PAPERDOLL_EXE), Quoted(dir), Quoted(dir / "data"), contentRoot,
        Quoted(script), Quoted(dir / log));
    return std::system(command.c_str());
}

// The byte count the title logged for its download question; -1 when it asked nothing.
long long AskedBytes(const fs::path& log)
{
    static const std::regex Asked(R"(title: (\d+) bytes of "Preload" to download)");
    std::smatch match;
    const std::string text = ReadText(log);
    return std::regex_search(text, match, Asked) ? std::stoll(match[1].str()) : -1;
}

std::map<std::string, std::uint64_t> Bundles(const fs::path& catalog)
{
    std::map<std::string, std::uint64_t> bundles;
    const ContentCatalog parsed = ContentCatalog::Parse(ReadText(catalog));
    for (const ContentCatalog::Bundle& bundle : parsed.Bundles())
        bundles[ContentCatalog::BundleFileName(bundle.Hash)] = bundle.Size;
    return bundles;
}

// What was saved: the characters and photos of the user data file (the rest of it, touched items and
// counts, changes with every run) and the thumbnails.
std::map<std::string, std::string> Saved(const fs::path& dir)
{
    const fs::path dump = dir / "userdata.json";
    const std::string command = fmt::format("{} dump {} > {}", Quoted(USERDATA_TOOL),
                                            Quoted(dir / "data" / "USERDATA"), Quoted(dump));
    if (std::system(command.c_str()) != 0)
        return {};
    const nlohmann::json userData = nlohmann::json::parse(ReadText(dump));
    std::map<std::string, std::string> saved;
    for (const char* field : {"Characters", "CharacterSlots", "Photos", "PhotoSlots"})
        saved[field] = userData.at(field).dump();
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        if (entry.path().filename().string().starts_with("THUMB_"))
            saved[entry.path().filename().string()] = ReadText(entry.path());
    return saved;
}

constexpr const char* ThroughTheTitle = "1 wait active @StartButton 600\n+1 tap @StartButton\n"
                                        "+0 wait active @DownloadConfirmDialog 1200\n+2 capture {0}-confirm\n"
                                        "+1 tap @DownloadConfirmDialog/Panel/Yes\n"
                                        "+0 wait active @AppAdDialog 1200\n+1 tap @AppAdDialog/Panel/No\n"
                                        "+0 wait inactive @AppAdDialog 60\n+0 wait ready 3000\n";

TEST(ReleaseStepE2E, ACachedFirstReleaseFetchesOnlyWhatTheSecondAddsAndKeepsTheSavedCharacter)
{
    const fs::path dir = OutDir("release-step");
    ASSERT_EQ(BuildRelease(dir, 1), 0) << "see " << dir / "content-build.log";
    const std::map<std::string, std::uint64_t> releaseOne = Bundles(dir / "root" / "catalog_1.json");
    ContentServer server(dir / "root");

    // Release 1: everything is new (its items are starred), a changed hair style is saved in slot 3.
    const fs::path first = dir / "release-1.script";
    std::ofstream(first)
        << fmt::format(ThroughTheTitle, "r1")
        << "+1 wait active @TutorialUI 60\n+1 tap @TutorialUI/Panel/No\n"
           "+0 wait inactive @TutorialUI 60\n"
           "+1 tap @ToolbarButton#2\n+1 wait active @DecorationButton#2\n"
           "+1 wait active @NewIcon 30\n+1 capture r1-hair\n"
           "+1 tap @DecorationButton#2\n+3 capture r1-changed\n"
           "+1 tap @DressControls/SaveButton\n+1 wait active @CharacterSlotWindow\n"
           "+1 wait inactive @LoadingIndicator\n+1 tap @Slot3/SaveButton\n"
           "+1 wait active @Slot3/Thumbnail\n+2 capture r1-saved\n"
           "+1 tap @CharacterSlotWindow/Header/CloseButton\n+1 wait inactive @LoadingIndicator\n"
           "+1 tap 50% 2%\n+1 wait inactive @ReviewDialog\n+1 quit\n";
    ASSERT_EQ(RunApp(dir, server.BaseUrl(), first, "release-1.log"), 0) << "see " << dir / "release-1.log";
    std::uint64_t releaseOneBytes = 0;
    for (const auto& [file, size] : releaseOne)
        releaseOneBytes += size;
    EXPECT_EQ(AskedBytes(dir / "release-1.log"), static_cast<long long>(releaseOneBytes));
    const std::map<std::string, std::string> saved = Saved(dir);
    ASSERT_GT(saved.size(), 4u) << "slot 3 was saved with its thumbnail";

    // The same root moves forward.
    ASSERT_EQ(BuildRelease(dir, 2), 0) << "see " << dir / "content-build.log";
    const std::map<std::string, std::uint64_t> releaseTwo = Bundles(dir / "root" / "catalog_1.json");
    std::uint64_t newBytes = 0;
    std::set<std::string> added;
    for (const auto& [file, size] : releaseTwo)
        if (!releaseOne.contains(file))
        {
            added.insert(file);
            newBytes += size;
        }
    ASSERT_FALSE(added.empty());
    ASSERT_LT(added.size(), releaseTwo.size()) << "release 2 keeps bundles of release 1";
    std::map<std::string, std::size_t> requestsBefore;
    for (const auto& [file, size] : releaseTwo)
        requestsBefore[file] = server.RequestCount(file);

    // Release 2: the hair styles are all of release 1, so none is starred any more; the eyes have new
    // ones. Then the saved character loads from slot 3.
    const fs::path second = dir / "release-2.script";
    std::ofstream(second)
        << fmt::format(ThroughTheTitle, "r2")
        << "+1 tap @ToolbarButton#2\n+1 wait active @DecorationButton#2\n"
           "+2 wait inactive @NewIcon 1\n+1 capture r2-hair\n"
           "+1 tap @ToolbarButton#4\n+1 wait active @DecorationButton#2\n"
           "+1 wait active @NewIcon 30\n+1 capture r2-eyes\n"
           "+1 tap @DressControls/SaveButton\n+1 wait active @CharacterSlotWindow\n"
           "+1 wait inactive @LoadingIndicator\n+0 wait active @Slot3/LoadButton\n"
           "+1 capture r2-slots\n+1 tap @Slot3/LoadButton\n+1 wait inactive @LoadingIndicator\n"
           "+3 capture r2-loaded\n+1 tap @CharacterSlotWindow/Header/CloseButton\n"
           "+1 wait inactive @CharacterSlotWindow 120\n+2 capture r2-dress\n+1 quit\n";
    ASSERT_EQ(RunApp(dir, server.BaseUrl(), second, "release-2.log"), 0) << "see " << dir / "release-2.log";
    EXPECT_EQ(AskedBytes(dir / "release-2.log"), static_cast<long long>(newBytes))
        << "the question is about the new bundles only";
    for (const auto& [file, size] : releaseTwo)
    {
        SCOPED_TRACE(file);
        EXPECT_EQ(server.RequestCount(file) - requestsBefore[file], added.contains(file) ? 1u : 0u);
    }
    const std::map<std::string, std::string> after = Saved(dir);
    for (const auto& [file, bytes] : saved)
    {
        ASSERT_TRUE(after.contains(file)) << file;
        EXPECT_TRUE(after.at(file) == bytes) << file << " changed";
    }
    fmt::print("release 1: {} bundles, {} bytes; step to release 2: {} of {} bundles, {} bytes\n",
               releaseOne.size(), releaseOneBytes, added.size(), releaseTwo.size(), newBytes);
}
} // namespace
