// The recent colours file: eight kept, most recent first, rewritten whole, and any file that is not
// one of ours ignored without losing the next pick.

#include "screens/RecentColors.h"

#include "../data/DataTestSupport.h"
#include "character/CustomColor.h"

#include <fstream>

namespace
{
std::string Colour(int i)
{
    return character::FormatHex({static_cast<std::uint8_t>(i), 0x20, 0x30});
}

void WriteFile(const std::filesystem::path& path, const ByteVector& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

TEST(RecentColors, KeepsTheLastEightMostRecentFirstAcrossRuns)
{
    ScratchDirectory dir;
    const auto path = dir.Path() / "RECENTCOLORS";
    {
        RecentColors recent(path);
        recent.Load(); // no file yet: empty
        EXPECT_TRUE(recent.Colors().empty());
        for (int i = 1; i <= 10; ++i)
            ASSERT_TRUE(recent.Add(Colour(i)));
        ASSERT_TRUE(recent.Add(Colour(5))); // picked again: moves to the front, no copy
        ASSERT_TRUE(recent.Add("#0a2030")); // same as Colour(10) but for the case
        EXPECT_FALSE(recent.Add("Brown")) << "table IDs are not recent colours";
    }
    RecentColors reopened(path);
    reopened.Load();
    const std::vector<std::string> expected = {Colour(10), Colour(5), Colour(9), Colour(8),
                                               Colour(7),  Colour(6), Colour(4), Colour(3)};
    EXPECT_EQ(reopened.Colors(), expected);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"RECENTCOLORS"}) << "no temporary left behind";
}

TEST(RecentColors, ADamagedFileIsIgnoredAndReplacedByTheNextPick)
{
    const std::string good = "#112233";
    const struct
    {
        const char* what;
        ByteVector bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", Bytes().I32(1).I32(2).Str(good).Data()},
        {"unknown version", Bytes().I32(2).I32(1).Str(good).Data()},
        {"too many",
         [&]
         {
             Bytes b;
             b.I32(1).I32(9);
             for (int i = 0; i < 9; ++i)
                 b.Str(Colour(i));
             return b.Data();
         }()},
        {"negative count", Bytes().I32(1).I32(-1).Data()},
        {"not a colour", Bytes().I32(1).I32(2).Str(good).Str("Brown").Data()},
        {"huge length prefix", Bytes().I32(1).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).Data()},
        {"oversized", ByteVector(4096, 0x01)},
    };
    for (const auto& c : cases)
    {
        ScratchDirectory dir;
        const auto path = dir.Path() / "RECENTCOLORS";
        WriteFile(path, c.bytes);
        RecentColors recent(path);
        recent.Load();
        EXPECT_TRUE(recent.Colors().empty()) << c.what;
        ASSERT_TRUE(recent.Add(good)) << c.what;
        RecentColors reopened(path);
        reopened.Load();
        EXPECT_EQ(reopened.Colors(), std::vector<std::string>{good}) << c.what;
    }

    // Something that is not a file at all: ignored, and a pick is kept for the run.
    ScratchDirectory dir;
    std::filesystem::create_directories(dir.Path() / "RECENTCOLORS" / "inside");
    RecentColors recent(dir.Path() / "RECENTCOLORS");
    recent.Load();
    EXPECT_TRUE(recent.Colors().empty());
    EXPECT_FALSE(recent.Add(good)) << "the write fails";
    EXPECT_EQ(recent.Colors(), std::vector<std::string>{good});
}
