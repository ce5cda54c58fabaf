#include "screens/PhotoGestures.h"

#include "app/AppSubsystem.h"
#include "character/Character.h"
#include "character/CharacterStage.h"
#include "core/AppDataSet.h"
#include "core/DecorationConstants.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvent.h"
#include "screens/TrashTool.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace
{
// Below this squared world distance a finger has not moved: the largest float under 1e-10, so the
// two points are equal within about 1e-5.
constexpr float MovedEpsilonSquared = 9.99999944e-11f;
// Below this product of the two vectors' lengths the turn between them is taken as none.
constexpr float ParallelEpsilon = 1e-15f;
// MoveCharacter clamps, so this is "to the front" whatever the stage's size.
constexpr int ToFront = 1000000;

glm::vec3 ToWorld(const Character& piece, const glm::vec3& local)
{
    return glm::vec3(piece.GetTransform().LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 LocalAnchor(const Character& piece, const glm::vec3& world)
{
    const glm::vec2 local = piece.GetLocalPoint(world);
    return glm::vec3(local.x, local.y, 0.0f);
}

// Moves a piece in its plane, keeping its depth.
void MoveBy(Character& piece, const glm::vec3& delta)
{
    platform::Transform& transform = piece.GetTransform();
    glm::vec3 position = transform.Position();
    position.x += delta.x;
    position.y += delta.y;
    transform.SetPosition(position);
}

// A single item (not a dressed figure) whose category may not be grabbed: backgrounds.
bool IsFixedItem(const Character& piece)
{
    const auto& decorations = piece.Decorations();
    if (decorations.size() != 1)
        return false;
    const DecorationCategory* category = decorations.front()->Category();
    return category && !category->Movable;
}

bool IsTextContainerItem(const Character& piece)
{
    return PhotoGestures::IsTextContainer(piece);
}

const AppDataSet& Configuration(const PhotoGestures::Host& host)
{
    static const AppDataSet defaults;
    const AppDataSet* data = host.AppData();
    return data ? *data : defaults;
}
} // namespace

// --- Host defaults: the application's stage ------------------------------------------------------

const std::vector<Character*>& PhotoGestures::Host::Characters() const
{
    static const std::vector<Character*> none;
    const AppSubsystem* app = AppSubsystem::Current();
    return app ? app->Stage().Characters() : none;
}

void PhotoGestures::Host::SelectCharacter(Character* character)
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().SelectCharacter(character);
}

bool PhotoGestures::Host::MoveCharacter(Character* character, int offset)
{
    AppSubsystem* app = AppSubsystem::Current();
    return app && app->Stage().MoveCharacter(character, offset);
}

void PhotoGestures::Host::RemoveCharacter(Character* character)
{
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().RemoveCharacter(character);
}

const AppDataSet* PhotoGestures::Host::AppData() const
{
    return CharacterStage::Current().AppData();
}

platform::Camera* PhotoGestures::Host::HitCamera() const
{
    return platform::Camera::Main();
}

TrashTool* PhotoGestures::Host::Trash() const
{
    return TrashTool::Current();
}

// --- Finger table ----------------------------------------------------------------------------------

PhotoGestures::PhotoGestures()
{
    m_TouchingCharacters.reserve(MaxPointers);
    m_SelectedPointers.reserve(MaxPointers);
}

// A copy (a clone of the surface) takes the configuration only: its host and fingers are its own.
PhotoGestures::PhotoGestures(const PhotoGestures& other)
    : platform::Component(other), DragMargin(other.DragMargin),
      MakeSelectionTopMost(other.MakeSelectionTopMost)
{
    m_TouchingCharacters.reserve(MaxPointers);
    m_SelectedPointers.reserve(MaxPointers);
}

void PhotoGestures::ResetPointers()
{
    for (PointerState& pointer : m_Pointers)
        pointer = PointerState{};
    m_NumPointers = 0;
    m_GestureChanged = false;
}

void PhotoGestures::ClearSelection()
{
    if (m_Host)
        m_Host->SelectCharacter(nullptr);
    m_LastSelectedCharacter = nullptr;
}

int PhotoGestures::GetPointer(int pointerId) const
{
    for (int i = 0; i < m_NumPointers; ++i)
        if (m_Pointers[static_cast<size_t>(i)].PointerID == pointerId)
            return i;
    return -1;
}

int PhotoGestures::GetOrAddPointer(int pointerId)
{
    const int existing = GetPointer(pointerId);
    if (existing >= 0)
        return existing;
    if (m_NumPointers >= MaxPointers)
        return -1;
    PointerState& entry = m_Pointers[static_cast<size_t>(m_NumPointers)];
    entry = PointerState{};
    entry.PointerID = pointerId;
    return m_NumPointers++;
}

void PhotoGestures::RemovePointer(int pointerId)
{
    const int index = GetPointer(pointerId);
    if (index < 0)
        return;
    const int last = m_NumPointers - 1;
    if (index != last)
        m_Pointers[static_cast<size_t>(index)] = m_Pointers[static_cast<size_t>(last)];
    m_Pointers[static_cast<size_t>(last)] = PointerState{};
    --m_NumPointers;
}

int PhotoGestures::GetHoldingPointers(const Character* character, std::vector<PointerState>& result) const
{
    result.clear();
    for (int i = 0; i < m_NumPointers; ++i)
    {
        const PointerState& pointer = m_Pointers[static_cast<size_t>(i)];
        if (pointer.SelectedCharacter.Get() == character)
            result.push_back(pointer);
    }
    return static_cast<int>(result.size());
}

bool PhotoGestures::WorldPoint(glm::vec2 screenPosition, glm::vec3& world) const
{
    const platform::Camera* camera = m_Host ? m_Host->HitCamera() : nullptr;
    if (!camera)
        return false;
    world = camera->ScreenToWorldPoint(glm::vec3(screenPosition, 0.0f));
    return true;
}

bool PhotoGestures::IsOnStage(const Character* character) const
{
    if (!character || !m_Host)
        return false;
    const std::vector<Character*>& stage = m_Host->Characters();
    return std::find(stage.begin(), stage.end(), character) != stage.end();
}

// --- Events ----------------------------------------------------------------------------------------

void PhotoGestures::OnPress(platform::PointerEvent& pointerEvent)
{
    glm::vec3 world;
    if (!WorldPoint(pointerEvent.Position, world))
        return;
    // The desktop's made-up fingers sit a fixed span apart around the cursor: they take the piece
    // under the cursor, which a small prop would otherwise leave between them.
    glm::vec3 pick = world;
    if (pointerEvent.Synthetic)
        WorldPoint(platform::Input::Instance().MousePosition(), pick);
    Host& host = *m_Host;
    const std::vector<Character*>& stage = host.Characters();

    // Front-most first: later roster entries are drawn in front.
    for (size_t i = stage.size(); i-- > 0;)
    {
        Character* piece = stage[i];
        if (!piece || IsFixedItem(*piece))
            continue; // a background: the press reaches what lies behind it
        const glm::vec2 local = piece->GetLocalPoint(world);
        const glm::vec2 picked = piece->GetLocalPoint(pick);
        const platform::Bounds bounds = piece->GetLocalBounds();
        glm::vec3 min = bounds.Min(), max = bounds.Max();
        if (GetHoldingPointers(piece, m_SelectedPointers) > 0)
        {
            // A second finger may land beside a held piece: pinching a small prop needs room.
            const float scale = piece->GetScale();
            const float margin = scale > 0.0f ? DragMargin / scale : 0.0f;
            min.x -= margin, min.y -= margin;
            max.x += margin, max.y += margin;
        }
        if (picked.x < min.x || picked.x > max.x || picked.y < min.y || picked.y > max.y)
            continue;

        const int index = GetOrAddPointer(pointerEvent.PointerId);
        if (index >= 0)
        {
            PointerState& entry = m_Pointers[static_cast<size_t>(index)];
            entry.SelectedCharacter = piece;
            entry.PressPosLS = glm::vec3(local.x, local.y, 0.0f);
            entry.PressPosWS = world;
            entry.CurrentPosWS = world;
            host.SelectCharacter(piece);
            m_TouchCount = m_LastSelectedCharacter.Get() == piece ? m_TouchCount + 1 : 0;
            m_LastSelectedCharacter = piece;
            host.UpdateFlipButtonState(*piece);
            if (MakeSelectionTopMost && host.MoveCharacter(piece, ToFront))
                m_GestureChanged = true;
        }
        pointerEvent.MarkHandled();
        return;
    }

    // The empty photo: deselect, unless another finger is busy with a piece.
    if (m_NumPointers == 0)
    {
        ClearSelection();
        pointerEvent.MarkHandled();
    }
}

void PhotoGestures::UpdatePointerPosition(platform::PointerEvent& pointerEvent)
{
    const int index = GetPointer(pointerEvent.PointerId);
    if (index < 0)
        return;
    glm::vec3 world;
    if (!WorldPoint(pointerEvent.Position, world))
        return;
    m_Pointers[static_cast<size_t>(index)].CurrentPosWS = world;
    pointerEvent.MarkHandled();
}

void PhotoGestures::OnPointerMoved(platform::PointerEvent& pointerEvent)
{
    UpdatePointerPosition(pointerEvent);
}

void PhotoGestures::OnDragMove(platform::PointerEvent& pointerEvent)
{
    UpdatePointerPosition(pointerEvent);
}

void PhotoGestures::OnDragStart(platform::PointerEvent& pointerEvent)
{
    if (!m_Host || GetPointer(pointerEvent.PointerId) < 0)
        return;
    if (TrashTool* trash = m_Host->Trash())
        trash->SetVisibility(true);
    m_Host->SetButtonVisibility(false);
    pointerEvent.MarkHandled();
}

void PhotoGestures::OnDragEnd(platform::PointerEvent& pointerEvent)
{
    // The release does the rest.
    if (GetPointer(pointerEvent.PointerId) >= 0)
        pointerEvent.MarkHandled();
}

bool PhotoGestures::IsTextContainer(const Character& piece)
{
    const auto& decorations = piece.Decorations();
    return decorations.size() == 1 && decorations.front()->Asset &&
           decorations.front()->Asset->IsTextContainer;
}

void PhotoGestures::OnReleased(platform::PointerEvent& pointerEvent)
{
    const int index = GetPointer(pointerEvent.PointerId);
    if (index < 0 || !m_Host)
        return;
    Host& host = *m_Host;
    // A release can arrive in the frame of the finger's last moves (a quick flick, a host that
    // delivers a burst of events at once): the pieces take those moves before the finger goes.
    UpdatePointerPosition(pointerEvent);
    Step(0.0f);
    const PointerState entry = m_Pointers[static_cast<size_t>(index)];
    Character* piece = entry.SelectedCharacter.Get();

    const glm::vec3 travel = entry.CurrentPosWS - entry.PressPosWS;
    const bool moved = glm::dot(travel, travel) >= MovedEpsilonSquared;

    // A still second tap on the bubble already touched last edits its text, however long the
    // finger rested: people press slowly, and a press that did not move is no drag.
    if (piece && !moved && m_TouchCount > 0 && IsTextContainerItem(*piece))
    {
        host.OpenKeyboard(*piece, piece->GetAttachedText().value_or(std::string()),
                          DecorationConstants::TextContainerCharacterLimit);
    }

    // Only the last finger on a piece can throw it: with two on it, lifting one is part of a pinch.
    TrashTool* trash = host.Trash();
    const bool thrown = piece && trash && IsOnStage(piece) &&
                        GetHoldingPointers(piece, m_SelectedPointers) == 1 &&
                        trash->IsPointInsideTrashArea(pointerEvent.Position);

    RemovePointer(pointerEvent.PointerId);

    if (thrown)
    {
        for (int i = 0; i < m_NumPointers; ++i)
        {
            PointerState& other = m_Pointers[static_cast<size_t>(i)];
            if (other.SelectedCharacter.Get() == piece)
                other.SelectedCharacter = nullptr;
        }
        if (m_LastSelectedCharacter.Get() == piece)
        {
            m_LastSelectedCharacter = nullptr;
            host.SwitchFlipButtonOff();
        }
        host.RemoveCharacter(piece);
        m_GestureChanged = true;
    }
    else if (moved && piece)
    {
        // A finger whose piece another finger threw away moved nothing.
        m_GestureChanged = true;
    }

    // The fingers left on a piece take their current points as anchors, so lifting one finger of
    // a pinch does not make the piece jump to the other finger's old anchor.
    for (int i = 0; i < m_NumPointers; ++i)
    {
        PointerState& other = m_Pointers[static_cast<size_t>(i)];
        if (const Character* held = other.SelectedCharacter.Get())
            other.PressPosLS = LocalAnchor(*held, other.CurrentPosWS);
    }

    if (m_NumPointers == 0)
    {
        if (trash)
            trash->SetVisibility(false);
        host.SetButtonVisibility(true);
        FinishGesture();
    }
    pointerEvent.MarkHandled();
}

void PhotoGestures::FinishGesture()
{
    if (!m_GestureChanged)
        return;
    m_GestureChanged = false;
    if (m_Host)
        m_Host->RecordModification();
}

// --- Per-frame step ---------------------------------------------------------------------------------

void PhotoGestures::OnEnable()
{
    m_Hook = platform::Engine::Current().AddHook(platform::FramePhase::LateUpdate,
                                                 [this] { Step(platform::Time::DeltaTime()); });
}

void PhotoGestures::OnDisable()
{
    if (m_Hook)
        platform::Engine::Current().RemoveHook(m_Hook);
    m_Hook = 0;
    // Fingers pressed while the surface was away are not ours to finish; their releases never
    // come. Nor is what they did a step: the screen goes because the stage is changing (the dress
    // screen's character may already stand there), and coming back rebuilds the photo from its
    // history.
    ResetPointers();
}

void PhotoGestures::Step(float deltaTime)
{
    m_TouchingCharacters.clear();
    for (int i = 0; i < m_NumPointers; ++i)
    {
        PointerState& pointer = m_Pointers[static_cast<size_t>(i)];
        pointer.ElapsedTime += deltaTime;
        Character* piece = pointer.SelectedCharacter.Get();
        if (piece && std::find(m_TouchingCharacters.begin(), m_TouchingCharacters.end(), piece) ==
                         m_TouchingCharacters.end())
            m_TouchingCharacters.push_back(piece);
    }
    if (m_TouchingCharacters.empty() || !m_Host)
        return;
    const platform::Camera* camera = m_Host->HitCamera();
    if (!camera)
        return;
    const AppDataSet& config = Configuration(*m_Host);

    for (Character* piece : m_TouchingCharacters)
    {
        // A piece taken off the stage while held (the remove button, an undo) stays where it is.
        if (!IsOnStage(piece))
            continue;
        GetHoldingPointers(piece, m_SelectedPointers);
        const PointerState p0 = m_SelectedPointers[0];
        if (m_SelectedPointers.size() >= 2)
            TwoFingerStep(*piece, p0, m_SelectedPointers[1]);

        // The first finger's anchor ends exactly under the first finger. A finger resting on its
        // anchor leaves the piece alone: the round trip through the piece's transform would
        // otherwise nudge a tapped piece by a rounding error that no step records.
        const glm::vec3 offset = p0.CurrentPosWS - ToWorld(*piece, p0.PressPosLS);
        if (offset.x * offset.x + offset.y * offset.y >= MovedEpsilonSquared)
            MoveBy(*piece, offset);

        KeepInView(*piece, *camera, config.OutsideMoveAmount);
    }
}

// Turns and stretches the vector between the two anchors onto the vector between the two fingers.
void PhotoGestures::TwoFingerStep(Character& piece, const PointerState& p0, const PointerState& p1) const
{
    const AppDataSet& config = Configuration(*m_Host);
    const glm::vec3 a0 = ToWorld(piece, p0.PressPosLS);
    const glm::vec3 a1 = ToWorld(piece, p1.PressPosLS);
    const glm::vec3 anchors = a1 - a0;
    const glm::vec3 fingers = p1.CurrentPosWS - p0.CurrentPosWS;
    const float anchorLength = glm::length(anchors);
    const float fingerLength = glm::length(fingers);

    float angle = 0.0f;
    if (anchorLength * fingerLength >= ParallelEpsilon)
    {
        const float cosine =
            std::clamp(glm::dot(anchors, fingers) / (anchorLength * fingerLength), -1.0f, 1.0f);
        angle = glm::degrees(std::acos(cosine));
        if (glm::cross(anchors, fingers).z < 0.0f)
            angle = -angle;
    }
    piece.RotateBy(angle);

    // Both anchors on one point: no finite ratio, so the scale stays.
    if (anchorLength > 0.0f)
    {
        const float scale = piece.GetScale() * fingerLength / anchorLength;
        piece.SetScale(std::clamp(scale, config.MinItemScale, config.MaxItemScale));
    }
}

// Pulls a piece back until the share of it given by `outsideMoveAmount`, shrunk about its centre,
// touches the photo: with 0.8 a strip of a tenth of an unrotated piece stays inside on any side.
void PhotoGestures::KeepInView(Character& piece, const platform::Camera& camera,
                               float outsideMoveAmount) const
{
    const platform::Bounds bounds = piece.GetLocalBounds();
    if (bounds.Min().x > bounds.Max().x || bounds.Min().y > bounds.Max().y)
        return; // nothing drawn yet: no size to keep in view
    const glm::vec3 centre = bounds.Center;
    const glm::vec3 half = bounds.Extents * outsideMoveAmount;
    const glm::vec3 top = ToWorld(piece, centre + glm::vec3(0.0f, half.y, 0.0f));
    const glm::vec3 bottom = ToWorld(piece, centre - glm::vec3(0.0f, half.y, 0.0f));
    const glm::vec3 right = ToWorld(piece, centre + glm::vec3(half.x, 0.0f, 0.0f));
    const glm::vec3 left = ToWorld(piece, centre - glm::vec3(half.x, 0.0f, 0.0f));
    const glm::vec3 topVP = camera.WorldToViewportPoint(top);
    const glm::vec3 bottomVP = camera.WorldToViewportPoint(bottom);
    const glm::vec3 rightVP = camera.WorldToViewportPoint(right);
    const glm::vec3 leftVP = camera.WorldToViewportPoint(left);

    glm::vec3 correction(0.0f);
    if (bottomVP.y > 1.0f)
        correction += camera.ViewportToWorldPoint(glm::vec3(bottomVP.x, 1.0f, bottomVP.z)) - bottom;
    else if (topVP.y < 0.0f)
        correction += camera.ViewportToWorldPoint(glm::vec3(topVP.x, 0.0f, topVP.z)) - top;
    if (rightVP.x < 0.0f)
        correction += camera.ViewportToWorldPoint(glm::vec3(0.0f, rightVP.y, rightVP.z)) - right;
    else if (leftVP.x > 1.0f)
        correction += camera.ViewportToWorldPoint(glm::vec3(1.0f, leftVP.y, leftVP.z)) - left;
    MoveBy(piece, correction);
}
