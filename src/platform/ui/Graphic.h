#pragma once
// The base of everything a canvas draws and the event system ray-tests: a colour, a ray-test flag
// and a drawing routine in the local space of the object's RectTransform (canvas units, y up).
//
// A graphic is drawn by the nearest canvas above it, in hierarchy order (children over parents).
// Whenever what it draws changes, it calls SetVerticesDirty so the canvas (and the renderer's
// unchanged-frame check) notices; the setters of the graphics here do that themselves.
// Frame thread only, like every component.

#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/scene/FrameChanges.h"
#include "platform/ui/RectComponent.h"

#include <cairo.h>
#include <cstdint>
#include <glm/glm.hpp>

namespace platform
{
class Camera;
class Canvas;

class Graphic : public RectComponent
{
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color);
    // Multiplies the colour while drawing; controlBase controls show their states with it.
    const Color& TintColor() const { return m_Tint; }
    void SetTintColor(const Color& tint);
    Color EffectiveColor() const;

    // Takes part in ray tests (pointer events) when true.
    bool ReceivesPointer = true;

    // The drawing changed (colour, sprite, text, size).
    void SetVerticesDirty() { MarkDrawingChanged(); }
    // Something a layout measures changed. Layout runs every frame before drawing; this also
    // redraws, since a re-measured graphic usually draws differently too.
    void SetLayoutDirty() { MarkDrawingChanged(); }
    void SetAllDirty() { MarkDrawingChanged(); }

    // After the rectangle test passed: whether a pointer at this screen point hits the graphic.
    // Overrides refine (or replace) the hit, e.g. a blocker that hits only while it blocks.
    virtual bool AcceptsHitAt(glm::vec2 screenPoint, const Camera* hitCamera) const;

    // Whether Draw puts anything on screen (graphics that only catch pointers draw nothing).
    virtual bool HasContent() const { return false; }
    // Changes whenever the drawing would; includes the versions of textures shown.
    virtual uint64_t ContentVersion() const { return m_Version; }
    // Draws the graphic. `localToPixels` maps local canvas units (y up) to target pixels; `alpha`
    // is the canvas groups' alpha to multiply with.
    virtual void Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const;

protected:
    void OnRectSizeChanged() override { SetVerticesDirty(); }

    uint64_t m_Version = 1;

private:
    void MarkDrawingChanged()
    {
        ++m_Version;
        FrameChanges::Mark();
    }

    Color m_Color = Color::White();
    Color m_Tint = Color::White();
};
} // namespace platform
