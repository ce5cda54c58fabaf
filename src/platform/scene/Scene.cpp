/*
 * Keeps the process-wide tables of scene builders and preparations, and turns load requests into
 * either an immediate build or an entry in the engine's pending list. The tables are guarded by
 * one lock, while the loaded, active and building scenes live in the current Engine, which the
 * lookups here read without locking. A scene holds its roots in an ordered list, and roots enter
 * or leave it as owning pointers through AttachRoot and Detach.
 */
#include "platform/scene/Scene.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform
{
namespace
{
struct Registry
{
    std::mutex Lock;
    std::map<std::string, SceneManager::Builder> Builders;
    std::map<std::string, SceneManager::Preparation> Preparations;
};

// The function-local static is built on first use, so a registration made during static
// initialisation finds it ready.
Registry& Builders()
{
    static Registry registry;
    return registry;
}
} // namespace

Scene::Scene(std::string name, int handle) : m_Name(std::move(name)), m_Handle(handle) {}

Scene::~Scene()
{
    // Roots are deleted last to first so later siblings (often built from earlier ones) go first.
    while (!m_Roots.empty())
        m_Roots.pop_back();
}

// A root whose destruction was requested is skipped, so a replacement with the same name can be
// found in the same frame.
SceneObject* Scene::FindRoot(const std::string& name) const
{
    for (const auto& root : m_Roots)
        if (root->Name() == name && !root->IsDestroyRequested())
            return root.get();
    return nullptr;
}

// Ownership passes to the caller: dropping the result deletes the object and its subtree. The
// remaining roots keep their order.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject& root)
{
    auto it = std::find_if(m_Roots.begin(), m_Roots.end(), [&](auto& r) { return r.get() == &root; });
    PD_ASSERT(it != m_Roots.end(), "Scene::Detach: not a root of this scene");
    auto owned = std::move(*it);
    m_Roots.erase(it);
    FrameChanges::Mark();
    return owned;
}

void Scene::AttachRoot(std::unique_ptr<SceneObject> root, size_t index)
{
    root->GetTransform().m_Parent = nullptr;
    root->GetTransform().MarkWorldDirty();
    // An index past the end appends: with 3 roots, index 10 becomes 3.
    index = std::min(index, m_Roots.size());
    m_Roots.insert(m_Roots.begin() + static_cast<std::ptrdiff_t>(index), std::move(root));
}

void SceneManager::Register(const std::string& name, Builder builder)
{
    std::lock_guard lock(Builders().Lock);
    Builders().Builders[name] = std::move(builder);
}

void SceneManager::RegisterPreparation(const std::string& name, Preparation prepare)
{
    std::lock_guard lock(Builders().Lock);
    Builders().Preparations[name] = std::move(prepare);
}

bool SceneManager::IsRegistered(const std::string& name)
{
    std::lock_guard lock(Builders().Lock);
    return Builders().Builders.count(name) != 0;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode)
{
    Engine& engine = Engine::Current();
    // Only a replacing load made during a frame is deferred; an additive one builds before this
    // call returns, even from a hook.
    if (mode == LoadSceneMode::Single && engine.InFrame())
        engine.m_PendingLoads.push_back({name, mode, nullptr, true, nullptr});
    else
        engine.LoadNow(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode)
{
    auto operation = std::make_shared<AsyncOperation>();
    // Copied under the lock but called after it is released, because the mutex is not recursive
    // and a preparation that registers a scene would otherwise deadlock.
    Preparation prepare;
    {
        std::lock_guard lock(Builders().Lock);
        if (auto found = Builders().Preparations.find(name); found != Builders().Preparations.end())
            prepare = found->second;
    }
    // The preparation starts its work here, in the caller; the function it returns is stored with
    // the load as the test for being done.
    Engine::Current().m_PendingLoads.push_back({name, mode, operation, false, prepare ? prepare() : nullptr});
    return operation;
}

bool SceneManager::IsLoaded(const std::string& name)
{
    return GetSceneByName(name) != nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name)
{
    for (auto& scene : Engine::Current().m_Scenes)
        if (scene->Name() == name && scene->IsLoaded())
            return scene.get();
    return nullptr;
}

Scene* SceneManager::ActiveScene()
{
    Engine& engine = Engine::Current();
    // The scene being built comes first, so objects a builder creates land in it and not in the
    // previous active scene.
    if (engine.m_Building)
        return engine.m_Building;
    if (!engine.m_Active)
    {
        // Objects made before any scene was loaded (tests, tools) get a scene of their own.
        Scene& untitled = engine.CreateScene("Untitled");
        untitled.m_Loaded = true;
        engine.m_Active = &untitled;
    }
    return engine.m_Active;
}

size_t SceneManager::LoadedSceneCount()
{
    return Engine::Current().m_Scenes.size();
}

Scene& SceneManager::GetLoadedScene(size_t index)
{
    // An index out of range throws std::out_of_range.
    return *Engine::Current().m_Scenes.at(index);
}

HookList<>& FirstSceneLoadedHooks()
{
    static auto* hooks = new HookList<>(); // never destroyed: registrations may outlive statics
    return *hooks;
}

ServiceRegistration SceneManager::AddFirstSceneLoadedHook(std::function<void()> hook)
{
    // Add gets a copy, so the hook can still be called below when the first scene has already
    // loaded.
    ServiceRegistration registration = FirstSceneLoadedHooks().Add(hook);
    if (Engine::Exists() && Engine::Current().m_FirstSceneLoaded)
        hook();
    return registration;
}

// Returns a copy, so the builder can run without the lock held; an unknown name gives an empty
// function, which the caller must test before calling.
SceneManager::Builder FindBuilder(const std::string& name)
{
    std::lock_guard lock(Builders().Lock);
    auto it = Builders().Builders.find(name);
    return it == Builders().Builders.end() ? SceneManager::Builder{} : it->second;
}
} // namespace platform
