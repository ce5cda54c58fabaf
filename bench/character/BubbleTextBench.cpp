// The text of one speech bubble (24 characters, the smallest font, wrapped in a 272 x 118 text area,
// drawn at twice its size into a 1280 x 1280 frame) through its world-space canvas:
//   Static:  the same placement every frame (the rasterised text is copied);
//   Moved:   a drag, one pixel further every frame (still copied: a move keeps the raster);
//   Scaled:  a pinch, the scale growing by 0.2 % every frame (laid out and rasterised again).
// The static frame is the baseline of the other two.

#include "platform/render/Surface.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

using namespace platform;

namespace
{
constexpr int Frame = 1280;

struct BubbleText
{
    Engine TheEngine;
    Canvas* TheCanvas = nullptr;
    Surface Target{Frame, Frame};
    cairo_t* Cr = cairo_create(Target.Get());

    BubbleText()
    {
        // Built inactive, as the app's template is: a canvas that starts as an overlay sizes its
        // rectangle to the screen.
        SceneObject& root = SceneObject::Create("TextAttachment");
        root.SetActive(false);
        auto& rect = root.AddComponent<RectTransform>();
        rect.SetPivot({0.0f, 0.0f});
        rect.SetSizeDelta({272.0f, 118.0f});
        TheCanvas = &root.AddComponent<Canvas>();
        TheCanvas->SetPlacement(Canvas::Placement::InScene);
        SceneObject& label = SceneObject::Create("Text", &root.GetTransform());
        auto& labelRect = label.AddComponent<RectTransform>();
        labelRect.SetAnchors({0, 0}, {1, 1});
        labelRect.SetSizeDelta({0, 0});
        auto& text = label.AddComponent<Text>();
        text.SetText("What should we eat now?!");
        text.SetFontSize(27.0f);
        text.SetFontStyle(Text::FontStyle::Bold);
        text.SetAlignment(BoxAlignment::Middle);
        text.SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
        root.SetActive(true);
        TheEngine.Frame(1.0f / 60.0f);
    }
    ~BubbleText() { cairo_destroy(Cr); }

    void Draw(double scale, double shift)
    {
        cairo_matrix_t worldToPixels;
        cairo_matrix_init(&worldToPixels, scale, 0.0, 0.0, -scale, 200.0 + shift, 900.0);
        TheCanvas->Prepare();
        TheCanvas->DrawWith(Cr, worldToPixels);
        cairo_surface_flush(Target.Get());
    }

    // Pixels the text has inked in the frame: a benchmark that draws nothing measures nothing.
    int Inked() const
    {
        int inked = 0;
        for (int y = 0; y < Frame; ++y)
            for (int x = 0; x < Frame; ++x)
                inked +=
                    Target.Data()[static_cast<size_t>(y) * Target.Stride() + static_cast<size_t>(x) * 4 + 3]
                        ? 1
                        : 0;
        return inked;
    }
};

void BM_BubbleTextStatic(benchmark::State& state)
{
    BubbleText bubble;
    for (auto _ : state)
        bubble.Draw(2.0, 0.0);
    state.counters["inked"] = bubble.Inked();
}
BENCHMARK(BM_BubbleTextStatic)->Unit(benchmark::kMicrosecond);

void BM_BubbleTextMoved(benchmark::State& state)
{
    BubbleText bubble;
    double shift = 0.0;
    for (auto _ : state)
    {
        bubble.Draw(2.0, shift);
        shift = shift >= 400.0 ? 0.0 : shift + 1.0;
    }
}
BENCHMARK(BM_BubbleTextMoved)->Unit(benchmark::kMicrosecond);

void BM_BubbleTextScaled(benchmark::State& state)
{
    BubbleText bubble;
    double scale = 1.0;
    for (auto _ : state)
    {
        bubble.Draw(scale, 0.0);
        scale = scale >= 2.5 ? 1.0 : scale * 1.002;
    }
}
BENCHMARK(BM_BubbleTextScaled)->Unit(benchmark::kMicrosecond);
} // namespace
BENCHMARK_MAIN();
