// The paperdoll executable driven by the keyboard alone through keyboard-flow.script: a picker
// (toolbar, palette grid, variant pop-up) and a dialog (the options, closed with Escape, which
// saves). Headless with the script, and in a real window under Xvfb with xdotool's keys; the
// window's last picture is compared with the headless one and both runs' saved data is read back.
// Pictures land in $PAPERDOLL_TEST_OUT/e2e/.

#include "E2ESupport.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace e2e;

namespace
{
// The sound switch as the run saved it, read back with the user data tool.
bool SavedSoundOff(const fs::path& data)
{
    const std::string command = fmt::format("{} dump {} | grep -q '\"EnableSound\": false'",
                                            Quoted(USERDATA_TOOL), Quoted(data / "USERDATA"));
    return std::system(command.c_str()) == 0;
}
} // namespace

TEST(KeyboardFlowE2E, HeadlessKeysPickAVariantAndAnswerTheOptionsDialog)
{
    const fs::path dir = RunHeadless(OutDir("keys-headless"), "keyboard-flow.script");
    const auto start = Load(dir / "start.png");
    const auto picked = Load(dir / "picked.png");
    const auto closed = Load(dir / "closed.png");
    ASSERT_EQ(start.Width, 540);
    EXPECT_GT(Changed(start, picked, 0, TopView), 0.0005) << "the keys dressed the character in new eyes";
    EXPECT_GT(Changed(start, picked, TopView, 960), 0.05) << "the palette shows the eyes";
    EXPECT_LT(Changed(picked, closed, 0, TopView), 0.02) << "the dialog is closed again";
    EXPECT_TRUE(SavedSoundOff(dir / "data")) << "the sound switch was pressed and Escape saved it";
}

TEST(KeyboardFlowE2E, WindowUnderXvfbDrivenByKeys)
{
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    const fs::path headless = RunHeadless(OutDir("keys-reference"), "keyboard-flow.script");
    const fs::path dir = OutDir("keys-window");
    ASSERT_EQ(RunUnderXvfb("xvfb-keyboard-flow.sh", dir), 0) << "see " << dir / "xvfb.log";

    const auto window = Load(dir / "signals" / "closed.png");
    const auto reference = Load(headless / "closed.png");
    ASSERT_EQ(window.Width, 540);
    ASSERT_EQ(window.Height, 960);
    // The same keys give the same character, palette and focus ring as the scripted run.
    EXPECT_LT(Changed(window, reference, 0, 960), 0.01);
    EXPECT_TRUE(SavedSoundOff(dir / "data"));
}
