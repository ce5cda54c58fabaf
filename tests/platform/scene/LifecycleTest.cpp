/*
 * Checks when component hooks run and in what order, by comparing a log of them with an expected
 * list. Recorder components append to the global g_Log; a test performs a step, such as an
 * activation change, a destruction or an m_Engine.Frame call, and Take then empties the log so
 * that the next comparison covers only the next step. Small components local to a test destroy,
 * spawn or throw from their update to show how the frame copes. The last test leaves the log aside
 * and checks transform arithmetic.
 */
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Records every hook into a shared log as "<name>.<hook>".
std::vector<std::string> g_Log;

class Recorder : public Component
{
public:
    std::string Tag;
    explicit Recorder(std::string tag = "r") : Tag(std::move(tag)) {}

protected:
    void OnCreate() override { g_Log.push_back(Tag + ".create"); }
    void OnEnable() override { g_Log.push_back(Tag + ".enable"); }
    void OnStart() override { g_Log.push_back(Tag + ".start"); }
    void OnUpdate() override { g_Log.push_back(Tag + ".update"); }
    void OnLateUpdate() override { g_Log.push_back(Tag + ".late"); }
    void OnDisable() override { g_Log.push_back(Tag + ".disable"); }
    void OnDestroy() override { g_Log.push_back(Tag + ".destroy"); }
};

using Log = std::vector<std::string>;

// Swapping with an empty vector returns the entries and clears the log in one step; calling it
// without using the result discards what the setup logged.
Log Take()
{
    Log taken;
    taken.swap(g_Log);
    return taken;
}

class Lifecycle : public ::testing::Test
{
protected:
    // g_Log outlives the fixture, so entries left by one test would otherwise turn up in the next
    // one's first Take.
    void SetUp() override { g_Log.clear(); }
    Engine m_Engine;
};

TEST_F(Lifecycle, HooksRunInOrderOverAComponentsLife)
{
    auto& object = SceneObject::Create("a");
    object.AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Log{"a.create", "a.enable"}));

    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Log{"a.start", "a.update", "a.late"}));
    // Start runs once in a component's life, so the second frame logs only the two updates.
    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Log{"a.update", "a.late"}));

    SceneObject::Destroy(object); // outside a frame: at once
    EXPECT_EQ(Take(), (Log{"a.disable", "a.destroy"}));
}

TEST_F(Lifecycle, ActivationChangesDriveEnableAndDisable)
{
    struct Case
    {
        const char* Name;
        std::function<void(SceneObject& parent, SceneObject& child, Recorder& r)> Act;
        Log Expected;
    };
    const std::vector<Case> cases = {
        {"deactivate parent",
         [](SceneObject& p, SceneObject&, Recorder&) { p.SetActive(false); },
         {"c.disable"}},
        {"deactivate twice",
         [](SceneObject& p, SceneObject& c, Recorder&)
         {
             c.SetActive(false);
             // The child is already inactive through its own flag, so losing its parent as well
             // must not log a second disable.
             p.SetActive(false);
         },
         {"c.disable"}},
        {"reactivate parent, child inactive",
         [](SceneObject& p, SceneObject& c, Recorder&)
         {
             p.SetActive(false);
             c.SetActive(false);
             // The child's own flag is still false, so the parent coming back does not enable it.
             p.SetActive(true);
         },
         {"c.disable"}},
        {"disable component then deactivate",
         [](SceneObject& p, SceneObject&, Recorder& r)
         {
             // Once the component itself is disabled, switching the parent off and on changes
             // nothing for it: one disable and no enable.
             r.SetEnabled(false);
             p.SetActive(false);
             p.SetActive(true);
         },
         {"c.disable"}},
        {"toggle component",
         [](SceneObject&, SceneObject&, Recorder& r)
         {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         {"c.disable", "c.enable"}},
        {"reparent under inactive",
         [](SceneObject&, SceneObject& c, Recorder&)
         {
             auto& hidden = SceneObject::Create("hidden");
             hidden.SetActive(false);
             c.GetTransform().SetParent(&hidden.GetTransform());
         },
         {"c.disable"}},
    };
    for (const auto& c : cases)
    {
        auto& parent = SceneObject::Create("p");
        auto& child = SceneObject::Create("c", &parent.GetTransform());
        auto& recorder = child.AddComponent<Recorder>("c");
        // Drops the create and enable entries from the setup, so Expected holds only what Act
        // causes.
        Take();
        c.Act(parent, child, recorder);
        EXPECT_EQ(Take(), c.Expected) << c.Name;
        SceneObject::Destroy(parent);
        Take();
    }
}

TEST_F(Lifecycle, InactiveObjectsGetNoHooksUntilActivated)
{
    auto& parent = SceneObject::Create("p");
    // Deactivated before the child exists, so the recorder is added to a hierarchy that is already
    // inactive and even its create hook has to wait.
    parent.SetActive(false);
    auto& child = SceneObject::Create("c", &parent.GetTransform());
    child.AddComponent<Recorder>("c");
    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), Log{});

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Log{"c.create", "c.enable"}));
    EXPECT_TRUE(child.ActiveInHierarchy());

    // Destroying a never-created component runs no destroy hook.
    auto& cold = SceneObject::Create("cold");
    cold.SetActive(false);
    cold.AddComponent<Recorder>("cold");
    SceneObject::Destroy(cold);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame)
{
    struct Destroyer : Component
    {
        Ref<SceneObject> Target;
        void OnUpdate() override
        {
            // Destroying inside a frame only marks the target, yet the reference reads as
            // destroyed straight away, which is why "marked" is logged before the victim's disable
            // and destroy.
            if (Target)
                SceneObject::Destroy(*Target);
            g_Log.push_back(Target.IsNullOrDestroyed() ? "marked" : "alive");
        }
    };
    // Creation order matters to the expected log: the victim comes first, so its update is logged
    // before the killer's entry.
    auto& victim = SceneObject::Create("v");
    victim.AddComponent<Recorder>("v");
    auto& killer = SceneObject::Create("k");
    killer.AddComponent<Destroyer>().Target = &victim;
    Ref<SceneObject> watch = &victim;
    Take();

    m_Engine.Frame(0.016f);
    // The victim still updates after the killer asked (it is earlier in the list) and gets its late
    // update; its hooks run at the end of the frame.
    EXPECT_EQ(Take(), (Log{"v.start", "v.update", "marked", "v.late", "v.disable", "v.destroy"}));
    EXPECT_FALSE(watch);
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame)
{
    struct Spawner : Component
    {
        bool Done = false;
        void OnUpdate() override
        {
            // Without this guard the second frame would spawn another object and add its create
            // and enable to the log.
            if (Done)
                return;
            Done = true;
            SceneObject::Create("late").AddComponent<Recorder>("late");
        }
    };
    SceneObject::Create("s").AddComponent<Spawner>();
    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Log{"late.create", "late.enable"}));
    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Log{"late.start", "late.update", "late.late"}));
}

TEST_F(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn)
{
    struct Thrower : Component
    {
        // The thrower is created before the recorder, so the expected log shows that an exception
        // from one update does not cost the other component its hooks.
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    SceneObject::Create("t").AddComponent<Thrower>();
    SceneObject::Create("a").AddComponent<Recorder>("a");
    Take();
    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Log{"a.start", "a.update", "a.late"}));
}

TEST_F(Lifecycle, TransformsComposeAndKeepWorldPlacementOnReparent)
{
    auto& parent = SceneObject::Create("p");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    auto& child = SceneObject::Create("c", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees
    // about z to (0, 2, 0) and moves by (10, 0, 0) to (10, 2, 0).
    const glm::vec3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 10.0f, 1e-4f);
    EXPECT_NEAR(world.y, 2.0f, 1e-4f);

    // With true the world placement is kept, and without a parent local equals world: the child
    // takes over position (10, 2), scale 2 and the 90 degree turn as its own local values.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);

    // Moving the old parent no longer moves the child.
    parent.GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(child.GetTransform().Position().x, 10.0f, 1e-4f);
}
} // namespace
