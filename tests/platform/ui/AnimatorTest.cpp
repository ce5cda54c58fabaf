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
    EXPECT_EQ(Animator::NameHash(""), static_cast<int32_t>(2166136261u));
    EXPECT_EQ(Animator::NameHash("a"), static_cast<int32_t>(0xE40C292Cu));
    EXPECT_NE(Animator::NameHash("Open"), Animator::NameHash("open"));
}

TEST_F(Animation, APanelOpensAndClosesOverTime)
{
    auto& animator = SceneObject::Create("Panel").AddComponent<Animator>();
    animator.AddMotion("IsOpen", "HeightRate", 0.0f, 1.0f, 0.5f);
    float bound = -1.0f;
    animator.Bind("HeightRate", [&](float value) { bound = value; });
    EXPECT_EQ(bound, 0.0f); // a binding hears the value at once
    EXPECT_FALSE(animator.IsMoving());

    animator.SetFlag("IsOpen", true);
    EXPECT_TRUE(animator.IsFlagSet(Animator::NameHash("IsOpen")));
    animator.Advance(0.25f);
    EXPECT_NEAR(bound, 0.5f, 1e-5f); // eased, symmetric about the middle
    animator.Advance(0.25f);
    EXPECT_EQ(bound, 1.0f);
    EXPECT_FALSE(animator.IsMoving());

    // Closing, turned back halfway: the way back is as long as the way it went.
    animator.SetFlag("IsOpen", false);
    animator.Advance(0.25f);
    EXPECT_NEAR(animator.PropertyValue("HeightRate"), 0.5f, 1e-5f);
    animator.SetFlag("IsOpen", true);
    animator.Advance(0.2f);
    EXPECT_TRUE(animator.IsMoving());
    animator.Advance(0.05f);
    EXPECT_EQ(animator.PropertyValue("HeightRate"), 1.0f);

    // Setting the value it already has starts nothing; frames advance it by their time.
    animator.SetFlag("IsOpen", true);
    EXPECT_FALSE(animator.IsMoving());
    animator.SetFlag("IsOpen", false);
    Frame(31);
    EXPECT_EQ(bound, 0.0f);
}

TEST_F(Animation, ZeroTimeMotionsJumpAndUnknownPropertiesReadZero)
{
    auto& animator = SceneObject::Create("Panel").AddComponent<Animator>();
    animator.AddMotion("Visible", "Alpha", 0.2f, 0.9f, 0.0f);
    EXPECT_FLOAT_EQ(animator.PropertyValue("Alpha"), 0.2f);
    animator.SetFlag("Visible", true);
    EXPECT_FLOAT_EQ(animator.PropertyValue("Alpha"), 0.9f);
    EXPECT_EQ(animator.PropertyValue("Nothing"), 0.0f);
}
} // namespace
