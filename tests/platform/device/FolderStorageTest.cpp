// Cleaning an own folder never reaches through a link: the listing says what each entry is without
// following it, removing a link leaves what it points to, a directory is emptied without descending
// through a link inside it, and a link in place of the folder itself is refused or followed as the
// caller says.
#include "platform/device/FolderStorage.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using Kind = platform::FolderEntry::Kind;
using AtLink = platform::StorageFolder::AtLink;

// Each test starts with two folders. "own" is the one to be cleaned and holds a file of five
// bytes, a link and a subfolder with a file and another link; "elsewhere" is the target of both
// links, and its keep.txt must survive.
class FolderStorageTest : public ::testing::Test
{
protected:
    FolderStorageTest()
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        m_Dir = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / "folder-storage" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "own");
        fs::create_directories(m_Dir / "elsewhere");
        std::ofstream(m_Dir / "elsewhere" / "keep.txt") << "the user's";
        std::ofstream(m_Dir / "own" / "file.bin") << "12345";
        fs::create_directories(m_Dir / "own" / "sub");
        std::ofstream(m_Dir / "own" / "sub" / "inner") << "x";
        // This link lies one level down, to catch a recursive removal that follows links; the next
        // one does the same for an entry at the top.
        fs::create_directory_symlink(m_Dir / "elsewhere", m_Dir / "own" / "sub" / "through");
        fs::create_directory_symlink(m_Dir / "elsewhere", m_Dir / "own" / "link");
    }
    ~FolderStorageTest() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
};

TEST_F(FolderStorageTest, ListsEachEntryAsWhatItIsAndRemovesNothingBeyondALink)
{
    const auto folder = platform::StorageFolder::Open(m_Dir / "own", AtLink::Refuse);
    ASSERT_TRUE(folder);
    std::vector<platform::FolderEntry> entries = folder->List();
    // Directory order is not defined, so the entries are sorted to give file.bin, link and sub.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "file.bin");
    EXPECT_EQ(entries[0].Type, Kind::RegularFile);
    EXPECT_EQ(entries[0].Size, 5u);
    EXPECT_EQ(entries[1].Name, "link");
    EXPECT_EQ(entries[1].Type, Kind::Link);
    EXPECT_EQ(entries[2].Name, "sub");
    EXPECT_EQ(entries[2].Type, Kind::Directory);
    EXPECT_EQ(folder->List().size(), 3u) << "every listing starts at the folder's first entry";

    // The loop walks the list taken earlier, so removing entries does not disturb it. "sub" is not
    // empty, so Remove has to empty it first.
    for (const auto& entry : entries)
        EXPECT_TRUE(folder->Remove(entry.Name)) << entry.Name;
    EXPECT_TRUE(folder->List().empty());
    EXPECT_TRUE(fs::exists(m_Dir / "elsewhere" / "keep.txt")) << "a link's target is never cleaned";
    // An absent name counts as success, so removing something twice does no harm.
    EXPECT_TRUE(folder->Remove("never-there")) << "what is not there is gone";
}

TEST_F(FolderStorageTest, ALinkInPlaceOfTheFolderIsRefusedUnlessFollowed)
{
    fs::create_directory_symlink(m_Dir / "elsewhere", m_Dir / "planted");
    EXPECT_FALSE(platform::StorageFolder::Open(m_Dir / "planted", AtLink::Refuse));
    // The same path as above, now followed; the one entry listed below is keep.txt.
    const auto followed = platform::StorageFolder::Open(m_Dir / "planted", AtLink::Follow);
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->List().size(), 1u);
    EXPECT_FALSE(platform::StorageFolder::Open(m_Dir / "missing", AtLink::Follow));
    // Follow resolves links but does not relax the demand for a directory.
    EXPECT_FALSE(platform::StorageFolder::Open(m_Dir / "own" / "file.bin", AtLink::Follow));

    EXPECT_TRUE(platform::ProcessIsAlive(platform::ThisProcessId()));
    // On POSIX, signal number 0 sent to process id 0 reaches the caller's own group and succeeds,
    // so a plain probe would call 0 alive.
    EXPECT_FALSE(platform::ProcessIsAlive(0));
}
} // namespace
