#pragma once
// A component is a piece of behaviour or data attached to a scene object. Its hooks run in this
// order over its life:
//   OnCreate     once, when the component first finds itself active in the hierarchy
//   OnEnable     each time it becomes enabled and active in the hierarchy
//   OnStart      once, just before its first OnUpdate
//   OnUpdate     every frame while enabled and active
//   OnLateUpdate every frame, after every OnUpdate and routine of the frame
//   OnDisable    each time it stops being enabled and active (also before destruction)
//   OnDestroy    once, at the end of the frame in which destruction was requested (only if
//                OnCreate ran)
// A component on an inactive object gets no hooks at all. A hook that throws is logged with the
// object's name and the frame goes on.
//
// Copying a component copies its configuration; the copy is a new, unattached component (cloning
// uses this). The copy constructor copies every member, so state that hooks build up (caches,
// counters, callbacks bound to `this`) belongs in OnCreate, which the copy runs again. Components that hold
// resources that must not be copied delete their copy constructor and cannot be part of a cloned template.
//
// Threads: components, scene objects and what hangs off them (transforms, Refs, routines) are
// frame-thread only: nothing in a scene is locked. A worker hands its result back through the
// MainThreadQueue and the component picks it up in a hook.

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

#include <string>

namespace platform
{
class SceneObject;
class Transform;

class Component : public Object
{
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    SceneObject& GetSceneObject() const;
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool IsActiveAndEnabled() const { return m_Live; }

    template <class T> T* GetComponent() const;

    // Starts a frame-stepped routine owned by this component; it runs at once up to its first wait.
    // Only an active and enabled component can start one (otherwise the routine is dropped).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;

    // Lifecycle driving, called by SceneObject and Engine only.
    void RunCreate();
    void RunEnable();
    void RunDisable();
    void RunDestroy();
    bool TryHook(void (Component::*hook)(), const char* hookName);

    SceneObject* m_Owner = nullptr;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Live = false;
    bool m_Started = false;
    bool m_DestroyQueued = false;
    bool m_HookDestroyRan = false;
    size_t m_LiveIndex = static_cast<size_t>(-1); // position in the engine's update list
};
} // namespace platform

// Component::GetComponent<T> is defined with SceneObject; every user of a component gets both.
#include "platform/scene/SceneObject.h"
