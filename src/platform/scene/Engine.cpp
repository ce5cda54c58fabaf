/*
 * Drives the scene world one frame at a time: Frame drains posted work, runs hooks and component
 * callbacks, resumes routines and timers, then applies destruction and scene loads. Callbacks may
 * start routines, enable components or request destruction while a list is being walked, so the
 * lists are walked by index or from a snapshot, removed entries are blanked or marked, and the
 * clean-up comes after the walk. Waits are judged against the shared frame count and frame time,
 * which move at the start of Frame. SecondsUntilFrameNeeded reads what the last frame left behind
 * to tell a host how long it may sleep.
 */
#include "platform/scene/Engine.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform
{
SceneManager::Builder FindBuilder(const std::string& name);
HookList<>& FirstSceneLoadedHooks();

namespace
{
}

// Held through unique_ptr because the coroutine's promise keeps a pointer to Wait: the entry's
// address must not change when m_Routines grows.
struct Engine::RoutineEntry
{
    Component* Owner = nullptr;
    uint64_t Id = 0;
    Routine Root;
    RoutineWait Wait;
    double DueTime = 0.0;   // for seconds waits
    uint64_t WaitFrame = 0; // frame in which the current wait was set
    bool WaitSetAtEndOfFrame = false;
    bool Running = false;
    bool Stopped = false;
};

// Carries either a suspended coroutine or a function, never both; SetFrame keeps it from firing in
// the frame that set it.
struct Engine::Timer
{
    double Due = 0.0;
    uint64_t SetFrame = 0;
    std::coroutine_handle<> Coroutine;
    std::function<void()> Work;
};

Engine::Engine()
{
    PD_ASSERT(!Exists(), "Engine: only one engine may exist at a time; destroy the old one first");
    m_Registration = RequiredService<Engine>::Register(*this);
    // Work posted before this engine existed must not run in its first frame.
    MainThreadQueue::Instance().Clear();
}

Engine::~Engine()
{
    // With this set, QueueDestroy only queues what hooks request from here on, instead of starting
    // a nested ProcessDestroyQueue outside a frame.
    m_ShuttingDown = true;
    // Every object gets its disable and destroy hooks, the persistent ones last.
    while (!m_Scenes.empty())
        UnloadNow(*m_Scenes.back());
    if (m_Persistent)
    {
        DestroySceneObjectsNow(*m_Persistent);
        m_Persistent.reset();
    }
    ProcessDestroyQueue();
    m_Routines.clear();
    // A coroutine_handle does not own its coroutine, so one still waiting here must be destroyed
    // by hand or its frame leaks.
    for (auto& timer : m_Timers)
        if (timer.Coroutine)
            timer.Coroutine.destroy();
    m_Timers.clear();
    MainThreadQueue::Instance().Clear();
    // Released last, so that hooks and destructors run above can still reach Engine::Current().
    m_Registration.Release();
}

void Engine::Frame(float deltaSeconds)
{
    PD_ASSERT(!m_InFrame, "Engine::Frame: called from inside a frame");
    m_InFrame = true;
    m_DeltaTime = deltaSeconds;
    m_Time += deltaSeconds;
    ++m_FrameCount;
    // Both requests are cleared before any callback runs, so that those made during this frame
    // survive to its end, where SecondsUntilFrameNeeded reads them.
    m_FrameRequested = false;
    m_HasFrameRequestedAt = false;
    // Taken before the queue drains, so that changes made by posted work count as changes of this
    // frame.
    const uint64_t stampAtStart = FrameChanges::Stamp();
    // Each call ends a phase: its time since the last call goes to `phase`.
    using Clock = std::chrono::steady_clock;
    Clock::time_point phaseStart = m_MeasurePhases ? Clock::now() : Clock::time_point{};
    auto endPhase = [&](double& phase)
    {
        if (!m_MeasurePhases)
            return;
        const Clock::time_point now = Clock::now();
        phase = std::chrono::duration<double>(now - phaseStart).count();
        phaseStart = now;
    };

    MainThreadQueue::Instance().Drain();
    RunPendingLoads(false);
    RunHooks(FramePhase::Input);
    endPhase(m_PhaseTimes.Input);

    // Components enabled during this pass are appended past `count`; they start next frame.
    const size_t count = m_Live.size();
    // Indexing stays valid when a hook enables a component and m_Live reallocates; a component
    // disabled meanwhile leaves a null slot and the others keep their positions.
    for (size_t i = 0; i < count; ++i)
    {
        Component* component = m_Live[i];
        if (!component || !component->m_Live)
            continue;
        if (!component->m_Started)
        {
            component->m_Started = true;
            component->TryHook(&Component::OnStart, "OnStart");
            // OnStart may have disabled the component, in which case it must not get OnUpdate.
            if (!component->m_Live)
                continue;
        }
        component->TryHook(&Component::OnUpdate, "OnUpdate");
    }

    ResumeRoutines(false);
    AdvanceTimers();
    endPhase(m_PhaseTimes.Update);

    // Counted again, so components enabled since the update pass are in range, but the m_Started
    // test below passes over those that have not had OnStart.
    const size_t lateCount = m_Live.size();
    for (size_t i = 0; i < lateCount; ++i)
    {
        Component* component = m_Live[i];
        if (component && component->m_Live && component->m_Started)
            component->TryHook(&Component::OnLateUpdate, "OnLateUpdate");
    }

    endPhase(m_PhaseTimes.LateUpdate);
    RunHooks(FramePhase::LateUpdate);
    endPhase(m_PhaseTimes.Layout);
    RunHooks(FramePhase::Render);
    endPhase(m_PhaseTimes.Render);
    ResumeRoutines(true);
    RunHooks(FramePhase::EndOfFrame);

    ProcessDestroyQueue();
    // Compacts once more than 64 slots are empty and they make up over half the list: of 200
    // slots, 101 removed compacts (202 > 200), 100 does not. It is done here because no loop is
    // walking m_Live, and every m_LiveIndex must be rewritten or UnregisterLive would miss its
    // slot.
    if (m_LiveRemoved > 64 && m_LiveRemoved * 2 > m_Live.size())
    {
        std::erase(m_Live, nullptr);
        for (size_t i = 0; i < m_Live.size(); ++i)
            m_Live[i]->m_LiveIndex = i;
        m_LiveRemoved = 0;
    }
    RunPendingLoads(true);
    endPhase(m_PhaseTimes.EndOfFrame);
    // A frame that changed something buys the next one: code that reacts to a change by polling
    // (instead of being told) gets its frame, and so does a change made after the Render phase.
    m_StampAtFrameEnd = FrameChanges::Stamp();
    m_ChangedInFrame = m_StampAtFrameEnd != stampAtStart;
    m_InFrame = false;
}

// Keeps the earliest time asked for: 5.0, then 3.0, then 4.0 leaves 3.0. Frame clears it, so a
// later time that still matters has to be asked for again.
void Engine::RequestFrameAt(double time)
{
    if (!m_HasFrameRequestedAt || time < m_FrameRequestedAt)
        m_FrameRequestedAt = time;
    m_HasFrameRequestedAt = true;
}

// Anything that needs a frame at once returns 0; otherwise the earliest of the requested time, the
// routine waits and the timers decides. With time at 12.0 and the earliest due at 12.5 the answer
// is 0.5, an overdue one gives 0, and with nothing due it stays infinite. Comparing the stamp with
// the one from the frame's end catches changes made between frames.
double Engine::SecondsUntilFrameNeeded() const
{
    if (m_FrameCount == 0 || m_FrameRequested || m_ChangedInFrame || !m_PendingLoads.empty() ||
        !m_DestroyQueue.empty() || AsyncOperation::InFlight() > 0 ||
        MainThreadQueue::Instance().PendingCount() > 0 || FrameChanges::Stamp() != m_StampAtFrameEnd)
        return 0.0;
    double due = std::numeric_limits<double>::infinity();
    if (m_HasFrameRequestedAt)
        due = m_FrameRequestedAt;
    for (const auto& entry : m_Routines)
    {
        // Ended routines stay listed until the next ResumeRoutines sweeps them, and must not keep
        // frames running.
        if (entry->Stopped || entry->Wait.Finished)
            continue;
        if (entry->Wait.Type != RoutineWait::Kind::Seconds)
            return 0.0; // waits for a frame, the end of one, or a condition it polls
        due = std::min(due, entry->DueTime);
    }
    for (const Timer& timer : m_Timers)
        due = std::min(due, timer.Due);
    return std::max(0.0, due - m_Time);
}

// Ids grow and m_Hooks is ordered by id, so hooks of one phase run in the order they were added.
Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook)
{
    const HookId id = m_NextHookId++;
    m_Hooks.emplace(id, std::make_pair(phase, std::move(hook)));
    return id;
}

void Engine::RemoveHook(HookId id)
{
    m_Hooks.erase(id);
}

// Works from a snapshot of ids: a hook added during the run waits for the phase's next run, and
// one removed before its turn is skipped by the lookup.
void Engine::RunHooks(FramePhase phase)
{
    std::vector<HookId> ids;
    for (const auto& [id, hook] : m_Hooks)
        if (hook.first == phase)
            ids.push_back(id);
    for (HookId id : ids)
    {
        auto it = m_Hooks.find(id);
        if (it == m_Hooks.end())
            continue;
        auto hook = it->second.second; // a copy: the hook may remove itself
        try
        {
            hook();
        }
        catch (const std::exception& e)
        {
            Log().error("frame hook failed: {}", e.what());
        }
    }
}

void Engine::RegisterLive(Component& component)
{
    component.m_LiveIndex = m_Live.size();
    m_Live.push_back(&component);
}

void Engine::UnregisterLive(Component& component)
{
    const size_t index = component.m_LiveIndex;
    // A component that is not registered has index -1 and fails the range test, so a second call
    // changes nothing.
    if (index < m_Live.size() && m_Live[index] == &component)
    {
        // Blanked rather than erased, since Frame may be walking the list by index; Frame compacts
        // it later.
        m_Live[index] = nullptr;
        ++m_LiveRemoved;
    }
    component.m_LiveIndex = static_cast<size_t>(-1);
}

void Engine::QueueDestroy(Object& target)
{
    if (!m_InFrame && !m_ShuttingDown)
    {
        // Outside a frame nothing walks the tree: destroy at once.
        m_DestroyQueue.push_back(target.Life());
        ProcessDestroyQueue();
        return;
    }
    m_DestroyQueue.push_back(target.Life());
}

void Engine::ProcessDestroyQueue()
{
    // Destroy hooks may request more destruction; keep going until the queue is empty.
    while (!m_DestroyQueue.empty())
    {
        // Taken out first, because hooks below may push to m_DestroyQueue; their requests form the
        // next batch.
        auto batch = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        for (auto& weak : batch)
        {
            auto life = weak.lock();
            // The target is already gone, for instance requested twice or deleted along with a
            // parent earlier in the batch.
            if (!life || !life->Target)
                continue;
            if (auto* object = dynamic_cast<SceneObject*>(life->Target))
            {
                std::vector<SceneObject*> order;
                std::vector<SceneObject*> stack{object};
                while (!stack.empty())
                {
                    SceneObject* at = stack.back();
                    stack.pop_back();
                    order.push_back(at);
                    // Children are pushed last to first so that the first is popped first: for
                    // children A and B the order is parent, A with its whole subtree, then B.
                    for (size_t i = at->GetTransform().ChildCount(); i-- > 0;)
                        stack.push_back(&at->GetTransform().GetChild(i).GetSceneObject());
                }
                // Disable everything first, then the destroy hooks, both parent before child.
                for (SceneObject* at : order)
                    for (size_t i = 0; i < at->m_Components.size(); ++i)
                        if (at->m_Components[i].Instance->m_Live)
                            at->m_Components[i].Instance->RunDisable();
                // The component count is read again at each step, so hooks may add components
                // without breaking the loop.
                for (SceneObject* at : order)
                    for (size_t i = 0; i < at->m_Components.size(); ++i)
                        at->m_Components[i].Instance->RunDestroy();
                if (!life->Target)
                    continue; // a hook already deleted it (scene unload)
                // Detach hands over ownership, so the object and its subtree are deleted only
                // after all their hooks have run.
                std::unique_ptr<SceneObject> owned;
                if (Transform* parent = object->GetTransform().Parent())
                    owned = parent->Detach(*object);
                else if (Scene* scene = object->GetScene())
                    owned = scene->Detach(*object);
                owned.reset();
            }
            else if (auto* component = dynamic_cast<Component*>(life->Target))
            {
                component->RunDestroy();
                // OnDestroy may have led to the component's deletion, so it is touched again only
                // while Target is still set.
                if (life->Target)
                    component->GetSceneObject().RemoveDestroyedComponents();
            }
        }
    }
}

// Runs the routine up to its first wait before returning. An invalid routine or an inactive owner
// yields a default handle. The entry is listed before it runs, so the routine can already be found
// and stopped by its owner from inside.
RoutineHandle Engine::StartRoutine(Component& owner, Routine routine)
{
    if (!routine.Valid())
        return {};
    if (!owner.m_Live)
    {
        Log().warn("{}: a routine was started on an inactive component and is dropped", owner.Name());
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->Owner = &owner;
    entry->Id = m_NextRoutineId++;
    entry->Root = std::move(routine);
    // Must be linked before the first resume, as the results read below come from this Wait.
    entry->Root.Handle().promise().Wait = &entry->Wait;
    entry->Wait.Leaf = entry->Root.Handle();
    RoutineEntry& started = *entry;
    m_Routines.push_back(std::move(entry));

    const RoutineHandle handle{started.Id};
    // While Running is set, the stop methods only mark the entry: destroying a coroutine that is
    // executing is undefined behaviour. Its Root is released below, once control is back.
    started.Running = true;
    started.Wait.Leaf.resume();
    started.Running = false;
    // Records the starting frame, so a routine started in OnUpdate of frame 10 that waits for a
    // frame resumes in frame 11, not in the routine pass later in frame 10.
    started.WaitFrame = m_FrameCount;
    started.WaitSetAtEndOfFrame = false;
    started.DueTime = m_Time + started.Wait.RemainingSeconds;
    if (started.Wait.Failure)
        Log().error("{}: routine failed", owner.Name());
    if (started.Wait.Finished || started.Stopped)
    {
        // Only marked here, not erased, since ResumeRoutines may be walking the list; its sweep
        // removes the entry.
        started.Stopped = true;
        started.Root = Routine{};
    }
    return handle;
}

// A handle whose routine has ended, or that belongs to another owner, matches nothing and the call
// has no effect.
void Engine::StopRoutine(Component& owner, RoutineHandle handle)
{
    for (auto& entry : m_Routines)
        if (entry->Id == handle.Id && entry->Owner == &owner && !entry->Stopped)
        {
            entry->Stopped = true;
            if (!entry->Running)
                entry->Root = Routine{}; // runs the routine's local destructors now
        }
}

void Engine::StopRoutinesOf(Component& owner)
{
    for (auto& entry : m_Routines)
        if (entry->Owner == &owner && !entry->Stopped)
        {
            entry->Stopped = true;
            // The stopped entry can outlive the component until the next sweep, so it must not
            // keep a pointer to it.
            entry->Owner = nullptr;
            if (!entry->Running)
                entry->Root = Routine{};
        }
}

// Called twice per frame: with false after OnUpdate, for frame, seconds and condition waits, and
// with true after the Render hooks, for end-of-frame waits. Routines started during a pass lie
// past `count` and are not visited by it.
void Engine::ResumeRoutines(bool endOfFrame)
{
    const size_t count = m_Routines.size();
    for (size_t i = 0; i < count; ++i)
    {
        RoutineEntry* entry = m_Routines[i].get();
        if (entry->Stopped || entry->Wait.Finished)
            continue;
        bool due = false;
        const bool laterFrame = m_FrameCount > entry->WaitFrame;
        switch (entry->Wait.Type)
        {
        case RoutineWait::Kind::None:
            break;
        case RoutineWait::Kind::Frame:
            due = !endOfFrame && laterFrame;
            break;
        case RoutineWait::Kind::EndOfFrame:
            // A wait set in OnUpdate of frame 7 ends at the end of frame 7; one set during that
            // end-of-frame pass ends in frame 8, which keeps a routine looping on this wait to one
            // step per frame.
            due = endOfFrame && (laterFrame || !entry->WaitSetAtEndOfFrame);
            break;
        case RoutineWait::Kind::Seconds:
            // A wait of zero seconds still lasts until a later frame.
            due = !endOfFrame && laterFrame && m_Time >= entry->DueTime;
            break;
        case RoutineWait::Kind::Until:
            if (!endOfFrame && laterFrame)
            {
                try
                {
                    due = entry->Wait.Condition && entry->Wait.Condition();
                }
                catch (const std::exception& e)
                {
                    Log().error("{}: routine wait condition failed: {}",
                                entry->Owner ? entry->Owner->Name() : "?", e.what());
                    // A condition that throws ends the routine: it is not resumed, and the sweep
                    // below destroys it.
                    entry->Stopped = true;
                }
            }
            break;
        }
        if (!due || entry->Stopped)
            continue;
        Component* owner = entry->Owner;
        // The old wait is cleared before resuming, so that what is read afterwards was set by this
        // step; a wait without seconds then gets the current time as DueTime.
        entry->Wait.Type = RoutineWait::Kind::None;
        entry->Wait.RemainingSeconds = 0.0f;
        entry->Running = true;
        entry->Wait.Leaf.resume();
        entry = m_Routines[i].get(); // the vector may have grown
        entry->Running = false;
        entry->WaitFrame = m_FrameCount;
        entry->WaitSetAtEndOfFrame = endOfFrame;
        entry->DueTime = m_Time + entry->Wait.RemainingSeconds;
        if (entry->Wait.Failure)
            Log().error("{}: routine failed", owner ? owner->Name() : std::string("?"));
        if (entry->Wait.Finished || entry->Stopped)
        {
            entry->Stopped = true;
            entry->Root = Routine{};
        }
    }
    // Erased only after the loop, because erasing inside it would shift the indices being walked.
    std::erase_if(m_Routines, [](const auto& entry) { return entry->Stopped && !entry->Running; });
}

// The handle is kept without being resumed or destroyed until it is due; if the engine ends first,
// its destructor destroys the coroutine.
void Engine::ResumeAfter(float seconds, std::coroutine_handle<> coroutine)
{
    m_Timers.push_back({m_Time + seconds, m_FrameCount, coroutine, {}});
}

void Engine::RunAfter(float seconds, std::function<void()> work)
{
    m_Timers.push_back({m_Time + seconds, m_FrameCount, {}, std::move(work)});
}

// Due timers are moved out before any runs, as their work may add timers to m_Timers. The frame
// test means that RunAfter(0) called in OnUpdate of frame 6 runs in frame 7, although its time has
// already come.
void Engine::AdvanceTimers()
{
    std::vector<Timer> due;
    std::erase_if(m_Timers,
                  [&](Timer& timer)
                  {
                      if (m_FrameCount > timer.SetFrame && m_Time >= timer.Due)
                      {
                          due.push_back(std::move(timer));
                          return true;
                      }
                      return false;
                  });
    for (auto& timer : due)
    {
        try
        {
            if (timer.Coroutine)
                timer.Coroutine.resume();
            else if (timer.Work)
                timer.Work();
        }
        catch (const std::exception& e)
        {
            Log().error("delayed work failed: {}", e.what());
        }
    }
}

// Scenes are held by pointer, so the returned reference stays valid when m_Scenes grows. Handles
// count up from 1; 0 belongs to the persistent scene.
Scene& Engine::CreateScene(const std::string& name)
{
    m_Scenes.push_back(std::make_unique<Scene>(name, m_NextSceneHandle++));
    return *m_Scenes.back();
}

// Made on first use and kept outside m_Scenes, so a Single load does not unload it.
Scene& Engine::PersistentScene()
{
    if (!m_Persistent)
    {
        m_Persistent = std::make_unique<Scene>("Persistent", 0);
        m_Persistent->m_Loaded = true;
    }
    return *m_Persistent;
}

void Engine::LoadNow(const std::string& name, LoadSceneMode mode)
{
    // Looked up before anything is unloaded, so an unknown name leaves the current scenes in
    // place.
    auto builder = FindBuilder(name);
    if (!builder)
    {
        Log().error("LoadScene: no scene named '{}' is registered", name);
        return;
    }
    if (mode == LoadSceneMode::Single)
    {
        while (!m_Scenes.empty())
            UnloadNow(*m_Scenes.back());
        m_Active = nullptr;
    }
    Scene& scene = CreateScene(name);
    // Saved and restored because a builder may itself load a scene, after which the outer one is
    // still being built.
    Scene* previousBuilding = m_Building;
    m_Building = &scene;
    try
    {
        builder(scene);
    }
    catch (const std::exception& e)
    {
        // The scene stays loaded with whatever the builder had made before it threw.
        Log().error("scene '{}' failed to build: {}", name, e.what());
    }
    m_Building = previousBuilding;
    scene.m_Loaded = true;
    if (mode == LoadSceneMode::Single || !m_Active)
        m_Active = &scene;
    NotifyLoaded();
}

void Engine::NotifyLoaded()
{
    if (m_FirstSceneLoaded)
        return;
    // Set before the hooks run, so that a scene load inside one does not run them all again.
    m_FirstSceneLoaded = true;
    // A snapshot: a hook may register another (which then runs at once, the scene being loaded).
    for (auto& hook : FirstSceneLoadedHooks().Snapshot())
    {
        try
        {
            hook();
        }
        catch (const std::exception& e)
        {
            Log().error("first-scene hook failed: {}", e.what());
        }
    }
}

// Queues the roots directly and processes the queue itself, so the objects are gone on return even
// inside a frame, where QueueDestroy would defer them. Requests already waiting in the queue are
// carried out too.
void Engine::DestroySceneObjectsNow(Scene& scene)
{
    for (size_t i = scene.m_Roots.size(); i-- > 0;)
        if (i < scene.m_Roots.size())
        {
            SceneObject& root = *scene.m_Roots[i];
            root.Life()->DestroyRequested = true;
            m_DestroyQueue.push_back(root.Life());
        }
    ProcessDestroyQueue();
}

// The objects go first, so their hooks still find the scene alive. `scene` is dangling after the
// erase; if it was the active one, the most recently loaded remaining scene takes over.
void Engine::UnloadNow(Scene& scene)
{
    DestroySceneObjectsNow(scene);
    if (m_Active == &scene)
        m_Active = nullptr;
    std::erase_if(m_Scenes, [&](const auto& s) { return s.get() == &scene; });
    if (!m_Active && !m_Scenes.empty())
        m_Active = m_Scenes.back().get();
}

// Handles the loads of one kind: false at the start of a frame, true at its end. A load whose
// Prepared returns false stays listed and is asked again next frame. Ready loads are moved out
// first, because a builder may request further loads.
void Engine::RunPendingLoads(bool atEndOfFrame)
{
    std::vector<PendingLoad> ready;
    std::erase_if(m_PendingLoads,
                  [&](PendingLoad& load)
                  {
                      if (load.AtEndOfFrame == atEndOfFrame && (!load.Prepared || load.Prepared()))
                      {
                          ready.push_back(std::move(load));
                          return true;
                      }
                      return false;
                  });
    for (auto& load : ready)
    {
        LoadNow(load.Name, load.Mode);
        // Completes whether or not LoadNow succeeded, so waiting code is released after a failure
        // too; the failure itself is only logged.
        if (load.Operation)
            load.Operation->Complete();
    }
}
} // namespace platform
