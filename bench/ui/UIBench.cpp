// The UI layer's cost on a full phone screen: 200 pooled buttons (sliced background, icon, label) in
// a grid at 1080 x 1920, laid out and drawn every frame, next to the same images drawn by plain cairo
// without the UI layer (each button's finished background, icon and label copied to where the
// layout put them), a cairo recording of the canvas's own drawing replayed, and a plain clear of the
// frame as the floor.

#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicPainter.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
constexpr int Width = 1080, Height = 1920, Buttons = 200;

std::shared_ptr<Sprite> PanelSprite()
{
    Surface surface(64, 64);
    cairo_t* cr = cairo_create(surface.Get());
    const double r = 20;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 64 - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, 64 - r, 64 - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, 64 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.14);
    cairo_stroke(cr);
    cairo_destroy(cr);
    surface.MarkDirty();
    return Sprite::Create(Texture2D::FromSurface(surface), Rect(0, 0, 64, 64), {0.5f, 0.5f}, 1.0f,
                          glm::vec4(24));
}

std::shared_ptr<Sprite> IconSprite(int index)
{
    Surface surface(96, 96);
    cairo_t* cr = cairo_create(surface.Get());
    cairo_arc(cr, 48, 48, 44, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.5 + 0.5 * std::sin(index), 0.5 + 0.5 * std::sin(index * 2.0), 0.6);
    cairo_fill(cr);
    cairo_destroy(cr);
    surface.MarkDirty();
    return Sprite::Create(Texture2D::FromSurface(surface), Rect(0, 0, 96, 96), {0.5f, 0.5f}, 1.0f);
}

// The screen: an overlay canvas with a grid of pooled buttons, eight columns by twenty-five rows.
struct Screenful
{
    Engine TheEngine;
    Canvas* TheCanvas = nullptr;
    std::vector<Text*> Labels;
    std::vector<Image*> Backgrounds;
    std::vector<Image*> Icons;

    Screenful()
    {
        Screen::SetSize(Width, Height);
        ScaledSpriteCache::Instance().Clear();
        const auto panel = PanelSprite();
        std::vector<std::shared_ptr<Sprite>> icons;
        for (int i = 0; i < 8; ++i)
            icons.push_back(IconSprite(i));
        SceneObject& root = SceneObject::Create("Canvas");
        root.AddComponent<RectTransform>();
        TheCanvas = &root.AddComponent<Canvas>();
        auto& gridRect = SceneObject::Create("Grid", &root.GetTransform()).AddComponent<RectTransform>();
        gridRect.SetAnchors({0, 0}, {1, 1});
        gridRect.SetSizeDelta({0, 0});
        auto& grid = gridRect.GetSceneObject().AddComponent<GridLayout>();
        grid.CellSize = {125, 72};
        grid.Spacing = {10, 4};
        grid.Padding = {5, 5, 10, 10};
        grid.Rule = GridLayout::CountRule::FixedColumns;
        grid.FixedCount = 8;
        for (int i = 0; i < Buttons; ++i)
        {
            auto& rect =
                SceneObject::Create("Button", &gridRect.GetTransform()).AddComponent<RectTransform>();
            auto& image = rect.GetSceneObject().AddComponent<Image>();
            Backgrounds.push_back(&image);
            image.SetSprite(panel);
            image.SetDrawing(Image::Drawing::NineSlice);
            image.SetSpritePixelsPerUnit(2.0f);
            rect.GetSceneObject().AddComponent<Button>();
            auto& icon = SceneObject::Create("Icon", &rect.GetTransform()).AddComponent<RectTransform>();
            icon.SetAnchors({0, 0.5f}, {0, 0.5f});
            icon.SetSizeDelta({48, 48});
            icon.SetAnchoredPosition({32, 0});
            auto& iconImage = icon.GetSceneObject().AddComponent<Image>();
            iconImage.SetSprite(icons[static_cast<size_t>(i % 8)]);
            iconImage.ReceivesPointer = false;
            Icons.push_back(&iconImage);
            auto& label = SceneObject::Create("Label", &rect.GetTransform()).AddComponent<RectTransform>();
            label.SetAnchors({0, 0}, {1, 1});
            label.SetOffsetMin({60, 0});
            label.SetOffsetMax({-6, 0});
            auto& text = label.GetSceneObject().AddComponent<Text>();
            text.SetText("Item " + std::to_string(i + 1));
            text.SetFontSize(22);
            text.SetAlignment(BoxAlignment::MiddleLeft);
            text.ReceivesPointer = false;
            Labels.push_back(&text);
        }
        TheEngine.Frame(1.0f / 60.0f);
    }
};

struct Target
{
    Surface Frame{Width, Height};
    cairo_t* Cr = cairo_create(Frame.Get());
    ~Target() { cairo_destroy(Cr); }
    void Clear() const
    {
        cairo_save(Cr);
        cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(Cr, 0.97, 0.94, 0.90);
        cairo_paint(Cr);
        cairo_restore(Cr);
    }
};

// Layout, draw list and drawing: what a frame of this screen costs.
void BM_UILayoutAndDraw(benchmark::State& state)
{
    Screenful screen;
    Target target;
    for (auto _ : state)
    {
        target.Clear();
        screen.TheCanvas->Prepare();
        screen.TheCanvas->DrawOverlay(target.Cr);
        cairo_surface_flush(target.Frame.Get());
    }
    state.counters["buttons"] = Buttons;
}
BENCHMARK(BM_UILayoutAndDraw)->Unit(benchmark::kMillisecond);

// The layout pass and the draw list alone.
void BM_UILayoutOnly(benchmark::State& state)
{
    Screenful screen;
    for (auto _ : state)
        screen.TheCanvas->Prepare();
}
BENCHMARK(BM_UILayoutOnly)->Unit(benchmark::kMillisecond);

// A frame after every label changed: the texts are laid out and rasterised again.
void BM_UIRelabelAllAndDraw(benchmark::State& state)
{
    Screenful screen;
    Target target;
    int round = 0;
    for (auto _ : state)
    {
        ++round;
        for (size_t i = 0; i < screen.Labels.size(); ++i)
            screen.Labels[i]->SetText("Item " + std::to_string(i + 1) + (round % 2 ? "!" : "?"));
        target.Clear();
        screen.TheCanvas->Prepare();
        screen.TheCanvas->DrawOverlay(target.Cr);
        cairo_surface_flush(target.Frame.Get());
    }
}
BENCHMARK(BM_UIRelabelAllAndDraw)->Unit(benchmark::kMillisecond);

// A graphic's rectangle in frame pixels (rows from the top), as the overlay draws it.
std::array<int, 4> FrameRect(const RectTransform& rect)
{
    std::array<glm::vec3, 4> corners;
    rect.GetWorldCorners(corners);
    const int left = static_cast<int>(std::lround(corners[0].x)),
              right = static_cast<int>(std::lround(corners[2].x));
    const int top = static_cast<int>(std::lround(Height - corners[2].y));
    const int bottom = static_cast<int>(std::lround(Height - corners[0].y));
    return {left, top, right - left, bottom - top};
}

// An image made once at the size it is shown, the way a hand-written screen would keep it.
Surface Finished(const Graphic& graphic, std::array<int, 4> at, int& offsetX, int& offsetY)
{
    if (const auto* text = dynamic_cast<const Text*>(&graphic))
    {
        TextLayout::Style style;
        style.Size = text->FontSize();
        style.Alignment = text->Alignment();
        TextLayout::Rendered rendered =
            TextLayout::Render(text->GetText(), style, {static_cast<float>(at[2]), static_cast<float>(at[3])},
                               1.0, 1.0, text->GetColor(), true, true);
        offsetX = rendered.OffsetX;
        offsetY = rendered.OffsetY;
        return rendered.Pixels;
    }
    Surface made(at[2], at[3]);
    cairo_t* cr = cairo_create(made.Get());
    cairo_matrix_t toPixels;
    const Rect local = graphic.GetRectTransform()->GetRect();
    cairo_matrix_init(&toPixels, 1.0, 0.0, 0.0, -1.0, -local.X, local.YMax());
    graphic.Draw(cr, toPixels, 1.0f);
    cairo_destroy(cr);
    offsetX = offsetY = 0;
    return made;
}

// Baseline: the same images drawn without the UI layer: every button's background, icon and label,
// finished beforehand, copied to the same places with plain cairo calls.
void BM_BaselineSameImagesWithoutUi(benchmark::State& state)
{
    Screenful screen;
    Target target;
    struct Blit
    {
        Surface Pixels;
        int X, Y;
    };
    std::vector<Blit> blits;
    for (size_t i = 0; i < screen.Backgrounds.size(); ++i)
        for (const Graphic* graphic :
             {static_cast<const Graphic*>(screen.Backgrounds[i]),
              static_cast<const Graphic*>(screen.Icons[i]), static_cast<const Graphic*>(screen.Labels[i])})
        {
            const std::array<int, 4> at = FrameRect(*graphic->GetRectTransform());
            int dx = 0, dy = 0;
            Surface pixels = Finished(*graphic, at, dx, dy);
            blits.push_back({std::move(pixels), at[0] + dx, at[1] + dy});
        }
    for (auto _ : state)
    {
        target.Clear();
        for (const Blit& blit : blits)
        {
            cairo_set_source_surface(target.Cr, blit.Pixels.Get(), blit.X, blit.Y);
            cairo_rectangle(target.Cr, blit.X, blit.Y, blit.Pixels.Width(), blit.Pixels.Height());
            cairo_fill(target.Cr);
        }
        cairo_surface_flush(target.Frame.Get());
    }
}
BENCHMARK(BM_BaselineSameImagesWithoutUi)->Unit(benchmark::kMillisecond);

// The canvas's own drawing recorded once by cairo and replayed: no UI code runs, but cairo's
// replay has costs of its own.
void BM_BaselineRecordedReplay(benchmark::State& state)
{
    Screenful screen;
    Target target;
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* recorder = cairo_create(recording);
    screen.TheCanvas->Prepare();
    screen.TheCanvas->DrawOverlay(recorder);
    cairo_destroy(recorder);
    for (auto _ : state)
    {
        target.Clear();
        cairo_set_source_surface(target.Cr, recording, 0, 0);
        cairo_paint(target.Cr);
        cairo_surface_flush(target.Frame.Get());
    }
    cairo_surface_destroy(recording);
}
BENCHMARK(BM_BaselineRecordedReplay)->Unit(benchmark::kMillisecond);

// The floor: clearing the frame.
void BM_BaselineClearFrame(benchmark::State& state)
{
    Target target;
    for (auto _ : state)
    {
        target.Clear();
        cairo_surface_flush(target.Frame.Get());
    }
}
BENCHMARK(BM_BaselineClearFrame)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
