/*
 * Contrasts the two ways live objects are tracked by type: persistent behaviours stay registered
 * until destroyed, while managed ones are listed only while enabled and active. Small empty types
 * give each kind its own registry, and an engine fixture supplies the scene that creates and
 * destroys them. The list is also driven directly, without components, and one test checks that a
 * persistent object survives a scene load. The registries are shared static state, so tests empty
 * what they fill.
 */
#include "core/MakePersistent.h"
#include "core/ManagedBehaviour.h"
#include "core/PersistentBehaviour.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
struct Palette : PersistentBehaviour<Palette>
{
};
struct Title : ManagedBehaviour<Title>
{
};
// Meets the list's type requirement without being a component, so nothing registers or removes it
// automatically.
struct Plain : IManagedInstance<Plain>
{
};

class Registry : public ::testing::Test
{
protected:
    Engine m_Engine;
};

TEST_F(Registry, CurrentIsTheFirstLiveInstanceAndFollowsDestruction)
{
    // A non-null marker that is never dereferenced; it proves that a failed lookup overwrites the
    // output with null.
    Palette* found = reinterpret_cast<Palette*>(1);
    EXPECT_EQ(Palette::Current(), nullptr);
    EXPECT_FALSE(Palette::TryGetFirst(found));
    EXPECT_EQ(found, nullptr);

    auto& first = SceneObject::Create("first");
    auto& a = first.AddComponent<Palette>();
    auto& b = SceneObject::Create("second").AddComponent<Palette>();
    EXPECT_EQ(Palette::Current(), &a);

    first.SetActive(false); // hidden, still registered
    a.SetEnabled(false);
    EXPECT_EQ(Palette::Current(), &a);
    EXPECT_TRUE(Palette::TryGetFirst(found));
    EXPECT_EQ(found, &a);

    SceneObject::Destroy(first);
    // Destruction takes effect without running a frame, and the next oldest instance moves up.
    EXPECT_EQ(Palette::Current(), &b);
    SceneObject::Destroy(b.GetSceneObject());
    EXPECT_EQ(Palette::Current(), nullptr);
}

TEST_F(Registry, ManagedInstancesAreListedWhileEnabledAndRejoinAtTheEnd)
{
    auto& a = SceneObject::Create("a").AddComponent<Title>();
    auto& b = SceneObject::Create("b").AddComponent<Title>();
    EXPECT_EQ(InstanceList<Title>::All(), (std::vector<Title*>{&a, &b}));
    a.SetEnabled(false);
    EXPECT_EQ(InstanceList<Title>::All(), (std::vector<Title*>{&b}));
    a.SetEnabled(true);
    // Enabling again appends, so the former first instance is now last. Code that takes the first
    // entry therefore gets a different one after such a toggle.
    EXPECT_EQ(InstanceList<Title>::All(), (std::vector<Title*>{&b, &a}));
    // Deactivating the object removes the behaviour even though its own enabled flag is still set.
    a.GetSceneObject().SetActive(false);
    EXPECT_EQ(InstanceList<Title>::All(), (std::vector<Title*>{&b}));
    SceneObject::Destroy(b.GetSceneObject());
    EXPECT_TRUE(InstanceList<Title>::All().empty());
}

TEST(InstanceListDirect, KeepsDuplicatesAndNullAndRemovesFirstOccurrence)
{
    Plain x, y;
    Plain* result = &x;
    InstanceList<Plain>::Add(nullptr);
    // A null first entry counts as no result, even if valid entries were to follow.
    EXPECT_FALSE(InstanceList<Plain>::TryGetFirst(result)); // first entry is null
    EXPECT_EQ(result, nullptr);
    InstanceList<Plain>::Add(&x);
    InstanceList<Plain>::Add(&y);
    InstanceList<Plain>::Add(&x);
    InstanceList<Plain>::Remove(&y);
    InstanceList<Plain>::Remove(&y); // absent: unchanged
    // The adds gave null, x, y, x; removing y once leaves null, x, x, and the second removal finds
    // nothing.
    EXPECT_EQ(InstanceList<Plain>::All(), (std::vector<Plain*>{nullptr, &x, &x}));
    InstanceList<Plain>::Remove(nullptr);
    InstanceList<Plain>::Remove(&x);
    EXPECT_EQ(InstanceList<Plain>::All(), (std::vector<Plain*>{&x}));
    EXPECT_TRUE(InstanceList<Plain>::TryGetFirst(result));
    EXPECT_EQ(result, &x);
    // The list outlives the two local objects, so their last pointer must be taken out before they
    // go.
    InstanceList<Plain>::Remove(&x);
}

TEST_F(Registry, MakePersistentKeepsItsObjectAcrossReplacingLoads)
{
    // The scene adds nothing itself, so whatever is alive afterwards was carried over.
    SceneManager::Register("Empty", [](Scene&) {});
    auto& kept = SceneObject::Create("kept");
    kept.AddComponent<MakePersistent>();
    Ref<SceneObject> keptRef = &kept;
    Ref<SceneObject> lost = &SceneObject::Create("lost");
    SceneManager::LoadScene("Empty");
    EXPECT_TRUE(keptRef);
    // The reference turns false once its object is destroyed, so it can be tested after the load
    // without touching freed memory.
    EXPECT_FALSE(lost);
}
} // namespace
