#pragma once
// The photo scene the render benchmarks draw: 28 figures of 15 layers each on a 1280 x 1280 frame,
// 24 distinct pieces of layer art. Shared by the desktop's render bench and the page's photo
// bench, so that both measure the same draw list.

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/Surface.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <cairo.h>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <vector>

namespace photo_scene
{
using namespace platform;

constexpr int FrameSize = 1280;
constexpr int Figures = 28;
constexpr int Layers = 15;
constexpr int DistinctArt = 24;

// Paper-doll style layer art, 300 x 600: soft two-tone shapes, a dark outline, fine fabric stripes and
// transparent surroundings, different for every index.
inline std::shared_ptr<Texture2D> LayerArt(int index)
{
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 17u);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Surface surface(300, 600);
    cairo_t* cr = cairo_create(surface.Get());
    const double cx = 150, cy = 300 + (u(random) - 0.5) * 200;
    const double rx = 60 + u(random) * 80, ry = 120 + u(random) * 150;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
    const double r = u(random), g = u(random), b = u(random);
    cairo_pattern_add_color_stop_rgb(shade, 0, r, g, b);
    cairo_pattern_add_color_stop_rgb(shade, 0.6, r, g, b);
    cairo_pattern_add_color_stop_rgb(shade, 0.61, r * 0.7, g * 0.7, b * 0.7);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    cairo_set_source_rgb(cr, 0.12, 0.1, 0.1);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Fine stripes: the detail that aliases when shrunk badly.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    for (double y = cy - ry * 0.6; y < cy + ry * 0.6; y += 3)
    {
        cairo_move_to(cr, cx - rx * 0.5, y);
        cairo_line_to(cr, cx + rx * 0.5, y + 8);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    return Texture2D::FromSurface(surface);
}

struct PhotoScene
{
    Engine TheEngine;
    Renderer TheRenderer;
    Camera* View = nullptr;
    std::vector<Transform*> FigureRoots;
    std::vector<std::vector<SceneObject*>> FigureLayers;
    std::shared_ptr<RenderTexture> Target = std::make_shared<RenderTexture>(FrameSize, FrameSize);

    PhotoScene()
    {
        SceneObject& cameraObject = SceneObject::Create("Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        View = &cameraObject.AddComponent<Camera>();
        View->SetEnabled(false);
        View->SetOrthographicSize(FrameSize * 0.5f);
        View->SetBackgroundColor({0.9f, 0.88f, 0.8f, 1});
        View->SetTargetTexture(Target);
        std::vector<std::shared_ptr<Sprite>> art;
        for (int i = 0; i < DistinctArt; ++i)
            art.push_back(Sprite::Create(LayerArt(i), 1.0f));
        std::mt19937 random(42);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        int order = 0;
        for (int f = 0; f < Figures; ++f)
        {
            SceneObject& figure = SceneObject::Create("Figure");
            figure.GetTransform().SetPosition({(u(random) - 0.5f) * 1100, (u(random) - 0.5f) * 1000, 0});
            figure.GetTransform().SetLocalRotation(
                glm::angleAxis(glm::radians((u(random) - 0.5f) * 60), glm::vec3(0, 0, 1)));
            figure.GetTransform().SetLocalScale(glm::vec3(0.47f + u(random) * 0.06f));
            FigureRoots.push_back(&figure.GetTransform());
            FigureLayers.emplace_back();
            for (int l = 0; l < Layers; ++l)
            {
                SceneObject& layer = SceneObject::Create("Layer", &figure.GetTransform());
                auto& renderer = layer.AddComponent<SpriteDrawer>();
                renderer.SetSprite(art[(f * 5 + l) % DistinctArt]);
                renderer.SetSortingOrder(order++);
                renderer.SetFlipX((f + l) % 4 == 0);
                FigureLayers.back().push_back(&layer);
            }
        }
    }
};

// Skin and hair colours on every fourth layer: tinted copies, as characters have them. Off for the
// frames compared with cairo's, which draws the originals untinted.
inline void SetTints(PhotoScene& scene, bool on)
{
    for (size_t f = 0; f < scene.FigureLayers.size(); ++f)
        for (size_t l = 1; l < scene.FigureLayers[f].size(); l += 4)
            scene.FigureLayers[f][l]->GetComponent<SpriteDrawer>()->SetColor(
                on ? Color{0.95f, 0.8f - 0.02f * static_cast<float>(f % 5), 0.7f, 1.0f} : Color{1, 1, 1, 1});
}
} // namespace photo_scene
