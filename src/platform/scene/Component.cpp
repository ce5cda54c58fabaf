/*
 * Drives one component's hooks and keeps its flags in step with the engine's lists. SetEnabled and
 * the befriended SceneObject and Engine go through the Run methods, which set the state flag
 * before they call the hook, so the hook and whatever it calls see the new state. TryHook logs
 * what a hook throws, and the state change stands even then.
 */
#include "platform/scene/Component.h"

#include "platform/device/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/SceneObject.h"

namespace platform
{
// Of the component's own fields only the enabled flag is copied. The others keep their defaults,
// so the copy has no owner and will run its own OnCreate.
Component::Component(const Component& other) : Object(other), m_Enabled(other.m_Enabled) {}

Component::~Component()
{
    // Normally the engine has disabled and unregistered us; this covers deletion by a test or at
    // shutdown so no list keeps a dangling pointer.
    if (Engine::Exists())
    {
        Engine& engine = Engine::Current();
        if (m_Live)
            engine.UnregisterLive(*this);
        engine.StopRoutinesOf(*this);
    }
}

SceneObject& Component::GetSceneObject() const
{
    PD_ASSERT(m_Owner, "Component: not attached; add components with SceneObject::AddComponent");
    return *m_Owner;
}

Transform& Component::GetTransform() const
{
    return GetSceneObject().GetTransform();
}

const std::string& Component::Name() const
{
    return GetSceneObject().Name();
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    if (!m_Owner)
        return;
    // A component that is not created yet, or whose object is inactive, only stores the flag here.
    if (enabled && m_Owner->ActiveInHierarchy() && m_Created && !m_Live && !m_DestroyQueued)
        RunEnable();
    else if (!enabled && m_Live)
        RunDisable();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle)
{
    if (handle)
        Engine::Current().StopRoutine(*this, handle);
    handle = {};
}

void Component::StopAllRoutines()
{
    Engine::Current().StopRoutinesOf(*this);
}

bool Component::TryHook(void (Component::*hook)(), const char* hookName)
{
    try
    {
        (this->*hook)();
        return true;
    }
    catch (const std::exception& e)
    {
        Log().error("{}: {} failed: {}", m_Owner ? m_Owner->Name() : std::string("?"), hookName, e.what());
    }
    catch (...)
    {
        Log().error("{}: {} failed with an unknown exception", m_Owner ? m_Owner->Name() : std::string("?"),
                    hookName);
    }
    return false;
}

void Component::RunCreate()
{
    m_Created = true;
    TryHook(&Component::OnCreate, "OnCreate");
}

void Component::RunEnable()
{
    m_Live = true;
    FrameChanges::Mark(); // a component that starts or stops may draw, or change what draws
    Engine::Current().RegisterLive(*this);
    TryHook(&Component::OnEnable, "OnEnable");
}

void Component::RunDisable()
{
    m_Live = false;
    FrameChanges::Mark();
    Engine::Current().UnregisterLive(*this);
    TryHook(&Component::OnDisable, "OnDisable");
    // Stopped after the hook, and StartRoutine refuses new ones while m_Live is false, so no
    // routine carries on while the component is disabled.
    Engine::Current().StopRoutinesOf(*this);
}

void Component::RunDestroy()
{
    if (m_HookDestroyRan)
        return;
    if (m_Live)
        RunDisable();
    // Set before the hook, so a nested RunDestroy returns at once.
    m_HookDestroyRan = true;
    if (m_Created)
        TryHook(&Component::OnDestroy, "OnDestroy");
    Engine::Current().StopRoutinesOf(*this);
}
} // namespace platform
