/*
 * Generates textures in memory, puts them on sprites in a live scene and renders whole engine
 * frames whose pixels tests can read. Solid and Quadrants produce the textures, AddSprite places
 * one in the world, and RenderFrame steps the engine and hands back the screen. Screen size and
 * the scaled-copy cache are reached through statics, so the fixture's constructor sets them afresh
 * for each test.
 */
#pragma once
// A small scene for render tests: an engine, a renderer, a 64 x 64 screen and a camera that maps one
// world unit to one pixel with the world origin at the screen centre.

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <memory>

namespace render_test
{
// A w x h texture of one straight colour.
inline std::shared_ptr<platform::Texture2D> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b,
                                                  uint8_t a = 255)
{
    auto texture = std::make_shared<platform::Texture2D>(w, h, platform::TextureFormat::RGBA32);
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < raw.size(); i += 4)
        raw[i] = r, raw[i + 1] = g, raw[i + 2] = b, raw[i + 3] = a;
    texture->LoadRawTextureData(raw);
    texture->Apply();
    return texture;
}

// Four quadrants: bottom-left red, bottom-right green, top-left blue, top-right white; shows flips and
// rotations at a glance.
inline std::shared_ptr<platform::Texture2D> Quadrants(int w, int h)
{
    auto texture = std::make_shared<platform::Texture2D>(w, h, platform::TextureFormat::RGB24);
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) // raw rows from the bottom
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &raw[(static_cast<size_t>(y) * w + x) * 3];
            // Integer halves: an odd size gives the middle column to the right and the middle row
            // to the top, so w = 5 has x 0..1 left and 2..4 right.
            const bool right = x >= w / 2, top = y >= h / 2;
            const bool white = top && right;
            p[0] = (!top && !right) || white ? 255 : 0;
            p[1] = (!top && right) || white ? 255 : 0;
            p[2] = top ? 255 : 0;
        }
    texture->LoadRawTextureData(raw);
    texture->Apply();
    return texture;
}

class RenderScene : public ::testing::Test
{
protected:
    RenderScene() : m_Renderer(Settings())
    {
        platform::Screen::SetSize(64, 64);
        // Copies left by an earlier test would upset tests that compare the cache's counts.
        platform::ScaledSpriteCache::Instance().Clear();
        platform::SceneObject& object = platform::SceneObject::Create("Main Camera");
        object.GetTransform().SetPosition({0, 0, -10});
        m_Camera = &object.AddComponent<platform::Camera>();
        // Half the visible height: 64 units over 64 pixel rows gives one pixel per unit.
        m_Camera->SetOrthographicSize(32);
        // 0.2 * 255 = 51, the grey that tests expect where no sprite is drawn.
        m_Camera->SetBackgroundColor({0.2f, 0.2f, 0.2f, 1});
        m_Camera->SetMainCamera(true);
    }

    static platform::Renderer::Settings Settings()
    {
        platform::Renderer::Settings settings;
        // Tests that need tile threads turn them on with SetTileThreads.
        settings.TileThreads = 0;
        return settings;
    }

    platform::SpriteDrawer& AddSprite(std::shared_ptr<platform::Texture> texture, glm::vec3 position,
                                      int order = 0, glm::vec2 pivot = {0.5f, 0.5f},
                                      glm::vec4 border = glm::vec4(0.0f))
    {
        platform::SceneObject& object = platform::SceneObject::Create("Sprite");
        object.GetTransform().SetPosition(position);
        auto& renderer = object.AddComponent<platform::SpriteDrawer>();
        // Must be computed before the texture pointer is moved into Create below.
        const platform::Rect rect(0, 0, static_cast<float>(texture->Width()),
                                  static_cast<float>(texture->Height()));
        // At 1 pixel per unit, a 16-pixel-wide sprite with a centred pivot at x = -6 spans -14..2.
        renderer.SetSprite(platform::Sprite::Create(std::move(texture), rect, pivot, 1.0f, border));
        renderer.SetSortingOrder(order);
        return renderer;
    }

    // Returns a reference to the screen's own surface, so clone it before rendering again if two
    // frames are to be compared.
    const platform::Surface& RenderFrame()
    {
        m_Engine.Frame(1.0f / 60.0f);
        return platform::Screen::Frame();
    }

    // Declared before the renderer, so it is constructed first and destroyed last.
    platform::Engine m_Engine;
    platform::Renderer m_Renderer;
    platform::Camera* m_Camera = nullptr;
};
} // namespace render_test
