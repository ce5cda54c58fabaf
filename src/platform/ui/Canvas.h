#pragma once
// The root of a UI tree: it lays the tree out and draws it in hierarchy order (children over
// parents), honouring canvas groups and rectangle masks.
//
//   Overlay       drawn over every camera, in screen pixels; overlays stack by SortingOrder
//   BeforeCamera  placed DistanceFromCamera in front of CanvasCamera, filling its viewport, and
//                 drawn by that camera among its sprites (without a camera: as an overlay)
//   InScene       a rectangle in the scene like any object, sorted among sprites by its
//                 SortingOrder (speech bubbles)
//
// A root screen-space canvas sizes its own RectTransform to the screen (or viewport) divided by
// the scale factor, which a CanvasScale on the same object computes. A canvas below another one
// is part of its tree, unless it overrides sorting: then it draws its subtree itself with its own
// sorting order (above or below the rest) and is ray-tested as a canvas of its own.
//
// Before each draw the canvas runs the layout of its tree (unless nothing was marked changed since it
// last did) and rebuilds its draw list; the renderer skips the frame when the list (graphics, their
// versions, matrices, alphas, clips) is unchanged.
// Frame thread only, like every component.

#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Rect.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectComponent.h"

#include <cairo.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class Graphic;
class RectClip;

class Canvas final : public RectComponent, public OverlayDrawable, public SceneDrawable
{
public:
    enum class Placement
    {
        Overlay,
        BeforeCamera,
        InScene
    };

    Canvas() = default;
    Canvas(const Canvas& other);
    ~Canvas() override;

    Placement GetPlacement() const { return m_Placement; }
    void SetPlacement(Placement mode);
    // The mode the tree is drawn in: the root's, with a camera canvas lacking a camera as overlay.
    Placement EffectivePlacement() const;

    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    bool HasOwnSortingOrder() const { return m_OwnSortingOrder; }
    void SetOwnSortingOrder(bool value);

    Camera* CanvasCamera() const { return m_Camera.Get(); }
    void SetCamera(Camera* camera);
    // Distance of a camera canvas in front of its camera, in world units.
    float DistanceFromCamera = 100.0f;

    // Screen pixels per canvas unit (screen-space canvases); the root's for a nested canvas.
    float ScaleFactor() const;
    // Used when no CanvasScale is on the root canvas's object.
    void SetScaleFactor(float factor);

    bool IsRootCanvas() const;
    // The topmost enabled canvas of this tree (this one for a root).
    Canvas* RootCanvas() const;
    // Draws its subtree itself (a root, or a nested canvas that overrides sorting).
    bool DrawsItself() const;
    // The camera screen points reach this canvas through: null for overlays, the world camera for
    // camera canvases, the world camera or the main camera for world canvases.
    Camera* HitCamera() const;

    // Sizes the root rectangle, runs the layout of the tree and rebuilds the draw list.
    void Prepare() const;
    // Lays out every enabled root canvas now (the event system does this before ray tests).
    static void ForceUpdateCanvases();

    // Enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();
    // Grows with each enable: later-enabled canvases draw on top of earlier ones of equal order.
    uint64_t EnableSequence() const { return m_EnableSequence; }

    // What the canvas ray-tests: its graphics in drawing order with the masks that clip them.
    struct HitCandidate
    {
        const Graphic* Target;
        bool BlocksPointer;
        int Clip; // index into masks, -1 for none
    };
    struct MaskNode
    {
        const RectClip* Mask;
        int Parent;
    };
    void CollectHitCandidates(std::vector<HitCandidate>& candidates, std::vector<MaskNode>& masks) const;

    // Draw interfaces (the renderer calls these).
    int OverlaySortingOrder() const override { return m_SortingOrder; }
    uint64_t OverlayVersion() const override;
    // Its tree changes only through marked changes (graphics, rectangles, transforms, groups).
    bool OverlayVersionFollowsMarks() const override { return true; }
    void DrawOverlay(cairo_t* cr) const override;
    int DrawSortingOrder() const override { return m_SortingOrder; }
    uint32_t DrawLayer() const override;
    const Camera* DrawCamera() const override;
    uint64_t DrawVersion() const override;
    bool VersionFollowsMarks() const override { return true; }
    void Draw(cairo_t* cr, const DrawContext& context) const override;

    // Draws the tree into any cairo context: `worldToPixels` maps the canvas's world space to the
    // context's pixels (benchmarks and captures).
    void DrawWith(cairo_t* cr, const cairo_matrix_t& worldToPixels) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    struct DrawEntry
    {
        const Graphic* Target;
        uint64_t Version;
        cairo_matrix_t LocalToWorld;
        float Alpha;
        int Clip;
        bool operator==(const DrawEntry& other) const;
    };
    struct ClipNode
    {
        cairo_matrix_t LocalToWorld;
        Rect Area;
        int Parent;
        bool operator==(const ClipNode& other) const;
    };

    void UpdateRegistration();
    void UpdateRootRect() const;
    void PrepareLayout() const;
    void BuildDrawList() const;
    void ApplyClip(cairo_t* cr, int clip, const cairo_matrix_t& worldToPixels) const;

    Placement m_Placement = Placement::Overlay;
    int m_SortingOrder = 0;
    bool m_OwnSortingOrder = false;
    Ref<Camera> m_Camera;
    float m_ScaleFactor = 1.0f;

    uint64_t m_EnableSequence = 0;
    bool m_InActiveList = false;
    mutable float m_ComputedScaleFactor = 1.0f;
    mutable bool m_Preparing = false;
    // The change stamp right after the last layout of the tree (root canvases).
    mutable bool m_LaidOut = false;
    mutable uint64_t m_LaidOutStamp = 0;
    mutable std::vector<DrawEntry> m_Entries;
    mutable std::vector<ClipNode> m_Clips;
    mutable std::vector<DrawEntry> m_ScratchEntries;
    mutable std::vector<ClipNode> m_ScratchClips;
    mutable uint64_t m_Version = 1;
};
} // namespace platform
