/*
 * Covers three unrelated small behaviours: switching scene objects on and off by named bit masks,
 * opening a URL from a button tap, and deleting the files under a data directory. The scene tests
 * build what they need on the shared UI fixture, while the deletion test works on a real temporary
 * directory tree that it creates and removes itself.
 */
#include "UIFixture.h"
#include "platform/device/UrlOpener.h"
#include "ui/ActiveGroupSet.h"
#include "ui/DebugResetButton.h"
#include "ui/HashedName.h"
#include "ui/OpenURLOnClick.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

class ActiveGroupSetTest : public ui_test::UIFixture
{
public:
    ActiveGroupSet& MakeSet(size_t objects)
    {
        SceneObject& owner = SceneObject::Create("Groups");
        auto& set = owner.AddComponent<ActiveGroupSet>();
        for (size_t i = 0; i < objects; ++i)
            set.Objects.emplace_back(&SceneObject::Create("Object" + std::to_string(i)));
        return set;
    }
    // Character i stands for Objects[i], so "101" means that objects 0 and 2 are active and object
    // 1 is not.
    static std::string States(const ActiveGroupSet& set)
    {
        std::string states;
        for (const auto& object : set.Objects)
            states += object->ActiveSelf() ? '1' : '0';
        return states;
    }
};

TEST_F(ActiveGroupSetTest, GroupsSwitchByNameAndMaskBitsBeyond31)
{
    // 41 objects have the indices 0 to 40, so bit 40 controls the last one.
    ActiveGroupSet& set = MakeSet(41);
    // The mask 0b101 selects objects 0 and 2. The shifts start from uint64_t because shifting a
    // 32-bit int by 40 or 63 is undefined.
    set.Groups = {{ui::HashName("Title"), 0b101},
                  {ui::HashName("Far"), (uint64_t(1) << 40) | (uint64_t(1) << 63)}};

    set.SetGroup("Title");
    EXPECT_EQ(States(set), "101" + std::string(38, '0'));
    set.SetGroup("Far");
    EXPECT_EQ(States(set), std::string(40, '0') + "1") << "object 40 follows bit 40; bit 63 has no object";

    set.SetGroup("Nobody");
    // Index 1 is "Far", the group set before the unknown name.
    EXPECT_EQ(set.ActiveGroup(), 1) << "an unknown name changes nothing";
    EXPECT_EQ(States(set), std::string(40, '0') + "1");

    // Switched off by hand so that a second application of the mask would be visible: it would
    // turn object 40 back on.
    set.Objects[40]->SetActive(false);
    set.SetGroup("Far");
    EXPECT_FALSE(set.Objects[40]->ActiveSelf()) << "re-applying the current group touches nothing";
}

class LinkButtonTest : public ui_test::UIFixture
{
};

TEST_F(LinkButtonTest, OpensItsURLThroughThePlatformOpener)
{
    std::vector<std::string> opened;
    // The handler writes to opened by reference, so the list is declared before the registration
    // and outlives it.
    const platform::ServiceRegistration urlHandler = platform::RegisterUrlHandler(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton("Link", canvas, 100, 100);
    button.GetSceneObject().AddComponent<OpenURLOnClick>().URL = "https://example.org/store";
    Frame();
    Tap(button);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store"}));
}

TEST(DebugReset, DeletesFilesUnderTheDirectoryWithoutFollowingLinksOut)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time apart, and the remove_all that follows
    // clears what an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("paperdoll-reset-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data", outside = root / "outside";
    fs::create_directories(data / "sub");
    fs::create_directories(outside);
    std::ofstream(data / "USERDATA") << "x";
    std::ofstream(data / "LOCK") << "x";
    std::ofstream(data / "sub" / "THUMB_0_1") << "x";
    std::ofstream(outside / "keep") << "x";
    fs::create_directory_symlink(outside, data / "linked-dir");
    fs::create_symlink(outside / "keep", data / "linked-file");

    // The four are USERDATA, sub/THUMB_0_1 and the two links. LOCK and the directories are not
    // counted because they stay, and outside/keep must not be reached through either link.
    EXPECT_EQ(DebugResetButton::DeleteFilesUnder(data), 4u);
    EXPECT_FALSE(fs::exists(data / "USERDATA"));
    EXPECT_FALSE(fs::exists(data / "sub" / "THUMB_0_1"));
    EXPECT_TRUE(fs::is_directory(data / "sub")) << "directories stay";
    EXPECT_TRUE(fs::exists(data / "LOCK")) << "the running app's lock on the folder stays";
    EXPECT_TRUE(fs::exists(outside / "keep")) << "nothing outside the data directory is touched";
    // symlink_status looks at the link itself, so the result does not depend on the target, which
    // still exists.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "linked-dir")));
    fs::remove_all(root);
}

TEST(DebugReset, IsHiddenOutsideDevelopmentBuilds)
{
    Engine engine;
    SceneObject& object = SceneObject::Create("Reset");
    object.AddComponent<DebugResetButton>();
    // Compared with the build constant rather than a fixed value, so the test holds in both kinds
    // of build.
    EXPECT_EQ(object.ActiveSelf(), DebugResetButton::IsDevelopmentBuild);
}
