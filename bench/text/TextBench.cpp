// The text layer's cost: measuring (layout from scratch, and the cached answer) and rasterising a
// typical button label and a wrapped Japanese dialog paragraph, next to the same calls of the
// earlier pango-based layout (PangoTextLayout, kept here only to compare against).

#include "PangoTextLayout.h"
#include "platform/ui/TextLayout.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
const std::string Label = "Save to slot 3";
const std::string Paragraph =
    "写真画面で\u200bキャラクターや\u200b吹き出しを\u200b配置。\u200bドラッグで\u200b移動、\u200b2本指で"
    "\u200b拡大・回転\u200b（マウスは\u200bホイール・\u200bShift＋ホイール）。";
constexpr float ParagraphWidth = 330.0f;

// Layout appears only in the return type, so callers must name it. Both layouts need a nested
// Style with Size and Family; the label keeps each layout's own default family.
template <class Layout> typename Layout::Style StyleFor(bool japanese)
{
    typename Layout::Style style;
    style.Size = japanese ? 24.0f : 16.0f;
    if (japanese)
        style.Family = "Noto Sans CJK JP";
    return style;
}

template <class Layout>
void MeasureCold(benchmark::State& state, const std::string& text, float wrap, bool japanese)
{
    const auto style = StyleFor<Layout>(japanese);
    for (auto _ : state)
    {
        // Emptied on every pass, or the second iteration would get the first one's cached size.
        // The clearing itself is inside the timed loop and counts towards the result.
        Layout::ClearCache();
        benchmark::DoNotOptimize(Layout::Measure(text, style, wrap));
    }
}

template <class Layout>
void MeasureWarm(benchmark::State& state, const std::string& text, float wrap, bool japanese)
{
    const auto style = StyleFor<Layout>(japanese);
    // Fills the cache before timing starts, with the same text, style and width as the loop, so
    // that even the first timed call can be a cached answer.
    Layout::Measure(text, style, wrap);
    for (auto _ : state)
        benchmark::DoNotOptimize(Layout::Measure(text, style, wrap));
}

template <class Layout>
void Render(benchmark::State& state, const std::string& text, float wrap, bool japanese)
{
    const auto style = StyleFor<Layout>(japanese);
    // A negative wrap means no wrapping, but Render still needs a box: the label gets 300 x 300
    // units, the paragraph 330 x 300. At the scale of 2 below, the paragraph's box covers 660 x
    // 600 target pixels.
    const glm::vec2 box{wrap > 0.0f ? wrap : 300.0f, 300.0f};
    for (auto _ : state)
    {
        auto rendered = Layout::Render(text, style, box, 2.0, 2.0, {0, 0, 0, 1}, wrap > 0.0f, false);
        benchmark::DoNotOptimize(rendered.Pixels.Width());
    }
}

using New = platform::TextLayout;
using Old = legacy::PangoTextLayout;

// The first text of a process pays for finding and opening the fonts: run alone (a filter of one)
// for a true first use.
template <class Layout> void FirstUse(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Layout::Measure(Label, StyleFor<Layout>(false), -1.0f));
        benchmark::DoNotOptimize(Layout::Measure(Paragraph, StyleFor<Layout>(true), ParagraphWidth));
    }
}
} // namespace

int main(int argc, char** argv)
{
    // One iteration only: FirstUse never clears the cache, so a second pass would time cached
    // answers and lower the average.
    benchmark::RegisterBenchmark("FirstUse/new", FirstUse<New>)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstUse/pango", FirstUse<Old>)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // Each row is registered for three measurements with both layouts, giving names such as
    // "MeasureCold/label/new" that a filter can select.
    const struct
    {
        const char* name;
        const std::string* text;
        float wrap;
        bool japanese;
    } texts[] = {{"label", &Label, -1.0f, false}, {"paragraph", &Paragraph, ParagraphWidth, true}};
    for (const auto& t : texts)
    {
        const std::string name = t.name;
        benchmark::RegisterBenchmark(("MeasureCold/" + name + "/new").c_str(), MeasureCold<New>, *t.text,
                                     t.wrap, t.japanese)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MeasureCold/" + name + "/pango").c_str(), MeasureCold<Old>, *t.text,
                                     t.wrap, t.japanese)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MeasureWarm/" + name + "/new").c_str(), MeasureWarm<New>, *t.text,
                                     t.wrap, t.japanese)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MeasureWarm/" + name + "/pango").c_str(), MeasureWarm<Old>, *t.text,
                                     t.wrap, t.japanese)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Render/" + name + "/new").c_str(), Render<New>, *t.text, t.wrap,
                                     t.japanese)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Render/" + name + "/pango").c_str(), Render<Old>, *t.text, t.wrap,
                                     t.japanese)
            ->Unit(benchmark::kMicrosecond);
    }
    // Takes the library's own flags, such as the filter, out of argv, so it has to come before the
    // run; the benchmarks must be registered by then too.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
