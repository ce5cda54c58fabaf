/*
 * Paints a few textures with cairo and lays them out as sprites in front of one orthographic
 * camera. BuildRenderTestScene creates the camera first, paints each texture once, then calls
 * Piece for every sprite and adjusts the drawer it returns. After that two components do the
 * per-frame work: FitToScreen resizes the camera's view to the screen, and Spin turns one star.
 * Positions and sizes are in logical points, because FitToScreen keeps one world unit equal to one
 * point.
 */
#include "platform/demo/TestScene.h"

#include "platform/render/CairoPaint.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace platform
{
namespace
{
// Keeps the camera showing the screen's logical height: one world unit per logical point.
class FitToScreen final : public Component
{
protected:
    void OnLateUpdate() override
    {
        // The orthographic size is half the visible height, hence the 0.5: a screen 1920 pixels
        // high at density 2 is 960 points, so the size is 480. Setting it each frame follows a
        // resize or a density change.
        GetComponent<Camera>()->SetOrthographicSize(static_cast<float>(Screen::Height()) / Screen::Density() *
                                                    0.5f);
    }
};

class Spin final : public Component
{
public:
    float DegreesPerSecond = 45.0f;

protected:
    void OnUpdate() override
    {
        // The angle is summed here and the rotation rebuilt from it, so the speed does not depend
        // on the frame rate: at 45 degrees a second a full turn takes 8 seconds.
        m_Angle += DegreesPerSecond * Time::DeltaTime();
        GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(m_Angle), glm::vec3(0, 0, 1)));
    }

private:
    float m_Angle = 0.0f;
};

// Strokes the current path and clears it, as cairo_stroke does. Callers therefore fill with
// cairo_fill_preserve first, and can start a new shape straight after this call.
void Outline(cairo_t* cr, double width = 6)
{
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.14);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A dress: flared skirt, bodice, two-tone shading, dark outline. Asymmetric (a sash on the left) so
// a flip shows.
std::shared_ptr<Texture2D> Dress()
{
    return PaintTexture(200, 300,
                        [](cairo_t* cr)
                        {
                            cairo_move_to(cr, 70, 20);
                            cairo_line_to(cr, 130, 20);
                            cairo_curve_to(cr, 140, 90, 130, 110, 128, 130);
                            cairo_line_to(cr, 185, 280);
                            cairo_line_to(cr, 15, 280);
                            cairo_line_to(cr, 72, 130);
                            cairo_curve_to(cr, 70, 110, 60, 90, 70, 20);
                            cairo_close_path(cr);
                            // The shading runs across the 200-pixel width. The stops at 0.55 and
                            // 0.56 lie at x = 110 and 112, so the colour changes within two pixels
                            // and reads as a hard edge between two tones.
                            cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 200, 0);
                            cairo_pattern_add_color_stop_rgb(shade, 0.0, 0.85, 0.35, 0.45);
                            cairo_pattern_add_color_stop_rgb(shade, 0.55, 0.85, 0.35, 0.45);
                            cairo_pattern_add_color_stop_rgb(shade, 0.56, 0.70, 0.25, 0.35);
                            cairo_set_source(cr, shade);
                            cairo_fill_preserve(cr);
                            // The context holds its own reference to the pattern since
                            // cairo_set_source; this releases the one from its creation, which
                            // would leak otherwise.
                            cairo_pattern_destroy(shade);
                            Outline(cr);
                            cairo_rectangle(cr, 66, 118, 40, 18);
                            cairo_set_source_rgb(cr, 0.98, 0.85, 0.35);
                            cairo_fill_preserve(cr);
                            Outline(cr, 4);
                        });
}

// Hair drawn in a neutral base colour so colour offsets retint it.
std::shared_ptr<Texture2D> Hair()
{
    return PaintTexture(180, 200,
                        [](cairo_t* cr)
                        {
                            // With y pointing down, the arc from pi to 2 pi passes over the top,
                            // from (20, 80) to (160, 80). The second curve below ends at (20, 80)
                            // again, so the outline closes without a seam.
                            cairo_arc(cr, 90, 80, 70, M_PI, 2 * M_PI);
                            cairo_curve_to(cr, 170, 140, 165, 190, 150, 190);
                            cairo_line_to(cr, 30, 190);
                            cairo_curve_to(cr, 15, 190, 10, 140, 20, 80);
                            cairo_close_path(cr);
                            cairo_set_source_rgb(cr, 0.45, 0.32, 0.22);
                            cairo_fill_preserve(cr);
                            Outline(cr);
                            // Outline left no current point, so this circle starts on its own;
                            // otherwise cairo_arc would first draw a line to it.
                            cairo_arc(cr, 90, 95, 48, 0, 2 * M_PI);
                            cairo_set_source_rgb(cr, 0.98, 0.86, 0.76);
                            cairo_fill_preserve(cr);
                            Outline(cr, 4);
                        });
}

std::shared_ptr<Texture2D> Star()
{
    return PaintTexture(160, 160,
                        [](cairo_t* cr)
                        {
                            for (int i = 0; i < 10; ++i)
                            {
                                // Ten points 36 degrees apart alternate between radius 72 for the
                                // tips and 30 for the notches. Starting at -90 degrees puts the
                                // first tip at the top, (80, 8). With no current point yet, the
                                // first cairo_line_to acts as a move.
                                const double r = i % 2 ? 30 : 72, a = -M_PI / 2 + i * M_PI / 5;
                                cairo_line_to(cr, 80 + r * std::cos(a), 80 + r * std::sin(a));
                            }
                            cairo_close_path(cr);
                            cairo_set_source_rgb(cr, 1.0, 0.8, 0.2);
                            cairo_fill_preserve(cr);
                            Outline(cr, 5);
                        });
}

// A 48 x 48 rounded panel with 16-pixel borders, for nine-slicing.
std::shared_ptr<Texture2D> Panel()
{
    return PaintTexture(48, 48,
                        [](cairo_t* cr)
                        {
                            // The corners end at 3 + 13 = 16 pixels, just inside the 16-pixel
                            // border, so slicing stretches only straight edges. The 4-pixel stroke
                            // reaches 2 pixels beyond the path and stays inside the texture.
                            RoundedRectPath(cr, 3, 3, 42, 42, 13);
                            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
                            cairo_fill_preserve(cr);
                            cairo_set_source_rgb(cr, 0.3, 0.45, 0.75);
                            cairo_set_line_width(cr, 4);
                            cairo_stroke(cr);
                        });
}

// Makes a scene object whose sprite covers the whole texture, and returns its drawer so that the
// caller can flip, tint or resize it. The pivot is a fraction of the sprite and defaults to its
// centre; the border matters only to sliced pieces.
SpriteDrawer& Piece(const char* name, const std::shared_ptr<Texture2D>& texture, glm::vec2 position,
                    int order, glm::vec2 pivot = {0.5f, 0.5f}, glm::vec4 border = glm::vec4(0.0f))
{
    SceneObject& object = SceneObject::Create(name);
    object.GetTransform().SetPosition(glm::vec3(position, 0.0f));
    auto& renderer = object.AddComponent<SpriteDrawer>();
    const Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    renderer.SetSprite(Sprite::Create(texture, rect, pivot, 1.0f, border, name));
    renderer.SetSortingOrder(order);
    return renderer;
}

glm::quat Turn(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}
} // namespace

void BuildRenderTestScene()
{
    SceneObject& cameraObject = SceneObject::Create("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetMainCamera(true);
    camera.SetBackgroundColor({0.93f, 0.90f, 0.84f, 1.0f});
    // Only a starting value: FitToScreen replaces it in its first late update.
    camera.SetOrthographicSize(480);
    cameraObject.AddComponent<FitToScreen>();

    // Pieces of a kind share one texture, so their differences come from the drawer, the material
    // and the transform.
    const auto dress = Dress(), hair = Hair(), star = Star(), panel = Panel();

    // A nine-sliced frame around the middle; its corners stay round whatever its size.
    auto& frame = Piece("Frame", panel, {-230, 300}, -10, {0, 1}, glm::vec4(16));
    frame.SetDrawMode(SpriteDrawer::DrawMode::Sliced);
    // The pivot {0, 1} is the top-left corner, placed at (-230, 300), so the frame spans x from
    // -230 to 230 and y from 300 down to -260.
    frame.SetSize({460, 560});

    // Two figures, the right one mirrored with tinted hair.
    Piece("Dress", dress, {-110, 0}, 1);
    Piece("Hair", hair, {-110, 180}, 2);
    Piece("Dress (flipped)", dress, {110, 0}, 1).SetFlipX(true);
    auto& tinted = Piece("Hair (tinted)", hair, {110, 180}, 2);
    tinted.SetFlipX(true);
    tinted.GetMaterial().SetVector(Material::ColorOffsetId(), {0.35f, 0.05f, -0.15f, 0});

    // Rotated and scaled pieces below, one small, one half-transparent.
    auto& leaning = Piece("Dress (leaning)", dress, {-150, -340}, 3);
    leaning.GetTransform().SetRotation(Turn(-20));
    // Scales the 200 x 300 dress to 110 x 165 units before it is turned.
    leaning.GetTransform().SetLocalScale(glm::vec3(0.55f));
    auto& faded = Piece("Dress (faded)", dress, {150, -340}, 3);
    faded.GetTransform().SetRotation(Turn(25));
    faded.GetTransform().SetLocalScale(glm::vec3(0.45f));
    faded.SetColor({1, 1, 1, 0.6f});
    auto& spinning = Piece("Star", star, {0, -300}, 4);
    spinning.GetSceneObject().AddComponent<Spin>();
    auto& tiny = Piece("Star (small)", star, {0, 380}, 4);
    tiny.GetTransform().SetLocalScale(glm::vec3(0.3f));
    tiny.GetMaterial().SetVector(Material::ColorOffsetId(), {-0.6f, 0.1f, 0.6f, 0});
}
} // namespace platform
