#pragma once
// The photo screen's touch gestures: one finger drags a piece with the touched point staying under
// it, two fingers on one piece turn and scale it, a quick second tap on a selected bubble asks for
// the keyboard, a piece released over the trash is thrown away, and no piece can be pushed off the
// photo further than a thin strip.
//
// The component sits on the photo screen's input surface (a ray-test target over the edit area),
// so it hears that surface's pointer events; the events only update the finger table, and the
// step in the engine's late-update phase moves the pieces, so a piece follows the position
// delivered in the same frame. Pieces are picked in world space from their layers' bounds, front-most first,
// not through UI ray tests. A desktop feeds the same code: the mouse is one finger and the input
// service turns the wheel into made-up fingers around the cursor (pinch; with Shift, rotate about
// the cursor), which pick the piece under the cursor rather than under themselves.
//
// A gesture is one step of the photo's history however many frames it lasts: from the first finger
// down until the last one lifts, whatever the fingers did (a drag, a pinch, a turn, pieces brought
// forward or thrown away) is recorded once, and a gesture that moved nothing records nothing. On a
// desktop the wheel's made-up fingers make one gesture of a burst of wheel steps: the input service
// lifts them once the wheel has rested for Input::GestureQuietFrames frames (a fifth of a second at
// 60 Hz), when the cursor moves away or when the mouse is pressed, so a pause between two bursts,
// or a pinch followed by a turn after a pause, gives two steps.
//
// The screen that owns the gestures gives them a Host: the roster operations, the screen's
// reactions (record a modification, the keyboard for a bubble, the flip button, the buttons' lock)
// and the camera. Without a host the gestures ignore every event.
//
// No allocation per event or frame: the finger table is a fixed array, the scratch lists are
// reserved once and refilled. Frame thread only.

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerTargets.h"

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace platform
{
class Camera;
class PointerEvent;
} // namespace platform
class Character;
class TrashTool;
struct AppDataSet;

class PhotoGestures final : public platform::Component,
                            public platform::IPressTarget,
                            public platform::IReleaseTarget,
                            public platform::IPointerMoveTarget,
                            public platform::IDragStartTarget,
                            public platform::IDragMoveTarget,
                            public platform::IDragEndTarget
{
public:
    static constexpr int MaxPointers = 4;

    // One tracked finger.
    struct PointerState
    {
        int32_t PointerID = 0;
        float ElapsedTime = 0.0f; // seconds since the press
        // The piece this finger holds; none once another finger threw it away.
        platform::Ref<Character> SelectedCharacter;
        glm::vec3 PressPosLS{0.0f};   // the anchor: the touched point in the piece's local plane (z 0)
        glm::vec3 PressPosWS{0.0f};   // world point of the press
        glm::vec3 CurrentPosWS{0.0f}; // world point of the finger now
    };

    // What the gestures need from the screen that owns them. The roster operations and the camera
    // default to the application's stage and the main camera; the screen reactions do nothing.
    class Host
    {
    public:
        virtual ~Host() = default;

        // The stage, back to front (later pieces are drawn in front).
        virtual const std::vector<Character*>& Characters() const;
        virtual void SelectCharacter(Character* character);
        virtual bool MoveCharacter(Character* character, int offset);
        virtual void RemoveCharacter(Character* character);
        // The configuration (tap time, scale limits, keep-in-view share); defaults without one.
        virtual const AppDataSet* AppData() const;
        // The camera the photo is seen through; the gestures do nothing without one.
        virtual platform::Camera* HitCamera() const;
        virtual TrashTool* Trash() const;

        virtual void RecordModification() {}
        // A quick second tap on a selected bubble: edit `text` with at most `characterLimit` characters;
        // the typed text is for `bubble`.
        virtual void OpenKeyboard(Character& /*bubble*/, const std::string& /*text*/,
                                  int32_t /*characterLimit*/)
        {
        }
        // The flip toggle shows the flip of the piece touched last.
        virtual void UpdateFlipButtonState(Character& /*lastSelected*/) {}
        // The piece touched last was thrown away: nothing is left to flip.
        virtual void SwitchFlipButtonOff() {}
        // The screen's buttons are locked while a finger drags a piece.
        virtual void SetButtonVisibility(bool /*visible*/) {}
    };

    // Placement in a scene.
    float DragMargin = 100.0f;        // world units a second finger may land outside a held piece
    bool MakeSelectionTopMost = true; // a pressed piece comes to the front

    PhotoGestures();
    PhotoGestures(const PhotoGestures& other);

    // The owner sets itself (and null before it goes); the host outlives the calls in between.
    void SetHost(Host* host) { m_Host = host; }
    Host* GetHost() const { return m_Host; }

    // Forgets every finger and what they changed, unrecorded (the screen does this when it is
    // shown and when an undo rebuilds the stage under the fingers).
    void ResetPointers();
    // Deselects: no selection frame and no piece touched last.
    void ClearSelection();

    // The piece touched last: the target of the screen's flip, front/back and colour buttons.
    Character* LastSelectedCharacter() const { return m_LastSelectedCharacter.Get(); }
    // A bubble: one decoration that holds text.
    static bool IsTextContainer(const Character& piece);
    void SetLastSelectedCharacter(Character* character) { m_LastSelectedCharacter = character; }
    // Presses in a row on the same piece, minus one.
    int32_t TouchCount() const { return m_TouchCount; }
    void ResetTouchCount() { m_TouchCount = 0; }

    // Finger table.
    int NumPointers() const { return m_NumPointers; }
    const PointerState& PointerAt(int index) const { return m_Pointers[static_cast<size_t>(index)]; }
    // Index of the tracked finger, or -1.
    int GetPointer(int pointerId) const;
    // The finger's index, adding it when a slot is free; -1 when all are in use.
    int GetOrAddPointer(int pointerId);
    // Drops a tracked finger; the last entry takes its place.
    void RemovePointer(int pointerId);
    // Copies of the fingers holding `character`, in table order; returns how many.
    int GetHoldingPointers(const Character* character, std::vector<PointerState>& result) const;

    // Pointer events of the input surface.
    void OnPress(platform::PointerEvent& pointerEvent) override;
    void OnReleased(platform::PointerEvent& pointerEvent) override;
    void OnPointerMoved(platform::PointerEvent& pointerEvent) override;
    void OnDragStart(platform::PointerEvent& pointerEvent) override;
    void OnDragMove(platform::PointerEvent& pointerEvent) override;
    void OnDragEnd(platform::PointerEvent& pointerEvent) override;

    // Moves, turns and scales the held pieces after `deltaTime` seconds. While enabled, the
    // engine's late-update hook runs it with the frame time, after every component's updates.
    void Step(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdatePointerPosition(platform::PointerEvent& pointerEvent);
    bool WorldPoint(glm::vec2 screenPosition, glm::vec3& world) const;
    bool IsOnStage(const Character* character) const;
    void TwoFingerStep(Character& piece, const PointerState& p0, const PointerState& p1) const;
    void KeepInView(Character& piece, const platform::Camera& camera, float outsideMoveAmount) const;
    // The gesture is over: its changes become one recorded step.
    void FinishGesture();

    Host* m_Host = nullptr;
    platform::Engine::HookId m_Hook = 0;
    std::array<PointerState, MaxPointers> m_Pointers;
    int m_NumPointers = 0;
    std::vector<Character*> m_TouchingCharacters; // per-step scratch: the held pieces, each once
    std::vector<PointerState> m_SelectedPointers; // per-call scratch of GetHoldingPointers
    platform::Ref<Character> m_LastSelectedCharacter;
    int32_t m_TouchCount = 0;
    bool m_GestureChanged = false; // the fingers down changed the photo; recorded when the last lifts
};
