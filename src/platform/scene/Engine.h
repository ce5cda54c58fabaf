#pragma once
// The frame loop and the state of one run: scenes, the objects that survive scene loads, the
// per-frame lists, routines and timers. One engine exists at a time; hosts and tests create it.
// Frame thread only: the thread that creates the engine runs its frames; other threads reach it
// only through the MainThreadQueue.
//
// One frame, in order:
//   1. time advances; worker results posted to the MainThreadQueue run
//   2. asynchronous scene loads requested earlier are built and complete
//   3. Input hooks (the event system dispatches pointer and key events)
//   4. OnStart (first frame only) then OnUpdate of every active component, in enable order
//   5. routines and timers whose waits are over resume
//   6. OnLateUpdate of every active component
//   7. LateUpdate hooks (gesture engines, layout), then Render hooks
//   8. routines waiting for the end of the frame resume; EndOfFrame hooks
//   9. deferred destruction, then replacing scene loads requested during the frame

#include "platform/device/ServiceRegistry.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Component;
class Object;
class SceneObject;

enum class FramePhase
{
    Input,
    LateUpdate,
    Render,
    EndOfFrame
};

// How long the phases of one frame took, in seconds (a frame log reads them). Input: the main-thread
// queue, asynchronous scene loads and Input hooks; Update: OnStart, OnUpdate, routines and timers;
// LateUpdate: OnLateUpdate; Layout: LateUpdate hooks; Render: Render hooks; EndOfFrame: end-of-frame
// routines and hooks, deferred destruction and the scene loads requested during the frame.
struct FramePhaseTimes
{
    double Input = 0.0;
    double Update = 0.0;
    double LateUpdate = 0.0;
    double Layout = 0.0;
    double Render = 0.0;
    double EndOfFrame = 0.0;
};

class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Required: asserts, naming the fix, while no engine exists.
    static constexpr const char* WhenMissing =
        "no Engine: create a platform::Engine (hosts and test fixtures do) first";
    static Engine& Current() { return RequiredService<Engine>::Current(); }
    static bool Exists() { return RequiredService<Engine>::Exists(); }

    // Runs one frame that advances time by deltaSeconds.
    void Frame(float deltaSeconds);

    // Per-frame hooks of the platform's own services (event system, renderer, hosts).
    using HookId = uint64_t;
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    float DeltaTime() const { return m_DeltaTime; }
    double TimeSinceStart() const { return m_Time; }
    uint64_t FrameCount() const { return m_FrameCount; }
    bool InFrame() const { return m_InFrame; }

    // Times the phases of each frame from now on (off by default: a frame nobody logs reads no
    // clock). LastPhaseTimes: the frame that ran last, all zero while off.
    void SetMeasurePhases(bool measure)
    {
        m_MeasurePhases = measure;
        if (!measure)
            m_PhaseTimes = {};
    }
    const FramePhaseTimes& LastPhaseTimes() const { return m_PhaseTimes; }

    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

    // Between frames, for hosts that wait instead of running frames nobody needs: the seconds of
    // frame time until the next frame is needed. 0: at once (something changed or moves, work
    // waits, a routine runs); infinity: not before an event or a wake-up arrives.
    double SecondsUntilFrameNeeded() const;
    // The next frame is needed: for code that polls something nobody marks (a hover timer, a
    // readback, a queue worked off one item per frame). Asked again in every frame it applies.
    void RequestFrame() { m_FrameRequested = true; }
    // A frame is needed once frame time reaches `time` (TimeSinceStart); asked again each frame.
    void RequestFrameAt(double time);

    // Resumes a coroutine after `seconds` of frame time (0: in the next routine phase).
    void ResumeAfter(float seconds, std::coroutine_handle<> coroutine);
    // Runs a function on the frame thread after `seconds` of frame time.
    void RunAfter(float seconds, std::function<void()> work);

private:
    ServiceRegistration m_Registration;
    friend class Component;
    friend class SceneObject;
    friend class SceneManager;
    friend class Scene;

    struct RoutineEntry;
    struct Timer;
    struct PendingLoad
    {
        std::string Name;
        LoadSceneMode Mode;
        std::shared_ptr<AsyncOperation> Operation;
        bool AtEndOfFrame;
        std::function<bool()> Prepared; // null: nothing to wait for
    };

    // Components.
    void RegisterLive(Component& component);
    void UnregisterLive(Component& component);
    void QueueDestroy(Object& target);
    void ProcessDestroyQueue();

    // Routines.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopRoutinesOf(Component& owner);
    void ResumeRoutines(bool endOfFrame);
    void AdvanceTimers();
    void RunHooks(FramePhase phase);

    // Scenes.
    Scene& CreateScene(const std::string& name);
    void LoadNow(const std::string& name, LoadSceneMode mode);
    void UnloadNow(Scene& scene);
    void DestroySceneObjectsNow(Scene& scene);
    void RunPendingLoads(bool replacing);
    Scene& PersistentScene();
    void NotifyLoaded();

    std::vector<Component*> m_Live; // enabled and active, in enable order; null = removed
    size_t m_LiveRemoved = 0;
    std::vector<std::weak_ptr<struct ObjectLife>> m_DestroyQueue;

    std::vector<std::unique_ptr<RoutineEntry>> m_Routines;
    uint64_t m_NextRoutineId = 1;
    std::vector<Timer> m_Timers;

    std::vector<std::unique_ptr<Scene>> m_Scenes; // loaded scenes, load order
    std::unique_ptr<Scene> m_Persistent;
    Scene* m_Active = nullptr;
    Scene* m_Building = nullptr;
    int m_NextSceneHandle = 1;
    std::vector<PendingLoad> m_PendingLoads;
    bool m_FirstSceneLoaded = false;

    std::map<HookId, std::pair<FramePhase, std::function<void()>>> m_Hooks;
    HookId m_NextHookId = 1;

    float m_DeltaTime = 0.0f;
    double m_Time = 0.0;
    uint64_t m_FrameCount = 0;
    bool m_InFrame = false;
    bool m_ShuttingDown = false;
    bool m_QuitRequested = false;
    bool m_MeasurePhases = false;
    FramePhaseTimes m_PhaseTimes;

    // What SecondsUntilFrameNeeded knows from the last frame.
    bool m_FrameRequested = false;
    double m_FrameRequestedAt = 0.0;
    bool m_HasFrameRequestedAt = false;
    bool m_ChangedInFrame = true;
    uint64_t m_StampAtFrameEnd = 0;
};

// Frame time, as components read it.
struct Time
{
    static float DeltaTime() { return Engine::Current().DeltaTime(); }
    static double TimeSinceStart() { return Engine::Current().TimeSinceStart(); }
    static uint64_t FrameCount() { return Engine::Current().FrameCount(); }
};
} // namespace platform
