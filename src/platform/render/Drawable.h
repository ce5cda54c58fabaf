#pragma once
// Things other than sprites that the renderer draws: world-space and camera canvases, which sort among
// sprites by their sorting order (SceneDrawable), and screen overlays drawn over every camera
// (OverlayDrawable). The UI layer implements them; a drawable registers itself while it should be
// drawn (typically from OnEnable to OnDisable).
//
// The unchanged-frame check cannot see inside a drawable: DrawVersion must change whenever its
// drawing would (content, transform, and the version of any texture it shows). A drawable whose
// version only changes along with a FrameChanges mark says so (VersionFollowsMarks), and is then
// not asked for it in frames where nothing was marked; the others are asked every frame.
// Frame thread only: the lists of registered drawables are unlocked, and Draw runs on the frame
// thread unless the drawable says DrawIsThreadSafe, when several tile threads call it at once with
// different clips.

#include "platform/render/Rect.h"

#include <cairo.h>
#include <cstdint>
#include <vector>

namespace platform
{
class Camera;

struct DrawContext
{
    const Camera* ViewCamera = nullptr;
    // World units to target pixels, as set on the cairo context (y flipped: world y up, pixels down).
    cairo_matrix_t WorldToPixels{};
    // Target pixels per world unit.
    double PixelsPerUnit = 1.0;
    // The camera's viewport in target pixels (top-left origin, as cairo counts).
    double ViewX = 0, ViewY = 0, ViewWidth = 0, ViewHeight = 0;
};

class SceneDrawable
{
public:
    SceneDrawable();
    SceneDrawable(const SceneDrawable& other);
    SceneDrawable& operator=(const SceneDrawable&) = delete;
    virtual ~SceneDrawable();

    void RegisterDrawable();
    void UnregisterDrawable();

    virtual int DrawSortingOrder() const = 0;
    // Render layer 0-31 tested against camera culling masks.
    virtual uint32_t DrawLayer() const = 0;
    // Only this camera draws it (a screen-space camera canvas); null: every camera that sees its layer.
    virtual const Camera* DrawCamera() const { return nullptr; }
    virtual uint64_t DrawVersion() const = 0;
    virtual bool VersionFollowsMarks() const { return false; }
    // True when Draw may run on several tile threads at once (different clip regions).
    virtual bool DrawIsThreadSafe() const { return false; }
    // Draws with the context's matrix mapping world units to target pixels (context.WorldToPixels).
    virtual void Draw(cairo_t* cr, const DrawContext& context) const = 0;

    uint64_t DrawSequence() const { return m_Sequence; }
    static const std::vector<SceneDrawable*>& Registered();

private:
    uint64_t m_Sequence;
    bool m_Registered = false;
};

class OverlayDrawable
{
public:
    OverlayDrawable() = default;
    OverlayDrawable(const OverlayDrawable&) {}
    OverlayDrawable& operator=(const OverlayDrawable&) = delete;
    virtual ~OverlayDrawable();

    void RegisterOverlay();
    void UnregisterOverlay();

    // Higher draws on top.
    virtual int OverlaySortingOrder() const = 0;
    virtual uint64_t OverlayVersion() const = 0;
    virtual bool OverlayVersionFollowsMarks() const { return false; }
    // Draws in screen pixels with the origin at the top-left, y down.
    virtual void DrawOverlay(cairo_t* cr) const = 0;

    static const std::vector<OverlayDrawable*>& Registered();

private:
    bool m_Registered = false;
};
} // namespace platform
