/*
 * Drives the photo screen's touch gestures with synthetic pointers and checks what happens to the
 * pieces and what the screen is asked to do. Most tests hand pointer events straight to the
 * gesture component through the fixture's press, drag and release helpers; a stepped frame then
 * lets the component apply the moves. The fake host supplies the roster, camera, data and trash
 * tool, and logs selections, records and keyboard requests for the assertions. The desktop tests
 * go through the input service and a UI canvas instead. Events for one pointer must come as press,
 * drags, release, because drag state is kept per pointer id between calls.
 */
#include "screens/PhotoGestures.h"

#include "character/Character.h"
#include "character/StageFixture.h"
#include "data/CharacterData.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HitTester.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventRouter.h"
#include "screens/TrashTool.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <map>

using namespace stage_test;

namespace
{
// The screen's side of the gestures: a roster with the application's rules and a log of what the
// gestures asked the screen to do.
class FakeHost final : public PhotoGestures::Host
{
public:
    // Draw order: the last element is the front-most piece, so picking has to prefer later
    // entries, and coming forward means moving towards the end.
    std::vector<Character*> Stage;
    Character* Selected = nullptr;
    int Records = 0;
    int KeyboardOpens = 0;
    std::string KeyboardText;
    int32_t KeyboardLimit = 0;
    Character* KeyboardTarget = nullptr;
    // Holds the last value passed to SetButtonVisibility. The tests expect false while a finger
    // drags and true once the last one lifts.
    bool ButtonsInteractable = true;
    int FlipSwitchedOff = 0;
    platform::Camera* Camera = nullptr;
    TrashTool* TrashBin = nullptr;
    const AppDataSet* Data = nullptr;

    const std::vector<Character*>& Characters() const override { return Stage; }
    void SelectCharacter(Character* character) override { Selected = character; }
    // Returns true only when the order really changed, so a piece that is already front-most does
    // not count as modified.
    bool MoveCharacter(Character* character, int offset) override
    {
        auto it = std::find(Stage.begin(), Stage.end(), character);
        if (it == Stage.end())
            return false;
        const int index = static_cast<int>(it - Stage.begin());
        // The clamp makes an oversized offset mean "to the very end". With three pieces, index 1
        // and offset 5 give target 2.
        const int target = std::clamp(index + offset, 0, static_cast<int>(Stage.size()) - 1);
        if (target == index)
            return false;
        // The target was computed before the erase and is still a valid insert position
        // afterwards: of {back, middle, front}, erasing middle leaves two entries, and inserting
        // at 2 appends it as {back, front, middle}.
        Stage.erase(it);
        Stage.insert(Stage.begin() + target, character);
        return true;
    }
    void RemoveCharacter(Character* character) override
    {
        // A character that is not on the stage is left alone, active state and selection included.
        if (std::erase(Stage, character) == 0)
            return;
        // The piece is deactivated rather than destroyed, so a test can still read its reference
        // after the removal.
        character->GetSceneObject().SetActive(false);
        if (Selected == character)
            Selected = nullptr;
    }
    const AppDataSet* AppData() const override { return Data; }
    platform::Camera* HitCamera() const override { return Camera; }
    TrashTool* Trash() const override { return TrashBin; }
    void RecordModification() override { ++Records; }
    void OpenKeyboard(Character& bubble, const std::string& text, int32_t limit) override
    {
        ++KeyboardOpens;
        KeyboardTarget = &bubble;
        KeyboardText = text;
        KeyboardLimit = limit;
    }
    void SwitchFlipButtonOff() override { ++FlipSwitchedOff; }
    void SetButtonVisibility(bool visible) override { ButtonsInteractable = visible; }
};

// Reads the turn about the z axis from the quaternion, where z is the sine and w the cosine of
// half the angle. At 30 degrees atan2 yields 15, doubled to 30. This holds only for pieces turned
// purely about z, and gives the plain angle while w is positive.
float RotationDegrees(const Character& piece)
{
    const glm::quat q = piece.GetTransform().LocalRotation();
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// A 640 x 640 photo seen 1:1: screen pixel (x, y) is world point (x - 320, y - 320). Pieces are
// single-image items with their pivot at the centre; the gestures run on a surface object and
// step in the frame's late update like on the photo screen.
class PhotoGesturesTest : public CatalogFixture
{
protected:
    // Half the photo's side. It serves as the camera's orthographic size and as the
    // world-to-screen offset, and both have to agree for one world unit to stay one pixel.
    static constexpr float Half = 320.0f;

    FakeHost m_Host;
    PhotoGestures* m_Gestures = nullptr;
    // One event per pointer id, kept for the whole test so that IsDragging set by Drag is still
    // there when Release looks at it.
    std::map<int, platform::PointerEvent> m_Events;
    DecorationCategory* Item = nullptr;
    DecorationCategory* Backdrop = nullptr;

    PhotoGesturesTest()
    {
        m_Stage.AutoComplete = true;
        platform::Screen::SetSize(640, 640);
        platform::Screen::SetDpi(160.0f);

        platform::SceneObject& cameraObject = platform::SceneObject::Create("Main Camera");
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        platform::Camera& camera = cameraObject.AddComponent<platform::Camera>();
        camera.SetOrthographicSize(Half);
        camera.SetMainCamera(true);
        m_Host.Camera = &camera;
        m_Host.Data = &m_Stage.Data;

        Item = &AddCategory("Item", {"Hat"});
        Backdrop = &AddCategory("Backdrop", {"Background"});
        // Makes the wall a fixed background: it may cover the photo, but a press must not grab it.
        Backdrop->Movable = false;
        AddAsset("box", *Item, {{"box"}}, DecorationImageColor::None, 100, 60, {0.5f, 0.5f}, true);
        AddAsset("small", *Item, {{"small"}}, DecorationImageColor::None, 20, 20, {0.5f, 0.5f}, true);
        AddAsset("wall", *Backdrop, {{"wall"}}, DecorationImageColor::None, 640, 640, {0.5f, 0.5f}, true);
        DecorationAsset& bubble = AddAsset("bubble", *Bubble, {{"bubble"}}, DecorationImageColor::None, 120,
                                           80, {0.5f, 0.5f}, true);
        // This flag sets the bubble apart from the box in the keyboard test; the other assets
        // leave it untouched.
        bubble.IsTextContainer = true;

        m_Gestures = &platform::SceneObject::Create("InputSurface").AddComponent<PhotoGestures>();
        m_Gestures->SetHost(&m_Host);
    }

    // The input surface lives in the scene and still points at m_Host, which is destroyed as soon
    // as this body ends and before the base fixture is torn down. Detaching here keeps the
    // component from holding a dangling host.
    ~PhotoGesturesTest() override { m_Gestures->SetHost(nullptr); }

    // A piece at the front of the stage, its centre at world (x, y), at scale 1.
    Character& AddPiece(const std::string& guid, glm::vec2 at = {0.0f, 0.0f}, float scale = 1.0f)
    {
        CharacterData data = CharacterData::CreateEmpty();
        data.Decorations = {{guid, 0, false}};
        Character& piece = Character::Create(data, true);
        piece.SetScale(scale);
        piece.GetTransform().SetPosition({at.x, at.y, 0.0f});
        // Appending puts the new piece in front of those added earlier, so the order of AddPiece
        // calls decides which piece a press hits.
        m_Host.Stage.push_back(&piece);
        return piece;
    }

    // World (-320, -320) becomes pixel (0, 0), and (40, 0) becomes (360, 320).
    static glm::vec2 Screen(glm::vec2 world) { return world + glm::vec2(Half); }
    static glm::vec2 WorldOf(const Character& piece, glm::vec2 local)
    {
        return glm::vec2(piece.GetTransform().TransformPoint({local.x, local.y, 0.0f}));
    }
    static glm::vec2 Position(const Character& piece) { return glm::vec2(piece.GetTransform().Position()); }

    // Creates the pointer's event on first use and updates it afterwards. The reference stays
    // valid while other pointers are added, since map nodes do not move. The handled mark is
    // cleared so that an earlier call cannot leak into the next result.
    platform::PointerEvent& Event(int id, glm::vec2 world)
    {
        platform::PointerEvent& data = m_Events[id];
        data.PointerId = id;
        data.Position = Screen(world);
        data.ClearHandled();
        return data;
    }
    // Pointer events at world points; each returns whether the gestures used the event.
    bool Press(int id, glm::vec2 world)
    {
        auto& data = Event(id, world);
        m_Gestures->OnPress(data);
        return data.Handled();
    }
    // The first call after a press also sends the drag start, as an event system would. The
    // handled mark is cleared in between, so the result speaks for the move alone.
    bool Drag(int id, glm::vec2 world)
    {
        auto& data = Event(id, world);
        if (!data.IsDragging)
        {
            data.IsDragging = true;
            m_Gestures->OnDragStart(data);
        }
        data.ClearHandled();
        m_Gestures->OnDragMove(data);
        return data.Handled();
    }
    // Ends a running drag before the release and reports the release's result only. Resetting
    // IsDragging lets the same id begin a fresh drag after its next press.
    bool Release(int id, glm::vec2 world)
    {
        auto& data = Event(id, world);
        if (data.IsDragging)
            m_Gestures->OnDragEnd(data);
        data.IsDragging = false;
        data.ClearHandled();
        m_Gestures->OnReleased(data);
        return data.Handled();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    int Tracked() const { return m_Gestures->NumPointers(); }
};

TEST_F(PhotoGesturesTest, PressPicksTheFrontMostPieceUnderTheFingerAndBringsItForward)
{
    // The boxes are 100 wide, so they span -50 to 50, 10 to 110 and 150 to 250 along x. The last
    // one is front-most but does not reach x = 40.
    Character& back = AddPiece("box", {0.0f, 0.0f});
    Character& middle = AddPiece("box", {60.0f, 0.0f});
    Character& front = AddPiece("box", {200.0f, 0.0f});

    // (40, 0) lies in the back and the middle piece: the middle one is in front of the back one.
    EXPECT_TRUE(Press(0, {40.0f, 0.0f}));
    EXPECT_EQ(m_Host.Selected, &middle);
    EXPECT_EQ(m_Gestures->LastSelectedCharacter(), &middle);
    EXPECT_EQ(m_Host.Stage, (std::vector<Character*>{&back, &front, &middle}));
    EXPECT_EQ(m_Host.Records, 0) << "recorded when the gesture ends";
    Release(0, {40.0f, 0.0f});
    EXPECT_EQ(m_Host.Records, 1) << "coming to the front is a modification";

    // The front-most piece stays where it is and nothing is recorded.
    EXPECT_TRUE(Press(0, {40.0f, 0.0f}));
    EXPECT_EQ(m_Host.Selected, &middle);
    Release(0, {40.0f, 0.0f});
    EXPECT_EQ(m_Host.Records, 1);

    // The empty photo with a finger on a piece changes nothing; with none down it deselects.
    Press(0, {200.0f, 0.0f});
    // The point is 400 units left of the held piece's edge, far beyond the grab margin for a
    // second finger, so the event is left unused and pointer 1 is not tracked.
    EXPECT_FALSE(Press(1, {-250.0f, 250.0f}));
    EXPECT_EQ(m_Host.Selected, &front);
    EXPECT_EQ(Tracked(), 1);
    Release(0, {200.0f, 0.0f});
    EXPECT_TRUE(Press(1, {-250.0f, 250.0f}));
    EXPECT_EQ(m_Host.Selected, nullptr);
    EXPECT_EQ(m_Gestures->LastSelectedCharacter(), nullptr);
    EXPECT_EQ(Tracked(), 0);
}

TEST_F(PhotoGesturesTest, FixedBackgroundsCannotBeGrabbedAndLetThePressThrough)
{
    Character& piece = AddPiece("box", {0.0f, 0.0f});
    AddPiece("wall"); // in front of everything and covering the photo
    // The wall lies on top here, so selecting the box proves that picking skips fixed pieces
    // instead of stopping at the first hit.
    Press(0, {10.0f, 10.0f});
    EXPECT_EQ(m_Host.Selected, &piece);
    Release(0, {10.0f, 10.0f});

    // The press still counts as used, because with no finger down it clears the selection.
    EXPECT_TRUE(Press(0, {-200.0f, 200.0f})) << "only the background is here";
    EXPECT_EQ(m_Host.Selected, nullptr);
    EXPECT_EQ(Tracked(), 0);
}

TEST_F(PhotoGesturesTest, ASecondFingerGrabsAHeldPieceWithinTheMarginInWorldUnits)
{
    // A 20 x 20 piece at scale 0.5 spans 10 world units; the margin is 100 world units whatever the scale.
    struct Case
    {
        float Outside; // world units beyond the piece's right edge
        bool Grabs;
    };
    for (const Case c : {Case{90.0f, true}, Case{110.0f, false}})
    {
        SCOPED_TRACE(c.Outside);
        Character& piece = AddPiece("small", {0.0f, 0.0f}, 0.5f);
        // The piece's right edge is at x = 5, so the cases touch at 95 and 115. A margin measured
        // in the piece's own units would shrink to 50 at this scale and refuse the first case.
        const glm::vec2 beside{5.0f + c.Outside, 0.0f};
        // The margin applies only to a piece that is already held, so a lone finger at the same
        // spot must grab nothing.
        Press(5, beside);
        EXPECT_EQ(Tracked(), 0) << "outside the piece for a first finger";
        Release(5, beside);
        Press(0, {0.0f, 0.0f});
        Press(1, beside);
        std::vector<PhotoGestures::PointerState> holding;
        EXPECT_EQ(m_Gestures->GetHoldingPointers(&piece, holding), c.Grabs ? 2 : 1);
        Release(0, {0.0f, 0.0f});
        Release(1, beside);
        // Each case starts with an empty stage; a leftover piece at the same place could otherwise
        // take the next press.
        m_Host.RemoveCharacter(&piece);
    }
}

TEST_F(PhotoGesturesTest, ADragKeepsTheTouchedPointUnderTheFingerAndRecordsOnce)
{
    Character& piece = AddPiece("box", {0.0f, 0.0f}, 1.5f);
    piece.SetRotation(30.0f);
    // The touched point is given in the piece's local space, so it can be found again after any
    // move. Scaled by 1.5, (20, -10) becomes (30, -15), and turned by 30 degrees it lies near
    // (33.5, 2.0) in the world.
    const glm::vec2 touched = WorldOf(piece, {20.0f, -10.0f});
    Press(0, touched);
    Frame();
    // The steps are offsets from the original touch, not from each other, so an error that builds
    // up over several moves would show.
    for (const glm::vec2 step : {glm::vec2(7.0f, 3.0f), glm::vec2(-40.0f, 25.5f), glm::vec2(120.0f, -80.0f)})
    {
        Drag(0, touched + step);
        Frame();
        const glm::vec2 anchor = WorldOf(piece, {20.0f, -10.0f});
        EXPECT_NEAR(anchor.x, touched.x + step.x, 1e-3f);
        EXPECT_NEAR(anchor.y, touched.y + step.y, 1e-3f);
    }
    EXPECT_NEAR(RotationDegrees(piece), 30.0f, 1e-3f) << "one finger only moves";
    EXPECT_NEAR(piece.GetScale(), 1.5f, 1e-6f);
    // The last moves and the release in one frame: the piece still ends under the finger.
    Drag(0, touched + glm::vec2(100.0f, -60.0f));
    // No frame runs between the last drag and this release, so the release itself has to apply the
    // final position. It also differs from the drag's point, which shows that the release position
    // counts.
    Release(0, touched + glm::vec2(90.0f, -50.0f));
    const glm::vec2 anchor = WorldOf(piece, {20.0f, -10.0f});
    EXPECT_NEAR(anchor.x, touched.x + 90.0f, 1e-3f);
    EXPECT_NEAR(anchor.y, touched.y - 50.0f, 1e-3f);
    EXPECT_EQ(m_Host.Records, 1);
}

TEST_F(PhotoGesturesTest, FingersOnSeveralPiecesAreOneStepUntilTheLastLifts)
{
    Character& left = AddPiece("box", {-150.0f, 0.0f});
    Character& right = AddPiece("box", {150.0f, 0.0f});
    Press(0, {-150.0f, 0.0f}); // brings the left one forward
    // Pressing the right piece reorders the stage a second time. Two reorderings and two drags
    // must still end in a single record.
    Press(1, {150.0f, 0.0f});
    Frame();
    Drag(0, {-150.0f, 80.0f});
    Drag(1, {150.0f, -80.0f});
    Frame();
    // Only this finger's piece is let go. The other one must keep following its finger and hold
    // back the record.
    Release(0, {-150.0f, 80.0f});
    EXPECT_EQ(m_Host.Records, 0) << "a finger is still down";
    Drag(1, {100.0f, -100.0f});
    Frame();
    Release(1, {100.0f, -100.0f});
    EXPECT_EQ(m_Host.Records, 1);
    EXPECT_NEAR(Position(left).y, 80.0f, 1e-3f);
    EXPECT_NEAR(Position(right).x, 100.0f, 1e-3f);
}

TEST_F(PhotoGesturesTest, TwoFingersScaleByTheirDistanceWithinTheLimits)
{
    struct Case
    {
        float Spread; // the fingers' distance as a multiple of the starting one
        float Scale;  // the piece's scale afterwards, from 0.5
    };
    // The fingers start 40 apart. Doubling that gives 0.5 * 2 = 1.0, and a factor of 1.5 gives
    // 0.75. A factor of 10 would give 5.0 and is held at 2.0, while 0.1 would give 0.05 and is
    // held at 0.4.
    for (const Case c : {Case{2.0f, 1.0f}, Case{1.5f, 0.75f}, Case{10.0f, 2.0f}, Case{0.1f, 0.4f}})
    {
        SCOPED_TRACE(c.Spread);
        Character& piece = AddPiece("box", {0.0f, 0.0f}, 0.5f);
        Press(0, {-20.0f, 0.0f});
        Press(1, {20.0f, 0.0f});
        Frame();
        Drag(0, {-20.0f * c.Spread, 0.0f});
        Drag(1, {20.0f * c.Spread, 0.0f});
        Frame();
        EXPECT_NEAR(piece.GetScale(), c.Scale, 1e-4f);
        EXPECT_NEAR(RotationDegrees(piece), 0.0f, 1e-3f);
        // Once the scale is clamped, both anchors cannot stay under their fingers. The first
        // finger's anchor takes precedence, so the piece shifts to follow it.
        EXPECT_NEAR(WorldOf(piece, m_Gestures->PointerAt(0).PressPosLS).x, -20.0f * c.Spread, 1e-3f)
            << "the first finger's anchor stays under it";
        Release(0, {-20.0f * c.Spread, 0.0f});
        Release(1, {20.0f * c.Spread, 0.0f});
        EXPECT_EQ(m_Host.Records, 1) << "a pinch is one step";
        // The host lives through all the cases, so the count restarts to let each one expect
        // exactly one record.
        m_Host.Records = 0;
        m_Host.RemoveCharacter(&piece);
    }
}

TEST_F(PhotoGesturesTest, TwistingTwoFingersTurnsThePieceByTheSameAngle)
{
    for (const float degrees : {30.0f, -45.0f, 170.0f})
    {
        SCOPED_TRACE(degrees);
        Character& piece = AddPiece("box", {0.0f, 0.0f});
        Press(0, {-30.0f, 0.0f});
        Press(1, {30.0f, 0.0f});
        Frame();
        const float r = glm::radians(degrees);
        // Equals the last step of the loop below, so the releases add no movement of their own.
        const glm::vec2 turned = 30.0f * glm::vec2(std::cos(r), std::sin(r));
        // In a few steps, as fingers do.
        for (int i = 1; i <= 3; ++i)
        {
            // At 170 degrees each step turns about 57 degrees. The fingers stay opposite each
            // other at radius 30, so neither the scale nor the centre may change.
            const float ri = r * static_cast<float>(i) / 3.0f;
            const glm::vec2 f = 30.0f * glm::vec2(std::cos(ri), std::sin(ri));
            Drag(0, -f);
            Drag(1, f);
            Frame();
        }
        EXPECT_NEAR(RotationDegrees(piece), degrees, 1e-2f) << "anticlockwise is positive";
        EXPECT_NEAR(piece.GetScale(), 1.0f, 1e-4f);
        EXPECT_NEAR(Position(piece).x, 0.0f, 1e-3f);
        EXPECT_NEAR(Position(piece).y, 0.0f, 1e-3f);
        Release(0, -turned);
        Release(1, turned);
        m_Host.RemoveCharacter(&piece);
    }
}

TEST_F(PhotoGesturesTest, LiftingOneFingerOfAPinchDoesNotMoveThePiece)
{
    // The fingers go from about 61 to about 458 apart, a factor near 7.5, which pushes the scale
    // to its limit. They also tilt slightly, so the rotation is no longer zero when one lifts.
    const glm::vec2 at[2] = {{-55.0f, 20.0f}, {400.0f, -31.0f}};
    for (const int lifted : {0, 1})
    {
        SCOPED_TRACE(lifted);
        Character& piece = AddPiece("box");
        Press(0, {-30.0f, 5.0f});
        Press(1, {30.0f, -5.0f});
        Frame();
        Drag(0, at[0]);
        Drag(1, at[1]);
        Frame();
        // At the scale limit the second anchor no longer lies under its finger, so a stale anchor
        // would show as a jump when the first finger lifts.
        ASSERT_NEAR(piece.GetScale(), 2.0f, 1e-5f);

        const glm::vec3 position = piece.GetTransform().Position();
        const float rotation = RotationDegrees(piece);
        const int stays = 1 - lifted;
        // The finger lifts exactly where it last was, so any change after the next frame comes
        // from the hand-over to the remaining finger.
        Release(lifted, at[lifted]);
        Frame();
        EXPECT_LT(glm::distance(piece.GetTransform().Position(), position), 1e-4f);
        EXPECT_NEAR(RotationDegrees(piece), rotation, 1e-4f);

        // With one finger left the pinch has become a plain drag: the piece must follow by the
        // same (10, -4), with no catching up to the distance lost at the scale limit.
        Drag(stays, at[stays] + glm::vec2(10.0f, -4.0f));
        Frame();
        EXPECT_NEAR(piece.GetTransform().Position().x, position.x + 10.0f, 1e-3f);
        EXPECT_NEAR(piece.GetTransform().Position().y, position.y - 4.0f, 1e-3f);
        Release(stays, at[stays] + glm::vec2(10.0f, -4.0f));
        m_Host.RemoveCharacter(&piece);
    }
}

TEST_F(PhotoGesturesTest, APieceDraggedOffThePhotoKeepsATenthOfItsSizeInside)
{
    // The box is 100 x 60; 10 and 6 units stay in view.
    struct Case
    {
        glm::vec2 Drag;
        glm::vec2 Centre; // where the piece's centre ends
    };
    // To the right, the centre stops at 320 + 50 - 10 = 360, so 10 of the 100 units stay inside.
    // Upwards it stops at 320 + 30 - 6 = 344. The axes are limited independently, as the diagonal
    // case shows.
    const Case cases[] = {
        {{2000.0f, 0.0f}, {Half + 40.0f, 0.0f}},
        {{-2000.0f, 0.0f}, {-Half - 40.0f, 0.0f}},
        {{0.0f, 2000.0f}, {0.0f, Half + 24.0f}},
        {{0.0f, -2000.0f}, {0.0f, -Half - 24.0f}},
        {{3000.0f, 3000.0f}, {Half + 40.0f, Half + 24.0f}},
        {{100.0f, 50.0f}, {100.0f, 50.0f}}, // inside: untouched
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Drag.x << ", " << c.Drag.y);
        Character& piece = AddPiece("box");
        Press(0, {0.0f, 0.0f});
        Drag(0, c.Drag);
        Frame();
        EXPECT_NEAR(Position(piece).x, c.Centre.x, 1e-3f);
        EXPECT_NEAR(Position(piece).y, c.Centre.y, 1e-3f);
        Release(0, c.Drag);
        m_Host.RemoveCharacter(&piece);
    }
}

TEST_F(PhotoGesturesTest, AFifthFingerIsIgnoredWhileFourAreTracked)
{
    Character& a = AddPiece("box", {-200.0f, 0.0f});
    Character& b = AddPiece("box", {200.0f, 0.0f});
    Press(0, {-200.0f, 0.0f});
    Press(1, {-190.0f, 0.0f});
    Press(2, {200.0f, 0.0f});
    Press(3, {210.0f, 0.0f});
    ASSERT_EQ(Tracked(), 4);
    EXPECT_EQ(m_Gestures->LastSelectedCharacter(), &b);

    // This finger lands on piece a, which would normally be selected and brought forward. With the
    // table full, the press is used up but neither happens.
    EXPECT_TRUE(Press(4, {-180.0f, 0.0f})) << "the press is consumed";
    EXPECT_EQ(Tracked(), 4);
    // GetPointer maps a pointer id to its place in the table, and -1 means the id is not tracked.
    EXPECT_EQ(m_Gestures->GetPointer(4), -1);
    EXPECT_EQ(m_Gestures->LastSelectedCharacter(), &b) << "and changes nothing";
    EXPECT_EQ(m_Host.Selected, &b);
    EXPECT_FALSE(Drag(4, {-100.0f, 0.0f}));
    EXPECT_FALSE(Release(4, {-100.0f, 0.0f})) << "its later events are not ours";
    Frame();
    EXPECT_NEAR(Position(a).x, -200.0f, 1e-4f);

    // The table closes its gaps: lifting the first finger leaves the other three tracked.
    Release(0, {-200.0f, 0.0f});
    EXPECT_EQ(Tracked(), 3);
    // The ids are looked up, not the table positions, since the remaining entries may have moved
    // when the first one left.
    for (const int id : {1, 2, 3})
        EXPECT_GE(m_Gestures->GetPointer(id), 0) << id;
}

class PhotoTrashTest : public PhotoGesturesTest
{
protected:
    TrashTool* m_Trash = nullptr;
    platform::RectTransform* m_Area = nullptr;

    // A drop zone along the photo's bottom edge, 65 pixels when open; its animation takes 0.1 s.
    PhotoTrashTest()
    {
        platform::SceneObject& zone = platform::SceneObject::Create("TrashArea");
        m_Area = &zone.AddComponent<platform::RectTransform>();
        // Anchors and pivot at the bottom-left corner make the zone grow upwards from pixel (0, 0)
        // as its height opens.
        m_Area->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        m_Area->SetPivot({0.0f, 0.0f});
        m_Area->SetAnchoredPosition({0.0f, 0.0f});
        m_Area->SetSizeDelta({640.0f, 65.0f});

        platform::SceneObject& object = platform::SceneObject::Create("Trash");
        // The object stays inactive while its components and fields are set, so the tool first
        // becomes active with its animator, parameter name and area in place.
        object.SetActive(false);
        platform::Animator& animator = object.AddComponent<platform::Animator>();
        animator.AddMotion("Visible", TrashTool::HeightRateProperty, 0.0f, 1.0f, 0.1f);
        m_Trash = &object.AddComponent<TrashTool>();
        m_Trash->ToggleBoolName = AnimatorParameterName::FromName("Visible");
        m_Trash->TrashArea = m_Area;
        object.SetActive(true);
        m_Host.TrashBin = m_Trash;
    }

    // Screen pixel (320, 20): inside the zone when it is 65 pixels high, outside while it is
    // closed.
    static constexpr glm::vec2 OverTrash{0.0f, -Half + 20.0f};
};

TEST_F(PhotoTrashTest, TheDropZoneOpensWhileAFingerDragsAndIsClosedOtherwise)
{
    EXPECT_EQ(m_Area->GetRect().Height, 0.0f);
    EXPECT_FALSE(m_Trash->IsPointInsideTrashArea(Screen(OverTrash)));
    Character& piece = AddPiece("box");
    Press(0, {0.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(m_Area->GetRect().Height, 0.0f) << "a press alone does not open it";
    Drag(0, {0.0f, -100.0f});
    EXPECT_FALSE(m_Host.ButtonsInteractable);
    // Twelve frames at 1/60 s are 0.2 s, twice the animation's length, so the zone has settled
    // before it is measured.
    Frames(12);
    EXPECT_NEAR(m_Area->GetRect().Height, 65.0f, 1e-3f);
    EXPECT_TRUE(m_Trash->IsPointInsideTrashArea(Screen(OverTrash)));
    // World y = -100 is pixel 220, well above the open zone, so the piece has to survive the
    // release.
    Release(0, {0.0f, -100.0f});
    EXPECT_TRUE(m_Host.ButtonsInteractable);
    Frames(12);
    EXPECT_EQ(m_Area->GetRect().Height, 0.0f);
    EXPECT_EQ(m_Host.Stage.size(), 1u) << "released outside the zone";
    EXPECT_EQ(piece.GetSceneObject().ActiveSelf(), true);
}

TEST_F(PhotoTrashTest, OnlyTheLastFingerOnAPieceThrowsItAway)
{
    Character& kept = AddPiece("box", {-150.0f, 100.0f});
    Character& piece = AddPiece("box", {0.0f, 100.0f});

    // Two fingers on it: lifting one over the trash is part of the pinch.
    Press(0, {0.0f, 100.0f});
    Press(1, {30.0f, 100.0f});
    // Both fingers move down by the same amount, so the piece travels without scaling or turning,
    // and the drag opens the zone.
    Drag(0, {0.0f, 0.0f});
    Drag(1, {30.0f, 0.0f});
    Frames(12);
    Drag(1, OverTrash);
    Release(1, OverTrash);
    EXPECT_EQ(m_Host.Stage.size(), 2u);
    EXPECT_EQ(Tracked(), 1);
    EXPECT_FALSE(m_Host.ButtonsInteractable) << "a finger is still on the piece";
    Frames(12);
    // Clears the count so that the single record expected below belongs to the throw.
    m_Host.Records = 0;

    // The last finger over the trash throws it away.
    Drag(0, OverTrash);
    // The zone is still open here because the remaining finger has been dragging throughout.
    Frame();
    EXPECT_TRUE(Release(0, OverTrash));
    EXPECT_EQ(m_Host.Stage, std::vector<Character*>{&kept});
    EXPECT_FALSE(piece.GetSceneObject().ActiveSelf());
    EXPECT_EQ(m_Host.Records, 1);
    EXPECT_EQ(m_Gestures->LastSelectedCharacter(), nullptr);
    EXPECT_EQ(m_Host.FlipSwitchedOff, 1);
    EXPECT_TRUE(m_Host.ButtonsInteractable);
}

TEST_F(PhotoGesturesTest, AStillSecondTapOnABubbleOpensTheKeyboardHoweverLongItIsHeld)
{
    struct Case
    {
        const char* Name;
        const char* Guid;
        int HoldFrames; // at 1/60 s
        glm::vec2 MoveTo;
        bool Opens;
    };
    // Only movement and the kind of piece decide. The hold times run from about 0.03 s to 2 s and
    // must make no difference, while a drag of 3 units is enough to cancel the tap.
    const Case cases[] = {
        {"quick", "bubble", 2, {0.0f, 0.0f}, true},
        {"slow", "bubble", 12, {0.0f, 0.0f}, true},
        {"held two seconds", "bubble", 120, {0.0f, 0.0f}, true},
        {"moved", "bubble", 2, {3.0f, 0.0f}, false},
        {"not a bubble", "box", 2, {0.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_Host.KeyboardOpens = 0;
        // A new piece per case, so the first tap is again made on a piece that is not yet
        // selected.
        Character& piece = AddPiece(c.Guid);
        piece.SetAttachedText("Hello");
        Press(0, {0.0f, 0.0f});
        Release(0, {0.0f, 0.0f});
        EXPECT_EQ(m_Host.KeyboardOpens, 0) << "the first tap only selects";

        Press(0, {0.0f, 0.0f});
        Frames(c.HoldFrames);
        // Drag would send a drag start even for a zero offset, so a still tap must not call it.
        if (c.MoveTo != glm::vec2(0.0f))
            Drag(0, c.MoveTo);
        Release(0, c.MoveTo);
        EXPECT_EQ(m_Host.KeyboardOpens, c.Opens ? 1 : 0);
        if (c.Opens)
        {
            EXPECT_EQ(m_Host.KeyboardTarget, &piece);
            EXPECT_EQ(m_Host.KeyboardText, "Hello");
            EXPECT_EQ(m_Host.KeyboardLimit, 24);
        }
        m_Host.RemoveCharacter(&piece);
    }
}

// The same gestures on a desktop, through the input service and the event system: the mouse is a
// finger, the wheel pinches and Shift + wheel turns about the cursor.
class PhotoDesktopTest : public PhotoGesturesTest
{
protected:
    PhotoGestures* m_Surface = nullptr;

    PhotoDesktopTest()
    {
        // The input service is a single shared instance. It is reset here and in the destructor so
        // that pointers or wheel gestures do not carry over between tests.
        In().Reset();
        platform::SceneObject::Create("UIEventRouter").AddComponent<platform::UIEventRouter>();
        platform::SceneObject& canvas = platform::SceneObject::Create("Canvas");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        canvas.AddComponent<platform::HitTester>();
        platform::SceneObject& surface =
            platform::SceneObject::Create("PhotoSurface", &canvas.GetTransform());
        auto& rect = surface.AddComponent<platform::RectTransform>();
        // Anchors from corner to corner with zero offsets stretch the surface over the whole
        // canvas, so the cursor meets it anywhere on the photo.
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect.SetOffsetMin({0.0f, 0.0f});
        rect.SetOffsetMax({0.0f, 0.0f});
        surface.AddComponent<platform::Image>().SetColor(platform::Color{1.0f, 1.0f, 1.0f, 0.0f});
        m_Surface = &surface.AddComponent<PhotoGestures>();
        m_Surface->SetHost(&m_Host);
        // The base fixture's surface shares this host. Detaching it leaves m_Surface as the one
        // component acting on the pieces. The inherited Press, Drag, Release and Tracked still
        // address the detached one, so these tests use the input service and m_Surface directly.
        m_Gestures->SetHost(nullptr);
        Frame();
    }
    ~PhotoDesktopTest() override
    {
        // Must happen before the base destructor finishes, because m_Host belongs to the base and
        // the surface points at it.
        m_Surface->SetHost(nullptr);
        In().Reset();
    }
    static platform::Input& In() { return platform::Input::Instance(); }
};

TEST_F(PhotoDesktopTest, MouseDragWheelPinchAndShiftWheelTurnMoveThePieceUnderTheCursor)
{
    Character& piece = AddPiece("box");
    // Drag with the mouse from a point off the centre.
    In().PointerDown(platform::Input::MousePointerId, Screen({10.0f, 5.0f}));
    Frame();
    // Five steps of (20, 10) take the cursor from (10, 5) to (110, 55). The piece moves by the
    // difference, (100, 50), and does not snap its centre to the cursor.
    for (int i = 1; i <= 5; ++i)
    {
        In().PointerMove(platform::Input::MousePointerId,
                         Screen(glm::vec2(10.0f, 5.0f) + glm::vec2(20.0f, 10.0f) * static_cast<float>(i)));
        Frame();
    }
    EXPECT_NEAR(Position(piece).x, 100.0f, 1e-3f);
    EXPECT_NEAR(Position(piece).y, 50.0f, 1e-3f);
    In().PointerUp(platform::Input::MousePointerId, Screen({110.0f, 55.0f}));
    Frame();
    EXPECT_EQ(m_Host.Records, 1);
    EXPECT_EQ(m_Surface->NumPointers(), 0);

    // Three wheel steps over the piece pinch it open about the cursor.
    const glm::vec2 cursor{100.0f, 50.0f};
    // The cursor now rests on the piece's centre, so scaling or turning about it must leave the
    // position unchanged.
    In().PointerMove(platform::Input::MousePointerId, Screen(cursor));
    In().Wheel(Screen(cursor), {0.0f, 3.0f}, 0);
    Frames(3);
    // The wheel reaches the gestures as a pair of simulated fingers, which stay down between wheel
    // steps.
    EXPECT_EQ(m_Surface->NumPointers(), 2);
    // Each wheel step multiplies the scale, so three steps give the factor cubed; the turn further
    // down adds up instead.
    EXPECT_NEAR(piece.GetScale(), std::pow(platform::Input::PinchPerStep, 3.0f), 1e-3f);
    EXPECT_NEAR(Position(piece).x, cursor.x, 1e-2f);
    EXPECT_NEAR(Position(piece).y, cursor.y, 1e-2f);

    // Shift + wheel turns it anticlockwise about the same point.
    In().Wheel(Screen(cursor), {0.0f, 3.0f}, platform::Input::Shift);
    Frames(3);
    EXPECT_NEAR(RotationDegrees(piece), 3.0f * platform::Input::DegreesPerStep, 1e-2f);
    EXPECT_NEAR(Position(piece).x, cursor.x, 1e-2f);
    EXPECT_NEAR(Position(piece).y, cursor.y, 1e-2f);

    // The simulated fingers lift after a quiet spell without wheel input; two extra frames leave
    // room for the release to arrive.
    Frames(static_cast<int>(platform::Input::GestureQuietFrames) + 2);
    EXPECT_EQ(m_Surface->NumPointers(), 0) << "the made-up fingers lift";
    EXPECT_TRUE(m_Host.ButtonsInteractable);
}
TEST_F(PhotoDesktopTest, TheWheelPinchesASmallPieceUnderTheCursor)
{
    // 20 units wide: both made-up fingers land beside it.
    Character& piece = AddPiece("small", {50.0f, -30.0f});
    const float span = platform::Input::GestureSpan * platform::Screen::Density();
    // Guards the premise: half the finger distance must exceed the piece's half width of 10, or
    // the fingers would land on the piece and this case would go untested.
    ASSERT_GT(span * 0.5f, 10.0f);
    In().PointerMove(platform::Input::MousePointerId, Screen({50.0f, -30.0f}));
    In().Wheel(Screen({50.0f, -30.0f}), {0.0f, 2.0f}, 0);
    Frames(3);
    // The piece is selected although neither finger touches it, and the checks below show that it
    // also scales about its own centre.
    EXPECT_EQ(m_Host.Selected, &piece);
    EXPECT_NEAR(piece.GetScale(), platform::Input::PinchPerStep * platform::Input::PinchPerStep, 1e-3f);
    EXPECT_NEAR(Position(piece).x, 50.0f, 1e-2f);
    EXPECT_NEAR(Position(piece).y, -30.0f, 1e-2f);
}
} // namespace
