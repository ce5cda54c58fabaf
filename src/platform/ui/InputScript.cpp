#include "platform/ui/InputScript.h"

#include "platform/device/Clock.h"
#include "platform/device/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/render/TextureResidency.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputScriptParser.h"
#include "platform/ui/SceneQuery.h"
#include "platform/ui/ScreenKeyboard.h"
#include "platform/ui/UIEventRouter.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <sstream>

namespace platform
{
namespace
{
// Each name's registrations, newest last; the newest live one answers. Never destroyed, so a
// registration that outlives static destruction still finds it.
struct ConditionEntry
{
    uint64_t Id = 0;
    std::function<bool()> Holds;
};
std::map<std::string, std::vector<ConditionEntry>, std::less<>>& Conditions()
{
    static auto* conditions = new std::map<std::string, std::vector<ConditionEntry>, std::less<>>();
    return *conditions;
}

const std::function<bool()>* FindCondition(std::string_view name)
{
    const auto it = Conditions().find(name);
    return it == Conditions().end() || it->second.empty() ? nullptr : &it->second.back().Holds;
}

HandlerSlot<std::optional<InputScript::PressedKey>()>& KeySources()
{
    static auto* sources = new HandlerSlot<std::optional<InputScript::PressedKey>()>();
    return *sources;
}

std::function<std::optional<InputScript::PressedKey>()> KeySource()
{
    return KeySources().Current();
}

// Keys compare as keys, not as what they type: a shifted letter is its key's letter.
bool SameKey(const InputScript::PressedKey& a, const InputScript::PressedKey& b)
{
    if (a.Code != b.Code)
        return false;
    if (a.Code != Input::Key::Character)
        return true;
    // Lowers A to Z and leaves all other bytes alone, so UTF-8 text passes through unchanged. A
    // source that reports "A" matches a script that waits for "a".
    auto lower = [](const std::string& text)
    {
        std::string out = text;
        std::transform(out.begin(), out.end(), out.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return out;
    };
    return lower(a.Character) == lower(b.Character);
}

// Converts from the script's top-left origin to the bottom-left one that Input uses. On a 1280 x
// 720 screen the pixel 0 0 becomes (0.5, 719.5), and 50% 50% becomes (640, 360): percentages name
// a point, not a pixel, and get no half-pixel shift.
glm::vec2 ToScreen(const InputScript::Coordinate& x, const InputScript::Coordinate& y)
{
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Whole pixel numbers name pixels: their centres are half a pixel in.
    const float fromLeft = x.Percent ? x.Value * 0.01f * w : x.Value + 0.5f;
    const float fromTop = y.Percent ? y.Value * 0.01f * h : y.Value + 0.5f;
    return {fromLeft, h - fromTop};
}
} // namespace

bool InputScript::HasCondition(std::string_view name)
{
    return FindCondition(name) != nullptr;
}

std::vector<std::string> InputScript::ConditionNames()
{
    std::vector<std::string> names;
    for (const auto& [name, entries] : Conditions())
        if (!entries.empty())
            names.push_back(name);
    return names;
}

bool InputScript::HasKeySource()
{
    return static_cast<bool>(KeySource());
}

ServiceRegistration InputScript::RegisterCondition(const std::string& name, std::function<bool()> holds)
{
    static uint64_t lastId = 0;
    const uint64_t id = ++lastId;
    Conditions()[name].push_back({id, std::move(holds)});
    return ServiceRegistration(
        [name, id]
        {
            auto& entries = Conditions()[name];
            std::erase_if(entries, [id](const ConditionEntry& entry) { return entry.Id == id; });
        });
}

ServiceRegistration InputScript::SetKeySource(std::function<std::optional<PressedKey>()> next)
{
    return KeySources().Register(std::move(next));
}

bool InputScript::HoldsCondition(const std::string& name)
{
    const std::function<bool()>* holds = FindCondition(name);
    return holds && *holds && (*holds)();
}

InputScript::InputScript(InputScript&& other) noexcept
{
    *this = std::move(other);
}

InputScript& InputScript::operator=(InputScript&& other) noexcept
{
    if (this == &other)
        return *this;
    Detach();
    const bool attached = other.m_Feeder != 0;
    other.Detach();
    m_Name = std::move(other.m_Name);
    m_Steps = std::move(other.m_Steps);
    m_Fed = std::move(other.m_Fed);
    m_FirstUnfed = other.m_FirstUnfed;
    m_Waits = std::move(other.m_Waits);
    m_Drags = std::move(other.m_Drags);
    m_Bases = std::move(other.m_Bases);
    m_Captures = std::move(other.m_Captures);
    m_LastFrame = other.m_LastFrame;
    m_Quit = other.m_Quit;
    m_HasQuitStep = other.m_HasQuitStep;
    m_FinishedAt = other.m_FinishedAt;
    m_Failure = std::move(other.m_Failure);
    m_GesturesTaken = other.m_GesturesTaken;
    m_SettleMark = other.m_SettleMark;
    m_RealTimeLimits = other.m_RealTimeLimits;
    m_WaitStarted = other.m_WaitStarted;
    m_OnCapture = std::move(other.m_OnCapture);
    m_OnResize = std::move(other.m_OnResize);
    m_OnSignal = std::move(other.m_OnSignal);
    if (attached)
        Attach();
    return *this;
}

// Input would otherwise keep calling a feeder that points to a destroyed script.
InputScript::~InputScript()
{
    Detach();
}

// True once all steps have been fed and all waits have held. m_Bases gains an entry with each wait
// that holds, so with one wait it has to grow to two.
bool InputScript::Finished() const
{
    return m_FirstUnfed >= m_Steps.size() && m_Bases.size() > m_Waits.size();
}

// Asks the engine to stop but does not unwind anything: callers have to return at once, and Feed
// checks Failed() before it goes on.
void InputScript::Fail(size_t line, const std::string& message)
{
    m_Failure = fmt::format("{}:{}: {}", m_Name, line, message);
    Log().error("input script failed: {}", m_Failure);
    if (Engine::Exists())
        Engine::Current().RequestQuit();
}

bool InputScript::Settled(uint64_t frame)
{
    // Drawn frames are counted by the renderer; one frame that drew nothing means what is on
    // screen is what the scene looks like now, unless a load, a resampled copy or the pixels of a
    // sprite being decoded are about to land.
    const uint64_t drawn = Renderer::Exists() ? Renderer::Current().GetStats().ScreenFramesDrawn : 0;
    const bool working = AsyncOperation::InFlight() > 0 || ScaledSpriteCache::Instance().PendingCount() > 0 ||
                         TextureResidency::Instance().PendingCount() > 0;
    const bool quiet = m_SettleMark && m_SettleMark->first < frame && m_SettleMark->second == drawn;
    if (!m_SettleMark || m_SettleMark->first < frame)
        m_SettleMark = std::make_pair(frame, drawn);
    return quiet && !working;
}

std::optional<bool> InputScript::CheckWait(const Wait& wait, uint64_t frame)
{
    switch (wait.Type)
    {
    case Wait::Kind::Settled:
        return Settled(frame);
    case Wait::Kind::Scene:
        return SceneManager::IsLoaded(wait.Argument);
    case Wait::Kind::Active:
        return scenequery::FindActive(wait.Argument) != nullptr;
    case Wait::Kind::Inactive:
        return scenequery::FindActive(wait.Argument) == nullptr;
    case Wait::Kind::Size:
        return fmt::format("{}x{}", Screen::Width(), Screen::Height()) == wait.Argument;
    case Wait::Kind::Gesture:
        // After a reset of the input service the count starts again.
        m_GesturesTaken = std::min(m_GesturesTaken, Input::Instance().GesturesEnded());
        if (m_GesturesTaken == Input::Instance().GesturesEnded())
            return false;
        ++m_GesturesTaken;
        return true;
    case Wait::Kind::Condition:
    {
        const std::function<bool()>* holds = FindCondition(wait.Argument);
        if (!holds || !*holds)
            return std::nullopt;
        // A copy: the condition may end its own registration (or add one) while it runs.
        return std::function<bool()>(*holds)();
    }
    case Wait::Kind::Key:
    {
        const auto source = KeySource();
        if (!source)
            return std::nullopt;
        const std::optional<PressedKey> key = source();
        if (!key)
            return false;
        // The driver outside and the script have lost step: going on would send the next keys
        // to a screen neither expects.
        if (!SameKey(*key, wait.Key))
        {
            Fail(wait.Line,
                 fmt::format("\"{}\": the key that came was {}", wait.Text, scriptsyntax::KeyName(*key)));
            return false;
        }
        return true;
    }
    }
    return std::nullopt;
}

bool InputScript::ResolvePosition(const Step& step, glm::vec2& position)
{
    auto centre = [&](const std::string& reference) -> std::optional<glm::vec2>
    {
        const SceneObject* object = scenequery::FindActive(reference);
        if (!object)
        {
            Fail(step.Line, fmt::format("no active object @{} to point at", reference));
            return std::nullopt;
        }
        auto point = scenequery::ScreenCentre(*object);
        if (!point)
            Fail(step.Line, fmt::format("@{} has no rectangle on a canvas to point at", reference));
        return point;
    };
    if (step.Drag < 0 && step.Target.empty())
    {
        position = ToScreen(step.X, step.Y);
        return true;
    }
    // Layout runs late in a frame: bring it up to date so the rectangle is where it will be drawn.
    Canvas::ForceUpdateCanvases();
    if (step.Drag >= 0)
    {
        // Both ends are read once, when the drag starts: what the drag moves must not move its path.
        NamedDrag& drag = m_Drags[static_cast<size_t>(step.Drag)];
        if (!drag.Resolved)
        {
            const auto from = centre(drag.From);
            if (!from)
                return false;
            const auto to = centre(drag.To);
            if (!to)
                return false;
            drag.Start = *from;
            drag.End = *to;
            drag.Resolved = true;
        }
        position = drag.Start + (drag.End - drag.Start) * step.Along;
        return true;
    }
    const auto point = centre(step.Target);
    if (point)
        position = *point;
    return point.has_value();
}

bool InputScript::CheckPressLands(const Step& step, glm::vec2 position)
{
    // Ray-tested as the event system will test the press in this frame: what it hits first takes
    // it. A hit on the object, inside it or on what holds it reaches the object; a hit on anything
    // else (a loading indicator, a dialog's backdrop) means the script raced the app, and the wait
    // after the tap would only time out much later, naming the wrong line.
    const UIEventRouter* events = UIEventRouter::Current();
    const SceneObject* target = scenequery::FindActive(step.Target);
    if (!events || !target || ScreenKeyboard::OverlayContains(position))
        return true;
    std::vector<PointerHit> hits;
    events->HitTestAll(position, hits);
    const SceneObject* hit = hits.empty() ? nullptr : hits.front().Object.Get();
    if (!hit || scenequery::IsWithin(*hit, *target) || scenequery::IsWithin(*target, *hit))
        return true;
    Fail(step.Line, fmt::format("{} @{} landed on @{}", step.Tap ? "tap" : "down", step.Target,
                                scenequery::PathOf(*hit)));
    return false;
}

bool InputScript::FeedStep(Step& step, uint64_t frame)
{
    Input& input = Input::Instance();
    glm::vec2 position{0.0f};
    switch (step.Type)
    {
    case Step::Kind::Down:
    case Step::Kind::Move:
    case Step::Kind::Up:
    case Step::Kind::Wheel:
        if (!ResolvePosition(step, position))
            return false;
        if (step.Type == Step::Kind::Down && step.Drag < 0 && !step.Target.empty() &&
            !CheckPressLands(step, position))
            return false;
        break;
    default:
        break;
    }
    switch (step.Type)
    {
    case Step::Kind::Down:
        input.PointerDown(step.PointerId, position);
        break;
    case Step::Kind::Move:
        input.PointerMove(step.PointerId, position);
        break;
    case Step::Kind::Up:
        input.PointerUp(step.PointerId, position);
        break;
    case Step::Kind::Wheel:
        input.Wheel(position, {0.0f, step.Steps}, step.Modifiers);
        break;
    case Step::Kind::Key:
        input.KeyDown(step.KeyCode, step.Modifiers, step.Text);
        if (!step.Text.empty())
            input.TextInput(step.Text);
        break;
    case Step::Kind::Text:
        input.TextInput(step.Text);
        break;
    case Step::Kind::Compose:
    {
        int codePoints = 0;
        for (const char c : step.Text)
            codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        input.TextEditing(step.Text, codePoints);
        break;
    }
    case Step::Kind::FocusLost:
        input.FocusLost();
        break;
    case Step::Kind::FocusGained:
        input.FocusGained();
        break;
    case Step::Kind::Resize:
    {
        const int width = static_cast<int>(step.X.Value), height = static_cast<int>(step.Y.Value);
        if (m_OnResize)
            m_OnResize(width, height);
        else
            Screen::SetSize(width, height);
        break;
    }
    case Step::Kind::Capture:
        if (m_OnCapture)
            m_OnCapture(frame, step.Text);
        break;
    case Step::Kind::Signal:
    {
        std::optional<glm::vec2> at;
        if (!step.Target.empty())
        {
            Canvas::ForceUpdateCanvases();
            if (!ResolvePosition(step, position))
                return false;
            at = position;
        }
        if (m_OnSignal)
            m_OnSignal(step.Text, at);
        break;
    }
    case Step::Kind::Quit:
        if (Engine::Exists())
            Engine::Current().RequestQuit();
        break;
    }
    return true;
}

void InputScript::Feed(uint64_t frame)
{
    if (Failed())
        return;
    // A script counts in frames: a host that waits for events must keep the frames coming while
    // lines are left (and, for a script that waits, until the quit it asks for).
    struct KeepFramesComing
    {
        const InputScript& Script;
        ~KeepFramesComing()
        {
            if (!Script.Failed() && (!Script.Finished() || Script.HasWaits()) && Engine::Exists())
                Engine::Current().RequestFrame();
        }
    } keepFramesComing{*this};
    while (true)
    {
        // Steps are ordered by segment, so the first one of a segment that has not started ends
        // the scan; within started segments, every step whose frame has come goes, in order.
        for (size_t i = m_FirstUnfed; i < m_Steps.size(); ++i)
        {
            Step& step = m_Steps[i];
            if (step.Segment >= m_Bases.size())
                break;
            if (m_Fed[i] || m_Bases[step.Segment] + step.Frame > frame)
                continue;
            m_Fed[i] = true;
            if (!FeedStep(step, frame))
                return;
        }
        while (m_FirstUnfed < m_Steps.size() && m_Fed[m_FirstUnfed])
            ++m_FirstUnfed;

        // The wait that ends the newest segment, once its line's frame has come.
        const size_t index = m_Bases.size() - 1;
        if (index >= m_Waits.size())
            break;
        const Wait& wait = m_Waits[index];
        const uint64_t start = m_Bases[index] + wait.Frame;
        if (frame < start)
            break;
        if (!m_WaitStarted)
            m_WaitStarted = MonotonicNow();
        const std::optional<bool> holds = CheckWait(wait, frame);
        if (Failed())
            return;
        if (!holds)
        {
            Fail(wait.Line, fmt::format("\"{}\": nothing of that name to wait for", wait.Text));
            return;
        }
        if (*holds)
        {
            m_Bases.push_back(frame); // the next segment starts now; its +0 lines go this frame
            m_WaitStarted.reset();
            m_SettleMark.reset();
            continue;
        }
        const bool longEnough = !m_RealTimeLimits || MonotonicNow() - *m_WaitStarted >=
                                                         std::chrono::duration<double>(wait.Timeout / 60.0);
        if (frame - start >= wait.Timeout && longEnough)
        {
            Fail(wait.Line, fmt::format("\"{}\" did not happen within {} frames", wait.Text, wait.Timeout));
            return;
        }
        break;
    }
    if (!Finished() || !HasWaits() || m_HasQuitStep)
        return;
    // A script that waits has no length known in advance: it ends one frame after its last line.
    if (!m_FinishedAt)
        m_FinishedAt = frame;
    else if (frame > *m_FinishedAt && Engine::Exists())
        Engine::Current().RequestQuit();
}

void InputScript::Attach()
{
    // 0 means not attached, which works because Input numbers its feeders from 1. Attaching twice
    // keeps the first registration, so a frame is not fed twice. The lambda keeps this object's
    // address.
    if (m_Feeder == 0)
        m_Feeder = Input::Instance().AddFeeder([this](uint64_t frame) { Feed(frame); });
}

// May be called repeatedly: the id is cleared, so later calls remove nothing.
void InputScript::Detach()
{
    if (m_Feeder != 0)
        Input::Instance().RemoveFeeder(m_Feeder);
    m_Feeder = 0;
}
} // namespace platform
