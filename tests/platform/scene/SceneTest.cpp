/*
 * Checks scene loading, cloning, references and the hand-over from a worker thread to the frame
 * thread. Scenes are registered under short names with builder functions; tests load them by name,
 * and Tracer components log creation and destruction into g_Events, which Take empties between
 * steps. A plain load outside a frame takes effect at once, while one asked for in an update, or
 * an asynchronous one, is completed by m_Engine.Frame. The cloning test uses Linked, whose
 * references show whether a copy points into itself or back at the original.
 */
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace
{
std::vector<std::string> g_Events;

struct Tracer : Component
{
    std::string Tag;
    explicit Tracer(std::string tag = "") : Tag(std::move(tag)) {}
    void OnCreate() override { g_Events.push_back(Tag + ".create"); }
    void OnDestroy() override { g_Events.push_back(Tag + ".destroy"); }
};

// A component that asks for a replacing load from inside a frame.
struct Loader : Component
{
    std::string Next;
    // Limits the component to one request, so that the log holds a single entry for it.
    bool Asked = false;
    void OnUpdate() override
    {
        if (Asked)
            return;
        Asked = true;
        SceneManager::LoadScene(Next);
        // Asking right after the call tells the two behaviours apart: the scene would already be
        // loaded if the request had not been put off.
        g_Events.push_back(SceneManager::IsLoaded(Next) ? "loaded at once" : "deferred");
    }
};

class Scenes : public ::testing::Test
{
protected:
    // Runs once, before the first test's engine exists. The registrations are not tied to an
    // engine: each test has its own m_Engine and still finds the scenes by name.
    static void SetUpTestSuite()
    {
        SceneManager::Register("A",
                               [](Scene&)
                               {
                                   SceneObject::Create("a").AddComponent<Tracer>("a");
                                   auto& keeper = SceneObject::Create("keeper");
                                   keeper.AddComponent<Tracer>("keeper");
                                   // Exempts this object from replacing loads, which is why no
                                   // "keeper.destroy" appears when another scene takes over.
                                   keeper.KeepAcrossSceneLoads();
                               });
        SceneManager::Register("B", [](Scene&) { SceneObject::Create("b").AddComponent<Tracer>("b"); });
        SceneManager::Register("UI", [](Scene&) { SceneObject::Create("ui").AddComponent<Tracer>("ui"); });
        SceneManager::Register("Jump",
                               [](Scene&) { SceneObject::Create("jump").AddComponent<Loader>().Next = "B"; });
    }
    void SetUp() override { g_Events.clear(); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(g_Events);
        return taken;
    }
    Engine m_Engine;
};

using Events = std::vector<std::string>;

TEST_F(Scenes, ReplacingLoadsDestroyAllButSurvivorsAndAdditiveLoadsAdd)
{
    SceneManager::LoadScene("A");
    // Additive leaves A in place, so both scenes count as loaded afterwards.
    SceneManager::LoadScene("UI", LoadSceneMode::Additive);
    EXPECT_EQ(Take(), (Events{"a.create", "keeper.create", "ui.create"}));
    EXPECT_TRUE(SceneManager::IsLoaded("A"));
    EXPECT_TRUE(SceneManager::IsLoaded("UI"));

    SceneManager::LoadScene("B");
    // The old scenes are torn down before the new one is built, the later loaded UI ahead of A.
    EXPECT_EQ(Take(), (Events{"ui.destroy", "a.destroy", "b.create"}));
    EXPECT_FALSE(SceneManager::IsLoaded("A"));
    EXPECT_FALSE(SceneManager::IsLoaded("UI"));
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "B");
    // New roots go to the active scene.
    EXPECT_EQ(SceneObject::Create("x").GetScene(), SceneManager::GetSceneByName("B"));
}

TEST_F(Scenes, AsyncLoadsCompleteInTheNextFrame)
{
    SceneManager::LoadScene("A");
    Take();
    auto operation = SceneManager::LoadSceneAsync("UI", LoadSceneMode::Additive);
    bool called = false;
    // Stores what IsDone says inside the callback, so called becomes true only if the operation is
    // already done when its callback runs.
    operation->OnCompleted([&](AsyncOperation& op) { called = op.IsDone(); });
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(SceneManager::IsLoaded("UI"));
    m_Engine.Frame(0.016f);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_TRUE(SceneManager::IsLoaded("UI"));
}

TEST_F(Scenes, AReplacingLoadFromAHookRunsAtTheEndOfTheFrame)
{
    SceneManager::LoadScene("Jump");
    // One frame covers it all: the update asks for the load and logs "deferred", then the end of
    // the frame replaces Jump with B, whose create hook follows in the log.
    m_Engine.Frame(0.016f);
    EXPECT_EQ(Take(), (Events{"deferred", "b.create"}));
    EXPECT_TRUE(SceneManager::IsLoaded("B"));
    EXPECT_FALSE(SceneManager::IsLoaded("Jump"));
}

TEST_F(Scenes, UnknownScenesAreLoggedNotFatal)
{
    SceneManager::LoadScene("A");
    // The default load replaces, but an unregistered name must fail before anything is torn down,
    // so A stays.
    SceneManager::LoadScene("Nowhere");
    EXPECT_TRUE(SceneManager::IsLoaded("A"));
}

TEST(FirstSceneHook, RunsOnceAfterTheFirstLoad)
{
    SceneManager::Register("One", [](Scene&) {});
    int runs = 0;
    {
        // The hook lasts as long as this registration object. It is declared before the engine, so
        // it is still in force for the whole life of that engine.
        const ServiceRegistration hook = SceneManager::AddFirstSceneLoadedHook([&] { ++runs; });
        Engine engine;
        EXPECT_EQ(runs, 0);
        SceneManager::LoadScene("One");
        SceneManager::LoadScene("One");
        // The second load of the same scene is no longer the engine's first, so the count stays at
        // 1.
        EXPECT_EQ(runs, 1);
    }
    // Once its registration has ended, a later engine's first scene does not run it.
    Engine engine;
    SceneManager::LoadScene("One");
    EXPECT_EQ(runs, 1);
}

// --- cloning -------------------------------------------------------------------------------

struct Linked : Component
{
    int Value = 0;
    Ref<SceneObject> Target;
    Ref<Linked> Peer;
    std::vector<Ref<Linked>> Peers;
    // Shared by all instances, so it counts create hooks across the template and its copies until
    // a test resets it.
    static inline int Created = 0;
    void OnCreate() override { ++Created; }
};

TEST_F(Scenes, ClonesCopyConfigurationAndRemapInnerReferences)
{
    auto& outside = SceneObject::Create("outside");
    auto& root = SceneObject::Create("template");
    auto& child = SceneObject::Create("child", &root.GetTransform());
    child.GetTransform().SetLocalPosition({3, 4, 0});
    child.SetLayer(5);
    auto& hidden = SceneObject::Create("hidden", &root.GetTransform());
    hidden.SetActive(false);
    auto& top = root.AddComponent<Linked>();
    auto& inner = child.AddComponent<Linked>();
    top.Value = 7;
    top.Target = &child;
    top.Peer = &inner;
    // Holds a reference to the child's component and one to its own component, so remapping inside
    // a vector and to itself are both covered.
    top.Peers = {&inner, &top};
    // The only reference that leaves the template; a clone has nothing of its own to put there.
    inner.Target = &outside;
    inner.Peer = &top;

    // Adding the two components to the active template already ran their create hooks, so the
    // count restarts to cover only the copies.
    Linked::Created = 0;
    auto& copy = SceneObject::Clone(root);
    ASSERT_EQ(copy.GetTransform().ChildCount(), 2u);
    // Copied children keep their order: index 0 is "child" and index 1 is "hidden", as created
    // above.
    auto& copyChild = copy.GetTransform().GetChild(0).GetSceneObject();
    auto& copyHidden = copy.GetTransform().GetChild(1).GetSceneObject();
    auto* copyTop = copy.GetComponent<Linked>();
    auto* copyInner = copyChild.GetComponent<Linked>();
    // Stops the test here if either component is missing, since the checks below dereference both.
    ASSERT_TRUE(copyTop && copyInner);

    EXPECT_EQ(copy.Name(), "template");
    EXPECT_EQ(copyChild.Layer(), 5u);
    EXPECT_EQ(copyChild.GetTransform().LocalPosition(), glm::vec3(3, 4, 0));
    EXPECT_FALSE(copyHidden.ActiveSelf());
    EXPECT_EQ(copyTop->Value, 7);
    EXPECT_EQ(copyTop->Target.Get(), &copyChild);
    EXPECT_EQ(copyTop->Peer.Get(), copyInner);
    ASSERT_EQ(copyTop->Peers.size(), 2u);
    EXPECT_EQ(copyTop->Peers[0].Get(), copyInner);
    EXPECT_EQ(copyTop->Peers[1].Get(), copyTop);
    EXPECT_EQ(copyInner->Target.Get(), &outside); // outside the template: kept
    EXPECT_EQ(copyInner->Peer.Get(), copyTop);
    EXPECT_EQ(Linked::Created, 2); // each copy gets its own creation hook

    // Cloning by component returns the matching component of the copy, under the given parent.
    auto& byComponent = SceneObject::Clone(inner, &outside.GetTransform());
    EXPECT_EQ(byComponent.GetTransform().Parent(), &outside.GetTransform());
    EXPECT_NE(&byComponent, &inner);
}

TEST_F(Scenes, RefsReadNullOnceTheTargetIsGone)
{
    Ref<SceneObject> object = &SceneObject::Create("gone");
    Ref<Linked> component = &object->AddComponent<Linked>();
    EXPECT_TRUE(object && component);
    m_Engine.Frame(0.016f);
    // Outside a frame this destroys at once. The component's reference must turn null too,
    // although only its object was named.
    SceneObject::Destroy(*object);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_TRUE(component.IsNullOrDestroyed());
}
} // namespace

namespace
{
TEST(MainThreadQueueTest, WorkerResultsRunOnTheFrameThreadAtTheNextFrame)
{
    Engine engine;
    const auto frameThread = std::this_thread::get_id();
    std::thread::id ranOn;
    uint64_t ranInFrame = 0;
    std::thread worker(
        [&]
        {
            MainThreadQueue::Instance().Post(
                [&]
                {
                    ranOn = std::this_thread::get_id();
                    ranInFrame = Time::FrameCount();
                });
        });
    // Joining first guarantees that the job is in the queue before the frame runs, and it makes
    // reading ranInFrame below free of a race with the worker.
    worker.join();
    // Still the initial value: posting only queues the job and does not run it on the worker.
    EXPECT_EQ(ranInFrame, 0u);
    engine.Frame(0.016f);
    EXPECT_EQ(ranOn, frameThread);
    EXPECT_EQ(ranInFrame, 1u);
}
} // namespace
