#pragma once
// Scenes are built by C++ builder functions registered by name. A scene owns its root objects.
// Loading replaces every loaded scene (objects marked to survive stay) or adds to them,
// synchronously or asynchronously with a completion object.
//
// When loads happen: an additive synchronous load builds at once. A replacing synchronous load
// requested outside a frame (before the first frame, by the host) runs at once; requested from a
// hook, it runs at the end of the frame, after deferred destruction, so no hook ever sees the old
// and the new scene side by side half-destroyed. Asynchronous loads run at the start of the next
// frame and complete their operation then.
// Frame thread only, except SceneManager::Register and IsRegistered, which any thread may call (the
// builder table is locked).

#include "platform/device/ServiceRegistry.h"
#include "platform/scene/AsyncOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SceneObject;

enum class LoadSceneMode
{
    Single,
    Additive
};

class Scene
{
public:
    Scene(std::string name, int handle);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return m_Name; }
    int Handle() const { return m_Handle; }
    bool IsLoaded() const { return m_Loaded; }

    size_t RootCount() const { return m_Roots.size(); }
    SceneObject& GetRoot(size_t index) const { return *m_Roots[index]; }
    // The first root object with this name, or null.
    SceneObject* FindRoot(const std::string& name) const;

private:
    friend class SceneObject;
    friend class Transform;
    friend class SceneManager;
    friend class Engine;

    std::unique_ptr<SceneObject> Detach(SceneObject& root);
    void AttachRoot(std::unique_ptr<SceneObject> root, size_t index);

    std::string m_Name;
    int m_Handle;
    bool m_Loaded = false;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

class SceneManager
{
public:
    using Builder = std::function<void(Scene&)>;

    // Registers (or replaces) the builder of a scene name. Builders are process-wide.
    static void Register(const std::string& name, Builder builder);
    // What a scene's build would wait for, started when an asynchronous load of it is asked for:
    // the preparation starts that work and returns whether it is done (null: nothing to wait for).
    // The load builds the scene in the first frame that finds it done, so the frames before it
    // keep running (behind a loading indicator) instead of one frame blocking on it.
    using Preparation = std::function<std::function<bool()>()>;
    static void RegisterPreparation(const std::string& name, Preparation prepare);
    static bool IsRegistered(const std::string& name);

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene at the start of a later frame, once its preparation (if any) is done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);

    // Is a scene of this name loaded?
    static bool IsLoaded(const std::string& name);
    static Scene* GetSceneByName(const std::string& name);
    // The scene new root objects go to: the one being built, else the last one loaded replacing.
    static Scene* ActiveScene();
    static size_t LoadedSceneCount();
    static Scene& GetLoadedScene(size_t index);

    // Runs once per engine, after its first scene has finished loading (at once if that has
    // happened), for as long as the registration lasts. Process-wide, so services can register
    // before the engine exists.
    [[nodiscard]] static ServiceRegistration AddFirstSceneLoadedHook(std::function<void()> hook);
};
} // namespace platform
