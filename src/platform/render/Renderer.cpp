#include "platform/render/Renderer.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/NineSlice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/SpriteRaster.h"
#include "platform/render/TextureResidency.h"
#include "platform/render/TileWorkers.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform
{
namespace
{

// Bands shorter than this are not worth a thread hand-over; more bands than threads even out the
// load (sprites are not spread evenly over a frame).
constexpr int MinBandRows = 16;
constexpr int BandsPerThread = 6;
constexpr int MaxTileThreads = 31;

template <class T> void Append(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

bool Invertible(const cairo_matrix_t& m)
{
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::abs(det) > 1e-12;
}
} // namespace

// One piece of drawing: a source image through a matrix, or a scene drawable.
struct DrawItem
{
    int SortingOrder = 0;
    uint64_t Sequence = 0;
    Surface Source;
    uint64_t SourceKeyA = 0, SourceKeyB = 0; // identity of the source's content
    cairo_matrix_t Matrix{};                 // source pixels -> target pixels (top-left origin)
    double SrcX = 0, SrcY = 0, SrcWidth = 0, SrcHeight = 0;
    double Alpha = 1.0;
    unsigned SoftEdges = raster::SoftAll; // nine-slice pieces cut their inner edges hard
    double Y0 = 0, Y1 = 0;                // rows it touches
    const SceneDrawable* Drawable = nullptr;
    uint64_t DrawableVersion = 0;
};

struct Renderer::Pass
{
    const Camera* ViewCamera = nullptr;
    bool ToScreen = true;
    int TargetWidth = 0, TargetHeight = 0;
    // The viewport in target pixels, top-left origin, rounded to whole pixels.
    int ClipX0 = 0, ClipY0 = 0, ClipX1 = 0, ClipY1 = 0;
    bool Clear = true;
    double ClearColor[4] = {0, 0, 0, 1};
    DrawContext Context;
    bool StandIns = false;     // sprites may be drawn from a nearby copy while the exact one is made
    int StandInsDrawn = 0;     // items drawn from a stand-in
    int ColdStandIns = 0;      // of those, drawn from the full-size image: no copy of it was made yet
    double CopyStepsFiner = 0; // Settings::CopyStepsFiner
    std::vector<DrawItem> Items;
    std::vector<uint8_t> Signature;
};

Renderer::Renderer() : Renderer(Settings{}) {}

Renderer::Renderer(const Settings& settings) : m_Settings(settings)
{
    PD_ASSERT(!Exists(), "Renderer: only one renderer exists at a time; destroy the old one first");
    m_Registration = RequiredService<Renderer>::Register(*this);
    SetTileThreads(settings.TileThreads);
    ScaledSpriteCache::Instance().SetBudget(settings.SpriteCacheBudget);
    ScaledSpriteCache::Instance().SetBackgroundResample(settings.ResampleInBackground);
    if (Engine::Exists())
        m_Hook = Engine::Current().AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

Renderer::~Renderer()
{
    if (m_Hook && Engine::Exists())
        Engine::Current().RemoveHook(m_Hook);
    ScaledSpriteCache::Instance().SetBackgroundResample(false);
    TileWorkers::SetShared(nullptr);
    m_Registration.Release();
}

void Renderer::SetTileThreads(int threads)
{
    // One drawing thread per core, the frame thread being one of them. The cap: a 1920-row frame
    // cuts into 120 bands of the shortest worthwhile height, which still spreads over 32 threads
    // with room to even out the load; past that a frame is bound by memory bandwidth, not cores.
    // A build without threads has one hardware thread, the frame thread.
    if (threads < 0)
        threads = std::clamp(static_cast<int>(HardwareThreads()) - 1, 0, MaxTileThreads);
    m_Settings.TileThreads = threads;
    TileWorkers::SetShared(nullptr);
    m_Workers = std::make_unique<TileWorkers>(threads);
    TileWorkers::SetShared(m_Workers.get());
}

int Renderer::CopyStep(double scale, double stepsFiner)
{
    return ScaledSpriteCache::StepFor(scale * std::exp2(stepsFiner / 4.0));
}

int Renderer::TileThreads() const
{
    return m_Workers->ThreadCount();
}

namespace
{
// World -> target pixels for one camera: its view, then k pixels per unit about the viewport
// centre, y flipped because cairo rows run downwards.
struct PixelMapping
{
    double K = 0, CenterX = 0, CenterYTop = 0;
    glm::mat4 View{1.0f};

    cairo_matrix_t ToPixels(const glm::mat4& viewModel) const
    {
        const glm::mat4& vm = viewModel;
        cairo_matrix_t m;
        cairo_matrix_init(&m, K * vm[0][0], -K * vm[0][1], K * vm[1][0], -K * vm[1][1],
                          CenterX + K * vm[3][0], CenterYTop - K * vm[3][1]);
        return m;
    }
};

bool OnLayer(uint32_t mask, int layer)
{
    return ((mask >> (layer & 31)) & 1u) != 0;
}

// The rows a rectangle touches through a matrix (one pixel of margin for the antialiased edge), or
// false when it misses the pass's viewport.
bool Touches(const Renderer::Pass& pass, const cairo_matrix_t& m, double sx, double sy, double sw, double sh,
             double& rowTop, double& rowBottom);

void AddItem(Renderer::Pass& pass, DrawItem&& item)
{
    if (Touches(pass, item.Matrix, item.SrcX, item.SrcY, item.SrcWidth, item.SrcHeight, item.Y0, item.Y1))
        pass.Items.push_back(std::move(item));
}

// What every piece of one sprite renderer shares: order, alpha, tint, and the sprite's region.
struct SpriteSource
{
    const SpriteDrawer* Renderer = nullptr;
    const Texture* Pixels = nullptr;
    RectInt Region;               // in surface coordinates (rows from the top)
    double Width = 0, Height = 0; // sprite pixels
    double PixelsPerUnit = 1;
    double Flip = 1;
    pixels::Tint Tint;
    cairo_matrix_t ObjectToPixels{};
    DrawItem Base;
};

// Fills `source` for a renderer that the camera draws; false when there is nothing to draw.
bool ReadSprite(const SpriteDrawer& renderer, uint32_t mask, const PixelMapping& mapping,
                SpriteSource& source)
{
    const std::shared_ptr<Sprite>& sprite = renderer.GetSprite();
    if (!sprite || !sprite->GetTexture() || !sprite->GetTexture()->Pixels())
        return false;
    if (!OnLayer(mask, renderer.GetSceneObject().Layer()))
        return false;
    const Color& color = renderer.GetColor();
    if (color.A <= 0.0f)
        return false;
    const Texture& texture = *sprite->GetTexture();
    const Rect& rect = sprite->PixelRect();
    source.Width = rect.Width;
    source.Height = rect.Height;
    if (source.Width < 1 || source.Height < 1)
        return false;
    source.Renderer = &renderer;
    source.Pixels = &texture;
    source.Region = RectInt{static_cast<int>(rect.X), static_cast<int>(texture.Height() - rect.YMax()),
                            static_cast<int>(source.Width), static_cast<int>(source.Height)};
    source.ObjectToPixels = mapping.ToPixels(mapping.View * renderer.GetTransform().LocalToWorld());
    source.PixelsPerUnit = sprite->PixelsPerUnit();
    source.Flip = renderer.FlipX() ? -1.0 : 1.0;

    source.Tint.Multiply[0] = color.R;
    source.Tint.Multiply[1] = color.G;
    source.Tint.Multiply[2] = color.B;
    const glm::vec4 offset = renderer.SharedMaterial()->GetVector(Material::ColorOffsetId());
    source.Tint.Add[0] = offset.r * 255.0f;
    source.Tint.Add[1] = offset.g * 255.0f;
    source.Tint.Add[2] = offset.b * 255.0f;

    source.Base = DrawItem{};
    source.Base.SortingOrder = renderer.SortingOrder();
    source.Base.Sequence = renderer.DrawSequence();
    source.Base.Alpha = color.A >= 1.0f ? 1.0 : color.A;
    return true;
}

// Copies are never made one after another here: a missing one is queued and a stand-in answers.
ScaledSpriteCache::Image CopyFor(Renderer::Pass& pass, const SpriteSource& source, double scaleX,
                                 double scaleY)
{
    const int stepX = Renderer::CopyStep(scaleX, pass.CopyStepsFiner);
    const int stepY = Renderer::CopyStep(scaleY, pass.CopyStepsFiner);
    ScaledSpriteCache::Image image = ScaledSpriteCache::Instance().Get(
        *source.Pixels, source.Region, stepX, stepY, source.Tint, ScaledSpriteCache::Miss::Defer);
    if (!image.Exact)
        ++pass.StandInsDrawn;
    if (image.Cold)
        ++pass.ColdStandIns;
    return image;
}

DrawItem ItemFrom(const SpriteSource& source, const ScaledSpriteCache::Image& image)
{
    DrawItem item = source.Base;
    item.Source = image.Pixels;
    item.SourceKeyA = image.Serial ? 0 : source.Pixels->Id();
    item.SourceKeyB = image.Serial ? image.Serial : source.Pixels->Version();
    return item;
}

// A simple sprite, or a sliced one without borders (the whole sprite stretched to its size).
void AddWholeSprite(Renderer::Pass& pass, const SpriteSource& source)
{
    const SpriteDrawer& renderer = *source.Renderer;
    const double w = source.Width, h = source.Height, ppu = source.PixelsPerUnit;
    const glm::vec2 pivot = renderer.GetSprite()->Pivot();
    // Sprite pixels (rows down) -> local units about the pivot, mirrored by the flip.
    cairo_matrix_t local;
    cairo_matrix_init(&local, source.Flip / ppu, 0, 0, -1.0 / ppu, -source.Flip * pivot.x / ppu,
                      (h - pivot.y) / ppu);
    if (renderer.GetDrawMode() == SpriteDrawer::DrawMode::Sliced)
    {
        const glm::vec2 size = renderer.Size();
        cairo_matrix_t stretch;
        cairo_matrix_init_scale(&stretch, size.x * ppu / w, size.y * ppu / h);
        cairo_matrix_t scaled;
        // The pivot is the local origin, so scaling local coordinates scales about it.
        cairo_matrix_multiply(&scaled, &local, &stretch);
        local = scaled;
    }
    cairo_matrix_t full;
    cairo_matrix_multiply(&full, &local, &source.ObjectToPixels);
    double top, bottom;
    if (!Invertible(full) || !Touches(pass, full, 0, 0, w, h, top, bottom))
        return; // culled before any copy is made for it
    const ScaledSpriteCache::Image image =
        CopyFor(pass, source, std::hypot(full.xx, full.yx), std::hypot(full.xy, full.yy));
    const double cw = image.Pixels.Width(), ch = image.Pixels.Height();
    cairo_matrix_t copyToSprite;
    cairo_matrix_init_scale(&copyToSprite, w / cw, h / ch);
    DrawItem item = ItemFrom(source, image);
    cairo_matrix_multiply(&item.Matrix, &copyToSprite, &full);
    item.SrcWidth = cw;
    item.SrcHeight = ch;
    AddItem(pass, std::move(item));
}

// A sliced sprite with borders: nine pieces, each cut hard where it meets a neighbour.
void AddSlicedSprite(Renderer::Pass& pass, const SpriteSource& source)
{
    const SpriteDrawer& renderer = *source.Renderer;
    const Sprite& sprite = *renderer.GetSprite();
    const double w = source.Width, h = source.Height, ppu = source.PixelsPerUnit;
    const glm::vec2 size = renderer.Size();
    const glm::vec2 pivotN = sprite.Pivot() / glm::vec2(w, h);
    const double lx0 = -pivotN.x * size.x, lx1 = (1.0 - pivotN.x) * size.x;
    const double ly0 = -pivotN.y * size.y, ly1 = (1.0 - pivotN.y) * size.y;
    cairo_matrix_t unitLocal;
    cairo_matrix_init(&unitLocal, source.Flip, 0, 0, 1, 0, 0);
    cairo_matrix_t localToPixels;
    cairo_matrix_multiply(&localToPixels, &unitLocal, &source.ObjectToPixels);
    double top, bottom;
    if (!Invertible(localToPixels) || !Touches(pass, localToPixels, std::min(lx0, lx1), std::min(ly0, ly1),
                                               std::abs(lx1 - lx0), std::abs(ly1 - ly0), top, bottom))
        return; // culled before any copy is made for it
    // Pick the copy by the scale of the corners (local units at pixel size).
    const ScaledSpriteCache::Image image =
        CopyFor(pass, source, std::hypot(localToPixels.xx, localToPixels.yx) / ppu,
                std::hypot(localToPixels.xy, localToPixels.yy) / ppu);
    const NineSlice grid = NineSlice::Make(sprite.Border(), {w, h},
                                           {double(image.Pixels.Width()), double(image.Pixels.Height())},
                                           1.0 / ppu, lx0, ly0, lx1, ly1);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            const double uw = grid.SourceX[col + 1] - grid.SourceX[col];
            const double vh = grid.SourceY[row + 1] - grid.SourceY[row];
            const double xw = grid.LocalX[col + 1] - grid.LocalX[col];
            const double yh = grid.LocalY[row + 1] - grid.LocalY[row];
            if (uw <= 0 || vh <= 0 || std::abs(xw) < 1e-9 || std::abs(yh) < 1e-9)
                continue;
            cairo_matrix_t piece; // copy pixels -> local units
            cairo_matrix_init(&piece, xw / uw, 0, 0, yh / vh, grid.LocalX[col] - grid.SourceX[col] * xw / uw,
                              grid.LocalY[row] - grid.SourceY[row] * yh / vh);
            DrawItem item = ItemFrom(source, image);
            cairo_matrix_multiply(&item.Matrix, &piece, &localToPixels);
            if (!Invertible(item.Matrix))
                continue;
            item.SrcX = grid.SourceX[col];
            item.SrcY = grid.SourceY[row];
            item.SrcWidth = uw;
            item.SrcHeight = vh;
            item.SoftEdges = (col == 0 ? raster::SoftLeft : 0u) | (col == 2 ? raster::SoftRight : 0u) |
                             (row == 0 ? raster::SoftTop : 0u) | (row == 2 ? raster::SoftBottom : 0u);
            AddItem(pass, std::move(item));
        }
}

void AddSprites(Renderer::Pass& pass, const PixelMapping& mapping, uint32_t mask)
{
    SpriteSource source;
    for (SpriteDrawer* renderer : SpriteDrawer::Live())
    {
        if (!ReadSprite(*renderer, mask, mapping, source))
            continue;
        if (renderer->GetDrawMode() == SpriteDrawer::DrawMode::Simple || !renderer->GetSprite()->HasBorder())
            AddWholeSprite(pass, source);
        else
            AddSlicedSprite(pass, source);
    }
}

void AddDrawables(Renderer::Pass& pass, const Camera& camera, uint32_t mask)
{
    for (const SceneDrawable* drawable : SceneDrawable::Registered())
    {
        if (drawable->DrawCamera() && drawable->DrawCamera() != &camera)
            continue;
        if (!OnLayer(mask, drawable->DrawLayer()))
            continue;
        DrawItem item;
        item.SortingOrder = drawable->DrawSortingOrder();
        item.Sequence = drawable->DrawSequence();
        item.Drawable = drawable;
        item.DrawableVersion = drawable->DrawVersion();
        item.Y0 = pass.ClipY0;
        item.Y1 = pass.ClipY1;
        pass.Items.push_back(std::move(item));
    }
}

// Everything that decides the pass's pixels, so that an equal signature means an equal frame.
void Sign(Renderer::Pass& pass)
{
    std::vector<uint8_t>& sig = pass.Signature;
    sig.clear();
    Append(sig, pass.TargetWidth);
    Append(sig, pass.TargetHeight);
    Append(sig, pass.ClipX0);
    Append(sig, pass.ClipY0);
    Append(sig, pass.ClipX1);
    Append(sig, pass.ClipY1);
    Append(sig, pass.Clear);
    Append(sig, pass.ClearColor);
    for (const DrawItem& item : pass.Items)
    {
        Append(sig, item.Drawable);
        Append(sig, item.DrawableVersion);
        Append(sig, item.SourceKeyA);
        Append(sig, item.SourceKeyB);
        Append(sig, item.Matrix);
        Append(sig, item.SrcX);
        Append(sig, item.SrcY);
        Append(sig, item.SrcWidth);
        Append(sig, item.SrcHeight);
        Append(sig, item.Alpha);
    }
}

bool Touches(const Renderer::Pass& pass, const cairo_matrix_t& m, double sx, double sy, double sw, double sh,
             double& rowTop, double& rowBottom)
{
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (double u : {sx, sx + sw})
        for (double v : {sy, sy + sh})
        {
            double x = u, y = v;
            cairo_matrix_transform_point(&m, &x, &y);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    rowTop = y0 - 1;
    rowBottom = y1 + 1;
    return !(x1 + 1 <= pass.ClipX0 || x0 - 1 >= pass.ClipX1 || y1 + 1 <= pass.ClipY0 ||
             y0 - 1 >= pass.ClipY1);
}

// The target, viewport and clear of the camera's pass, and its world-to-pixel mapping.
PixelMapping BeginPass(const Camera& camera, Renderer::Pass& pass)
{
    pass.ViewCamera = &camera;
    pass.ToScreen = camera.TargetTexture() == nullptr;
    const glm::ivec2 target = camera.TargetSize();
    pass.TargetWidth = target.x;
    pass.TargetHeight = target.y;
    const Rect pixelRect = camera.PixelRect();
    pass.ClipX0 = static_cast<int>(std::lround(pixelRect.X));
    pass.ClipX1 = static_cast<int>(std::lround(pixelRect.XMax()));
    pass.ClipY0 = target.y - static_cast<int>(std::lround(pixelRect.YMax()));
    pass.ClipY1 = target.y - static_cast<int>(std::lround(pixelRect.Y));
    pass.Clear = camera.GetClearMode() == Camera::ClearMode::SolidColor;
    const Color& bg = camera.BackgroundColor();
    pass.ClearColor[0] = bg.R;
    pass.ClearColor[1] = bg.G;
    pass.ClearColor[2] = bg.B;
    pass.ClearColor[3] = pass.ToScreen ? 1.0 : bg.A; // the screen has no alpha to show
    pass.Items.clear();

    PixelMapping mapping;
    mapping.K = camera.PixelsPerUnit();
    mapping.CenterX = pixelRect.X + pixelRect.Width * 0.5;
    mapping.CenterYTop = target.y - (pixelRect.Y + pixelRect.Height * 0.5);
    mapping.View = camera.WorldToCamera();
    DrawContext& context = pass.Context;
    context.ViewCamera = &camera;
    context.WorldToPixels = mapping.ToPixels(mapping.View);
    context.PixelsPerUnit = mapping.K;
    context.ViewX = pass.ClipX0;
    context.ViewY = pass.ClipY0;
    context.ViewWidth = pass.ClipX1 - pass.ClipX0;
    context.ViewHeight = pass.ClipY1 - pass.ClipY0;
    return mapping;
}
} // namespace

void Renderer::BuildPass(const Camera& camera, Pass& pass, bool standIns) const
{
    BuildPassOnce(camera, pass);
    pass.StandIns = standIns;
    // A sprite first shown waits for its copy (made side by side with the others on the pool), so
    // a new picture is exact at once; only a change of scale draws a nearby copy meanwhile.
    if (pass.StandInsDrawn == 0 || (standIns && pass.ColdStandIns == 0))
        return;
    // Every copy the pass misses, made side by side on the pool; then every item has its own.
    ScaledSpriteCache::Instance().FinishBackgroundWork();
    BuildPassOnce(camera, pass);
}

void Renderer::BuildPassOnce(const Camera& camera, Pass& pass) const
{
    pass.StandInsDrawn = 0;
    pass.ColdStandIns = 0;
    pass.CopyStepsFiner = std::max(0.0, m_Settings.CopyStepsFiner);
    const PixelMapping mapping = BeginPass(camera, pass);
    if (mapping.K <= 0.0 || pass.ClipX1 <= pass.ClipX0 || pass.ClipY1 <= pass.ClipY0)
        return;
    AddSprites(pass, mapping, camera.CullingMask());
    AddDrawables(pass, camera, camera.CullingMask());
    // Pieces of one sliced sprite share order and sequence; a stable sort keeps them in order.
    std::stable_sort(pass.Items.begin(), pass.Items.end(),
                     [](const DrawItem& a, const DrawItem& b) {
                         return a.SortingOrder != b.SortingOrder ? a.SortingOrder < b.SortingOrder
                                                                 : a.Sequence < b.Sequence;
                     });
    Sign(pass);
}

namespace
{
void DrawScene(cairo_t* cr, const DrawItem& item, const DrawContext& context)
{
    cairo_save(cr);
    cairo_set_matrix(cr, &context.WorldToPixels);
    try
    {
        item.Drawable->Draw(cr, context);
    }
    catch (const std::exception& e)
    {
        Log().error("renderer: a scene drawable failed: {}", e.what());
    }
    cairo_restore(cr);
}

// The visible outline of every item's source, measured once per copy and kept with it: the new ones
// side by side on the pool, before any band reads them. Null for scene drawables.
std::vector<const raster::SourceShape*> ShapesOf(const Renderer::Pass& pass, TileWorkers& workers)
{
    std::vector<const raster::SourceShape*> shapes(pass.Items.size(), nullptr);
    std::vector<size_t> unmeasured;
    for (size_t i = 0; i < pass.Items.size(); ++i)
    {
        const DrawItem& item = pass.Items[i];
        if (item.Drawable)
            continue;
        shapes[i] = raster::KeptShape(item.Source, item.SourceKeyA, item.SourceKeyB);
        if (!shapes[i] && item.Source)
            unmeasured.push_back(i);
    }
    if (unmeasured.empty())
        return shapes;
    // Items that share a source (nine-slice pieces, repeated art) measure it once.
    std::vector<size_t> sources = unmeasured;
    auto sourceOf = [&](size_t i) { return pass.Items[i].Source.Get(); };
    std::sort(sources.begin(), sources.end(), [&](size_t a, size_t b) { return sourceOf(a) < sourceOf(b); });
    sources.erase(std::unique(sources.begin(), sources.end(),
                              [&](size_t a, size_t b) { return sourceOf(a) == sourceOf(b); }),
                  sources.end());
    std::vector<raster::SourceShape> measured(sources.size());
    workers.Run(static_cast<int>(sources.size()),
                [&](int j) { measured[j] = raster::MeasureShape(pass.Items[sources[j]].Source); });
    for (size_t j = 0; j < sources.size(); ++j)
    {
        const DrawItem& item = pass.Items[sources[j]];
        measured[j].KeyA = item.SourceKeyA;
        measured[j].KeyB = item.SourceKeyB;
        raster::KeepShape(item.Source, measured[j]);
    }
    for (const size_t i : unmeasured)
        shapes[i] =
            raster::KeptShape(pass.Items[i].Source, pass.Items[i].SourceKeyA, pass.Items[i].SourceKeyB);
    return shapes;
}

// One pass's viewport cut into horizontal bands, each drawn on its own (any thread): its share of the
// clear, then the items that reach it, sprites by the span loop, scene drawables with cairo.
struct PassBands
{
    const Renderer::Pass& Pass;
    const Surface& Target;
    const std::vector<const raster::SourceShape*>& Shapes;
    int ClipX0, ClipY0, ClipX1, Rows;
    uint32_t ClearPixel;

    void Draw(size_t first, size_t last, int band, int bands, bool clear) const
    {
        const int y0 = ClipY0 + Rows * band / bands, y1 = ClipY0 + Rows * (band + 1) / bands;
        if (y1 <= y0)
            return;
        if (clear)
            for (int y = y0; y < y1; ++y)
                std::fill(Target.Row(y) + ClipX0, Target.Row(y) + ClipX1, ClearPixel);
        const raster::Clip clip{ClipX0, y0, ClipX1, y1};
        for (size_t i = first; i < last; ++i)
        {
            const DrawItem& item = Pass.Items[i];
            if (item.Y1 <= y0 || item.Y0 >= y1)
                continue;
            if (!item.Drawable)
                raster::DrawImage(Target, clip, item.Source, item.SrcX, item.SrcY, item.SrcWidth,
                                  item.SrcHeight, item.Matrix, item.Alpha, item.SoftEdges, Shapes[i]);
            else
                DrawSceneBand(item, y0, y1);
        }
    }

    // A surface object of its own over the target's memory (so bands never share one), clipped to
    // the band and the viewport.
    void DrawSceneBand(const DrawItem& item, int y0, int y1) const
    {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            Target.Data(), CAIRO_FORMAT_ARGB32, Target.Width(), Target.Height(), Target.Stride());
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, ClipX0, y0, ClipX1 - ClipX0, y1 - y0);
        cairo_clip(cr);
        DrawScene(cr, item, Pass.Context);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
};

uint32_t ClearPixelOf(const Renderer::Pass& pass)
{
    auto byte = [&](int i) { return Color::ToByte(static_cast<float>(pass.ClearColor[i])); };
    return PremultipliedPixel(byte(0), byte(1), byte(2), byte(3));
}
} // namespace

void Renderer::DrawPass(const Pass& pass, const Surface& target)
{
    PD_ASSERT(target.Width() == pass.TargetWidth && target.Height() == pass.TargetHeight,
              "Renderer::DrawPass: the target changed size while the pass was built");
    cairo_surface_flush(target.Get());
    const int clipY0 = std::max(0, pass.ClipY0), clipY1 = std::min(pass.TargetHeight, pass.ClipY1);
    const int clipX0 = std::max(0, pass.ClipX0), clipX1 = std::min(pass.TargetWidth, pass.ClipX1);
    if (clipY1 <= clipY0 || clipX1 <= clipX0)
        return;
    const int rows = clipY1 - clipY0;
    const int workers = m_Workers->ThreadCount();
    const int bandCount =
        workers == 0 ? 1 : std::clamp(rows / MinBandRows, 1, (workers + 1) * BandsPerThread);
    const std::vector<const raster::SourceShape*> shapes = ShapesOf(pass, *m_Workers);
    const PassBands bands{pass, target, shapes, clipX0, clipY0, clipX1, rows, ClearPixelOf(pass)};

    // Drawables that are not thread-safe split the list into segments: each segment of sprites is
    // drawn band-parallel, the drawable itself once over the whole viewport on this thread.
    auto threadSafe = [&](size_t i)
    { return !pass.Items[i].Drawable || pass.Items[i].Drawable->DrawIsThreadSafe(); };
    bool clear = pass.Clear;
    size_t first = 0;
    while (first < pass.Items.size() || clear)
    {
        size_t last = first;
        while (last < pass.Items.size() && threadSafe(last))
            ++last;
        if (last > first || clear)
            m_Workers->Run(bandCount, [&](int band) { bands.Draw(first, last, band, bandCount, clear); });
        clear = false;
        if (last < pass.Items.size())
            bands.Draw(last, last + 1, 0, 1, false);
        first = last + 1;
    }
    cairo_surface_mark_dirty(target.Get());
}

void Renderer::DrawOverlays(const Surface& target)
{
    std::vector<const OverlayDrawable*> overlays(OverlayDrawable::Registered().begin(),
                                                 OverlayDrawable::Registered().end());
    if (overlays.empty())
        return;
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const OverlayDrawable* a, const OverlayDrawable* b)
                     { return a->OverlaySortingOrder() < b->OverlaySortingOrder(); });
    cairo_t* cr = cairo_create(target.Get());
    for (const OverlayDrawable* overlay : overlays)
    {
        cairo_save(cr);
        try
        {
            overlay->DrawOverlay(cr);
        }
        catch (const std::exception& e)
        {
            Log().error("renderer: an overlay failed: {}", e.what());
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
}

void Renderer::RenderCamera(Camera& camera)
{
    // An explicit render is a capture that is read right away: it cannot wait for pixels that are
    // still to be decoded in the background.
    TextureResidency::DecodeNow decodeNow;
    Pass pass;
    BuildPass(camera, pass, false);
    m_Stats.LastItemCount = pass.Items.size();
    if (camera.TargetTexture())
    {
        RenderTexture& target = *camera.TargetTexture();
        DrawPass(pass, target.TargetPixels());
        target.MarkChanged();
        camera.m_LastSignature.clear(); // an explicit render is never "the same as last frame"
    }
    else
    {
        DrawPass(pass, Screen::PrepareFrame());
        Screen::MarkFrameChanged();
        m_LastScreenSignature.clear();
        m_HaveDrawnStamp = false;
    }
}

bool Renderer::DefaultVerifySkips()
{
    if (const char* env = std::getenv("PAPERDOLL_VERIFY_SKIPS"))
        return std::strcmp(env, "1") == 0;
#if defined(PAPERDOLL_NO_ASSERTS) || defined(NDEBUG)
    return false;
#else
    return true;
#endif
}

uint64_t Renderer::QuickStamp() const
{
    // The marks, and the versions of the drawables whose changes do not come with one.
    uint64_t stamp = FrameChanges::Stamp() * 1000003u + static_cast<uint64_t>(Screen::Width()) * 8191u +
                     static_cast<uint64_t>(Screen::Height());
    for (const SceneDrawable* drawable : SceneDrawable::Registered())
        if (!drawable->VersionFollowsMarks())
            stamp = FrameChanges::HashValue(stamp, drawable->DrawVersion());
    for (const OverlayDrawable* overlay : OverlayDrawable::Registered())
        if (!overlay->OverlayVersionFollowsMarks())
            stamp = FrameChanges::HashValue(stamp, overlay->OverlayVersion());
    return stamp;
}

bool Renderer::BuildFrame(std::vector<Pass>& screenPasses, std::vector<uint8_t>& screenSignature, bool draw)
{
    std::vector<Camera*> cameras(Camera::AllCameras().begin(), Camera::AllCameras().end());
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b)
                     {
                         const bool aScreen = a->TargetTexture() == nullptr,
                                    bScreen = b->TargetTexture() == nullptr;
                         if (aScreen != bScreen)
                             return !aScreen;
                         if (a->Depth() != b->Depth())
                             return a->Depth() < b->Depth();
                         return a->Sequence() < b->Sequence();
                     });

    // Stand-ins only where something makes the copies meanwhile; else the pass waits for them.
    const bool standIns = ScaledSpriteCache::Instance().BackgroundResample() && m_Workers->ThreadCount() > 0;
    bool texturesUnchanged = true;
    Append(screenSignature, Screen::Width());
    Append(screenSignature, Screen::Height());
    for (Camera* camera : cameras)
    {
        Pass pass;
        BuildPass(*camera, pass, standIns);
        m_Stats.LastItemCount = pass.Items.size();
        if (!pass.ToScreen)
        {
            RenderTexture& target = *camera->TargetTexture();
            const bool same = target.IsCreated() && pass.Signature == camera->m_LastSignature &&
                              camera->m_LastTargetId == target.Id() &&
                              camera->m_LastTargetVersion == target.Version();
            if (!draw)
            {
                // A differing source serial alone is an evicted copy made again (see the check).
                texturesUnchanged =
                    texturesUnchanged &&
                    (same || (target.IsCreated() && camera->m_LastTargetVersion == target.Version() &&
                              pass.Signature.size() == camera->m_LastSignature.size()));
                continue;
            }
            if (m_Settings.SkipUnchangedFrames && same)
            {
                ++m_Stats.TexturePassesSkipped;
                continue;
            }
            DrawPass(pass, target.TargetPixels());
            target.MarkChanged();
            camera->m_LastSignature = std::move(pass.Signature);
            camera->m_LastTargetId = target.Id();
            camera->m_LastTargetVersion = target.Version();
            ++m_Stats.TexturePassesDrawn;
            continue;
        }
        Append(screenSignature, camera->Sequence());
        screenSignature.insert(screenSignature.end(), pass.Signature.begin(), pass.Signature.end());
        screenPasses.push_back(std::move(pass));
    }
    std::vector<const OverlayDrawable*> overlays(OverlayDrawable::Registered().begin(),
                                                 OverlayDrawable::Registered().end());
    for (const OverlayDrawable* overlay : overlays)
    {
        Append(screenSignature, overlay);
        Append(screenSignature, overlay->OverlaySortingOrder());
        Append(screenSignature, overlay->OverlayVersion());
    }
    return texturesUnchanged;
}

void Renderer::VerifyUnbuiltSkip()
{
    std::vector<Pass> screenPasses;
    std::vector<uint8_t> screenSignature;
    bool same = BuildFrame(screenPasses, screenSignature, false) && screenSignature == m_LastScreenSignature;
    if (!same && screenSignature.size() == m_LastScreenSignature.size())
    {
        // Equal in shape but not in sources: a pre-scaled copy evicted and made again has a new
        // serial and the same pixels. What counts is the picture: draw it aside and compare.
        const Surface& shown = Screen::Frame();
        Surface check(shown.Width(), shown.Height());
        check.Fill(0, 0, 0, 255);
        for (const Pass& pass : screenPasses)
            DrawPass(pass, check);
        DrawOverlays(check);
        cairo_surface_flush(check.Get());
        cairo_surface_flush(shown.Get());
        same = true;
        for (int y = 0; y < shown.Height() && same; ++y)
            same = std::memcmp(check.Row(y), shown.Row(y), static_cast<size_t>(shown.Width()) * 4) == 0;
    }
    if (same)
        return;
    size_t at = 0;
    while (at < screenSignature.size() && at < m_LastScreenSignature.size() &&
           screenSignature[at] == m_LastScreenSignature[at])
        ++at;
    Log().error("renderer: frame {} was skipped as unchanged, but it differs from the last one drawn "
                "(signature of {} bytes, was {}, first difference at byte {}; {} overlays)",
                Engine::Exists() ? Engine::Current().FrameCount() : 0, screenSignature.size(),
                m_LastScreenSignature.size(), at, OverlayDrawable::Registered().size());
    PD_ASSERT(false, "Renderer: something that alters the frame changed without a mark; call "
                     "FrameChanges::Mark() where it changes (or watch the field with FrameChanges::Watched)");
}

void Renderer::RenderFrame()
{
    // Copies the worker finished since the last frame: their new serials change the signatures of
    // the passes that draw them, so those are drawn again. Until every copy asked for has come,
    // frames are built, since a copy may have been installed without a mark (by the queue).
    ScaledSpriteCache::Instance().InstallReady();
    const bool copiesComing = ScaledSpriteCache::Instance().PendingCount() > 0;
    if (m_Settings.SkipUnchangedFrames && m_Settings.TrustChangeMarks && m_HaveDrawnStamp &&
        Screen::Frame() && !copiesComing && !m_CopiesWereComing && QuickStamp() == m_DrawnStamp)
    {
        ++m_Stats.ScreenFramesSkipped;
        ++m_Stats.FramesSkippedUnbuilt;
        if (m_Settings.VerifySkips)
            VerifyUnbuiltSkip();
        ScaledSpriteCache::Instance().StartQueued(); // what a verifying build asked for
        RenderTexture::EndFrame();
        return;
    }

    std::vector<Pass> screenPasses;
    std::vector<uint8_t> screenSignature;
    BuildFrame(screenPasses, screenSignature, true);
    ++m_Stats.FramesBuilt;

    if (m_Settings.SkipUnchangedFrames && Screen::Frame() && screenSignature == m_LastScreenSignature)
        ++m_Stats.ScreenFramesSkipped;
    else
    {
        const Surface& frame = Screen::PrepareFrame();
        frame.Fill(0, 0, 0, 255);
        for (const Pass& pass : screenPasses)
            DrawPass(pass, frame);
        DrawOverlays(frame);
        Screen::MarkFrameChanged();
        m_LastScreenSignature = std::move(screenSignature);
        ++m_Stats.ScreenFramesDrawn;
    }
    ScaledSpriteCache::Instance().StartQueued();
    ScaledSpriteCache::Instance().EndFrame();
    TextureResidency::Instance().EndFrame();
    RenderTexture::EndFrame();
    // Taken after the build: the layouts it ran mark what they moved, and this frame shows that.
    m_DrawnStamp = QuickStamp();
    m_HaveDrawnStamp = true;
    // The build may have asked for copies (stand-ins drawn meanwhile): until they come, build.
    m_CopiesWereComing = ScaledSpriteCache::Instance().PendingCount() > 0;
}
} // namespace platform
