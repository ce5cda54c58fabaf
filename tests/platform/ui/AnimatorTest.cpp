#include "platform/ui/Animator.h"

#include "UITestScene.h"

using namespace platform;

namespace
{
class Animation : public ui_test::UITestScene
{
};

TEST(AnimatorHash, IsStableAndTellsNamesApart)
{
    // FNV-1a: scenes and code must agree on these values across builds.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xE40C292Cu));
    EXPECT_NE(Animator::StringToHash("Open"), Animator::StringToHash("open"));
}

TEST_F(Animation, APanelOpensAndClosesOverTime)
{
    auto& animator = SceneObject::Create("Panel").AddComponent<Animator>();
    animator.AddMotion("IsOpen", "HeightRate", 0.0f, 1.0f, 0.5f);
    float bound = -1.0f;
    animator.Bind("HeightRate", [&](float value) { bound = value; });
    EXPECT_EQ(bound, 0.0f); // a binding hears the value at once
    EXPECT_FALSE(animator.IsInTransition());

    animator.SetBool("IsOpen", true);
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash("IsOpen")));
    animator.Advance(0.25f);
    EXPECT_NEAR(bound, 0.5f, 1e-5f); // eased, symmetric about the middle
    animator.Advance(0.25f);
    EXPECT_EQ(bound, 1.0f);
    EXPECT_FALSE(animator.IsInTransition());

    // Closing, turned back halfway: the way back is as long as the way it went.
    animator.SetBool("IsOpen", false);
    animator.Advance(0.25f);
    EXPECT_NEAR(animator.GetFloat("HeightRate"), 0.5f, 1e-5f);
    animator.SetBool("IsOpen", true);
    animator.Advance(0.2f);
    EXPECT_TRUE(animator.IsInTransition());
    animator.Advance(0.05f);
    EXPECT_EQ(animator.GetFloat("HeightRate"), 1.0f);

    // Setting the value it already has starts nothing; frames advance it by their time.
    animator.SetBool("IsOpen", true);
    EXPECT_FALSE(animator.IsInTransition());
    animator.SetBool("IsOpen", false);
    Frame(31);
    EXPECT_EQ(bound, 0.0f);
}

TEST_F(Animation, ZeroTimeMotionsJumpAndUnknownPropertiesReadZero)
{
    auto& animator = SceneObject::Create("Panel").AddComponent<Animator>();
    animator.AddMotion("Visible", "Alpha", 0.2f, 0.9f, 0.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Alpha"), 0.2f);
    animator.SetBool("Visible", true);
    EXPECT_FLOAT_EQ(animator.GetFloat("Alpha"), 0.9f);
    EXPECT_EQ(animator.GetFloat("Nothing"), 0.0f);
}
} // namespace
