/*
 * Paints solid areas, texture regions and plain or nine-sliced sprites into a cairo context, from
 * a rectangle in local units and a matrix to target pixels. Sprites go through DrawTexture, which
 * takes a pre-scaled, tinted copy from ScaledSpriteCache and hands it to DrawSurface, where the
 * image is mapped and filled. Sliced sprites end there too, piece by piece or as one composed
 * image from a process-wide cache. An image's colour goes into its copy, while alpha waits for the
 * final fill.
 */
#include "platform/ui/GraphicPainter.h"

#include "platform/render/NineSlice.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform
{
namespace
{
// Target pixel edges of a local rectangle under an axis-aligned matrix, rounded: (x at the local
// left edge, x at the right edge, y at the local top edge, y at the bottom edge).
struct SnappedRect
{
    double Left, Right, Top, Bottom;
};

// Reads only the diagonal terms, so the matrix must pass IsAxisAligned first. Edges are rounded
// rather than sizes, so rectangles sharing a local edge also share a pixel edge: with xx = 1.5 and
// x0 = 0, 0..5 and 5..10 become 0..8 and 8..15, with no gap or overlap.
SnappedRect Snap(const cairo_matrix_t& m, const Rect& local)
{
    return {std::round(m.xx * local.XMin() + m.x0), std::round(m.xx * local.XMax() + m.x0),
            std::round(m.yy * local.YMax() + m.y0), std::round(m.yy * local.YMin() + m.y0)};
}

// Fills the current path; callers restore the state afterwards (the clip must not outlive them,
// and resetting it would drop the masks the canvas set up).
void FillWithAlpha(cairo_t* cr, float alpha)
{
    // cairo_fill takes no separate alpha, so a translucent fill turns the path into a clip and
    // paints through it. Both ways consume the path.
    if (alpha >= 1.0f)
        cairo_fill(cr);
    else
    {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

// Alpha is left out because callers pass it to DrawSurface separately, so an image that fades
// keeps using the same tinted copy. Multipliers are cut to 0..1, but the offset is not clamped and
// may be negative: 0.2 becomes 51 and -0.2 becomes -51.
pixels::Tint TintOf(const Color& color, const glm::vec3& offset = glm::vec3(0.0f))
{
    pixels::Tint tint;
    tint.Multiply[0] = std::clamp(color.R, 0.0f, 1.0f);
    tint.Multiply[1] = std::clamp(color.G, 0.0f, 1.0f);
    tint.Multiply[2] = std::clamp(color.B, 0.0f, 1.0f);
    // The offset is in colour units (0..1); the tint adds in 8-bit steps.
    tint.Add[0] = offset.r * 255.0f;
    tint.Add[1] = offset.g * 255.0f;
    tint.Add[2] = offset.b * 255.0f;
    return tint;
}

// The length of one transformed unit axis, which stays right under rotation: a quarter turn at
// scale 2 has xx = 0 and yx = 2, giving 2.
double AxisScale(double a, double b)
{
    return std::hypot(a, b);
}

// Nine-slice images composed once per size: a button drawn every frame is then one exact copy
// instead of nine filtered stretches (most of a screen of pooled buttons' drawing time).
struct SliceKey
{
    // The version is part of the key, so a texture whose version moved on misses its old entry and
    // is composed again.
    uint64_t Texture, Version;
    int X, Y, Width, Height, StepX, StepY;
    // Size and borders in target pixels. The position on screen is absent, so equal buttons in
    // different places share one image.
    int W, H, Left, Right, Top, Bottom;
    // Multipliers in steps of 1/1024, so 0.5 is stored as 512 and colours differing only by float
    // noise still match.
    int32_t Tint[3];
    bool Center;
    bool operator==(const SliceKey&) const = default;
};

struct SliceKeyHash
{
    // Multiplying before each xor makes the order count, so swapping X and Y gives another hash.
    // Equality compares every field, so a collision costs time but cannot return the wrong image.
    size_t operator()(const SliceKey& k) const
    {
        size_t h = std::hash<uint64_t>{}(k.Texture) ^ (std::hash<uint64_t>{}(k.Version) << 1);
        for (int v : {k.X, k.Y, k.Width, k.Height, k.StepX, k.StepY, k.W, k.H, k.Left, k.Right, k.Top,
                      k.Bottom, k.Tint[0], k.Tint[1], k.Tint[2], static_cast<int>(k.Center)})
            h = h * 1000003u ^ static_cast<size_t>(v);
        return h;
    }
};

struct SliceEntry
{
    Surface Pixels;
    // The clock value of the last Find or Insert; the smallest is evicted first.
    uint64_t LastUse;
};

// Nothing here locks, so use it from one thread at a time. The cache owns the surfaces it returns,
// and a later Insert may free them: draw one before inserting another.
class SliceCache
{
public:
    static SliceCache& Instance()
    {
        static SliceCache cache;
        return cache;
    }

    const Surface* Find(const SliceKey& key)
    {
        auto it = m_Entries.find(key);
        if (it == m_Entries.end())
            return nullptr;
        it->second.LastUse = ++m_Clock;
        return &it->second.Pixels;
    }

    // Call only after Find missed, since the bytes of an entry already under this key would stay
    // counted. The size is read before the move empties the argument. The returned reference
    // survives eviction, because unordered_map keeps references to elements that are not erased.
    const Surface& Insert(const SliceKey& key, Surface pixels)
    {
        m_Bytes += pixels.ByteSize();
        SliceEntry& entry = m_Entries[key];
        entry = {std::move(pixels), ++m_Clock};
        Evict(key);
        return entry.Pixels;
    }

private:
    // Least recently used first, never the one just made.
    void Evict(const SliceKey& keep)
    {
        // One image larger than the whole budget is still kept, since the caller is about to draw
        // it. Each removal scans the whole map for the smallest LastUse.
        while (m_Bytes > Budget && m_Entries.size() > 1)
        {
            auto oldest = m_Entries.end();
            for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
                if (!(it->first == keep) &&
                    (oldest == m_Entries.end() || it->second.LastUse < oldest->second.LastUse))
                    oldest = it;
            if (oldest == m_Entries.end())
                break;
            m_Bytes -= oldest->second.Pixels.ByteSize();
            m_Entries.erase(oldest);
        }
    }

    static constexpr size_t Budget = size_t(48) << 20;
    std::unordered_map<SliceKey, SliceEntry, SliceKeyHash> m_Entries;
    size_t m_Bytes = 0;
    uint64_t m_Clock = 0;
};
} // namespace

void GraphicPainter::FillArea(cairo_t* cr, const cairo_matrix_t& localToPixels, const Rect& local,
                              const Color& color, float alpha)
{
    const double a = std::clamp(color.A * alpha, 0.0f, 1.0f);
    if (a <= 0.0 || local.Width <= 0.0f || local.Height <= 0.0f)
        return;
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.R, color.G, color.B, a);
    if (IsAxisAligned(localToPixels))
    {
        const SnappedRect s = Snap(localToPixels, local);
        // The snapped edges are already target pixels, so the context's matrix must be cleared
        // before the path is built. Min and abs below order the edges when the matrix mirrors an
        // axis. A sliver from 10.2 to 10.4 rounds to no width and fills nothing.
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::abs(s.Right - s.Left),
                        std::abs(s.Bottom - s.Top));
    }
    else
    {
        cairo_set_matrix(cr, &localToPixels);
        cairo_rectangle(cr, local.X, local.Y, local.Width, local.Height);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// The source rectangle is in surface pixels with y down, while the local one has y up, so both
// branches map sy to the local top edge. It may be fractional or reach past the surface.
void GraphicPainter::DrawSurface(cairo_t* cr, const cairo_matrix_t& localToPixels, const Surface& source,
                                 double sx, double sy, double sw, double sh, const Rect& local, float alpha)
{
    if (!source || sw <= 0.0 || sh <= 0.0 || local.Width == 0.0f || local.Height == 0.0f || alpha <= 0.0f)
        return;
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.Get());
    // The geometry bounds the image: edge pixels extend outwards instead of fading out.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t sourceToPixels;
    if (IsAxisAligned(localToPixels))
    {
        const SnappedRect s = Snap(localToPixels, local);
        const double kx = (s.Right - s.Left) / sw, ky = (s.Bottom - s.Top) / sh;
        // A rectangle that rounds to zero pixels would give a matrix with no inverse.
        if (kx == 0.0 || ky == 0.0)
        {
            cairo_pattern_destroy(pattern);
            cairo_restore(cr);
            return;
        }
        // The translation puts source pixel (sx, sy) on the snapped corner. With kx = 2, Left = 10
        // and sx = 4 it is 10 - 8 = 2, and source pixel 4 lands on 2 + 4 * 2 = 10.
        cairo_matrix_init(&sourceToPixels, kx, 0.0, 0.0, ky, s.Left - sx * kx, s.Top - sy * ky);
        // One source pixel per target pixel at a whole-pixel offset: sample exactly.
        const bool exact =
            std::abs(kx) == 1.0 && std::abs(ky) == 1.0 && sx == std::floor(sx) && sy == std::floor(sy);
        cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::abs(s.Right - s.Left),
                        std::abs(s.Bottom - s.Top));
    }
    else
    {
        // Source pixel (u, v) -> local (x + (u - sx) w / sw, yMax - (v - sy) h / sh) -> pixels.
        cairo_matrix_t sourceToLocal;
        const double kx = local.Width / sw, ky = -local.Height / sh;
        cairo_matrix_init(&sourceToLocal, kx, 0.0, 0.0, ky, local.X - sx * kx, local.YMax() - sy * ky);
        cairo_matrix_multiply(&sourceToPixels, &sourceToLocal, &localToPixels);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_set_matrix(cr, &localToPixels);
        cairo_rectangle(cr, local.X, local.Y, local.Width, local.Height);
        // The path keeps the place it was built at, so clearing the matrix does not move it. The
        // pattern matrix set below then starts from target pixels in both branches.
        cairo_identity_matrix(cr);
    }
    // cairo's pattern matrix goes from the drawing to the image, the reverse of the mapping built
    // above.
    cairo_matrix_t pixelsToSource = sourceToPixels;
    if (cairo_matrix_invert(&pixelsToSource) != CAIRO_STATUS_SUCCESS)
    {
        // The path is not part of what cairo_restore brings back, so without this it would leak
        // into the caller's next fill.
        cairo_new_path(cr);
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        return;
    }
    cairo_pattern_set_matrix(pattern, &pixelsToSource);
    cairo_set_source(cr, pattern);
    FillWithAlpha(cr, alpha);
    // Drops only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

void GraphicPainter::DrawTexture(cairo_t* cr, const cairo_matrix_t& localToPixels, const Texture& texture,
                                 const Rect& region, const Rect& local, const Color& color, float alpha,
                                 const glm::vec3& offset)
{
    const float a = std::clamp(color.A * alpha, 0.0f, 1.0f);
    if (!texture.Pixels() || a <= 0.0f || region.Width <= 0.0f || region.Height <= 0.0f)
        return;
    // Pick the pre-scaled copy by how many target pixels one texture pixel becomes.
    const double scaleX =
        AxisScale(localToPixels.xx, localToPixels.yx) * std::abs(local.Width) / region.Width;
    const double scaleY =
        AxisScale(localToPixels.xy, localToPixels.yy) * std::abs(local.Height) / region.Height;
    // The cached copy covers whole texture pixels, so the region grows outwards and is then cut to
    // the texture. X = 10.5 with width 4 spans 10.5..14.5 and becomes 10..15, five pixels.
    const int x0 = static_cast<int>(std::floor(region.X)), y0 = static_cast<int>(std::floor(region.Y));
    const int x1 = std::min(texture.Width(), static_cast<int>(std::ceil(region.XMax())));
    const int y1 = std::min(texture.Height(), static_cast<int>(std::ceil(region.YMax())));
    const RectInt whole{std::max(0, x0), std::max(0, y0), x1 - std::max(0, x0), y1 - std::max(0, y0)};
    if (whole.Width < 1 || whole.Height < 1)
        return;
    const ScaledSpriteCache::Image image =
        ScaledSpriteCache::Instance().Get(texture, whole, ScaledSpriteCache::StepFor(scaleX),
                                          ScaledSpriteCache::StepFor(scaleY), TintOf(color, offset));
    if (!image.Pixels)
        return;
    // Sub-pixel parts of the region (a UV rect) are kept by sampling the copy at fractional offsets.
    const double kx = image.Pixels.Width() / static_cast<double>(whole.Width);
    const double ky = image.Pixels.Height() / static_cast<double>(whole.Height);
    DrawSurface(cr, localToPixels, image.Pixels, (region.X - whole.X) * kx, (region.Y - whole.Y) * ky,
                region.Width * kx, region.Height * ky, local, a);
}

void GraphicPainter::DrawSprite(cairo_t* cr, const cairo_matrix_t& localToPixels, const Sprite& sprite,
                                const Rect& local, const Color& color, float alpha, const glm::vec3& offset)
{
    const std::shared_ptr<Texture>& texture = sprite.GetTexture();
    if (!texture)
        return;
    // Sprite rectangles count y from the texture's bottom, DrawTexture's region from its top. In a
    // texture 100 high, a sprite at y = 10 with height 30 has YMax 40 and starts at row 60.
    const Rect& r = sprite.PixelRect();
    DrawTexture(cr, localToPixels, *texture, {r.X, texture->Height() - r.YMax(), r.Width, r.Height}, local,
                color, alpha, offset);
}

// Corners keep the size unitsPerPixel gives them while edges and centre stretch. Upright images of
// moderate size are composed once and cached; rotated, mirrored or very large ones are drawn as
// nine pieces each time.
void GraphicPainter::DrawSlicedSprite(cairo_t* cr, const cairo_matrix_t& localToPixels, const Sprite& sprite,
                                      const Rect& local, float unitsPerPixel, const Color& color, float alpha,
                                      bool fillCenter)
{
    const std::shared_ptr<Texture>& texture = sprite.GetTexture();
    const float a = std::clamp(color.A * alpha, 0.0f, 1.0f);
    if (!texture || !texture->Pixels() || a <= 0.0f)
        return;
    const Rect& r = sprite.PixelRect();
    const double w = r.Width, h = r.Height;
    if (w < 1.0 || h < 1.0)
        return;
    const RectInt region{static_cast<int>(r.X), static_cast<int>(texture->Height() - r.YMax()),
                         static_cast<int>(w), static_cast<int>(h)};
    // Corners are drawn at unitsPerPixel; choose the copy by that scale.
    const double scaleX = AxisScale(localToPixels.xx, localToPixels.yx) * unitsPerPixel;
    const double scaleY = AxisScale(localToPixels.xy, localToPixels.yy) * unitsPerPixel;
    const ScaledSpriteCache::Image image =
        ScaledSpriteCache::Instance().Get(*texture, region, ScaledSpriteCache::StepFor(scaleX),
                                          ScaledSpriteCache::StepFor(scaleY), TintOf(color));
    if (!image.Pixels)
        return;
    // One grid gives the cuts both in the scaled copy's pixels and in local units, so the two
    // drawing paths below share their source pieces.
    const NineSlice grid = NineSlice::Make(
        sprite.Border(), {w, h}, {double(image.Pixels.Width()), double(image.Pixels.Height())}, unitsPerPixel,
        local.XMin(), local.YMin(), local.XMax(), local.YMax());
    const double bl = grid.Left, br = grid.Right, bb = grid.Bottom, bt = grid.Top;
    const double* su = grid.SourceX;
    const double* sv = grid.SourceY;

    const cairo_matrix_t& m = localToPixels;
    // xx > 0 and yy < 0 mean unmirrored, with local y up becoming pixel y down. The pixel sizes
    // and the border widths computed from -yy are positive only then.
    if (IsAxisAligned(m) && m.xx > 0.0 && m.yy < 0.0)
    {
        // Upright: compose the nine pieces at their pixel size once, then copy them.
        const SnappedRect s = Snap(m, local);
        const int width = static_cast<int>(s.Right - s.Left), height = static_cast<int>(s.Bottom - s.Top);
        if (width <= 0 || height <= 0)
            return;
        // Keeps very large images out of the cache: 1920 by 600 is 1,152,000 pixels, over the
        // limit of 1,048,576, and takes the direct path. The product is 64-bit so that it cannot
        // overflow int.
        if (static_cast<int64_t>(width) * height <= 1024 * 1024)
        {
            // The left and top borders are served first, and the opposite ones get what remains.
            // At width 20 with both borders 15, left is 15, right is 5 and the middle column is
            // empty.
            const int left = std::min(width, static_cast<int>(std::lround(bl * m.xx)));
            const int right = std::min(width - left, static_cast<int>(std::lround(br * m.xx)));
            const int top = std::min(height, static_cast<int>(std::lround(bt * -m.yy)));
            const int bottom = std::min(height - top, static_cast<int>(std::lround(bb * -m.yy)));
            const pixels::Tint tint = TintOf(color);
            // Alpha is not in the key: the image is composed opaque and faded when copied, so one
            // entry serves a button throughout a fade.
            const SliceKey key{texture->Id(),
                               texture->Version(),
                               region.X,
                               region.Y,
                               region.Width,
                               region.Height,
                               ScaledSpriteCache::StepFor(scaleX),
                               ScaledSpriteCache::StepFor(scaleY),
                               width,
                               height,
                               left,
                               right,
                               top,
                               bottom,
                               {static_cast<int32_t>(std::lround(tint.Multiply[0] * 1024.0f)),
                                static_cast<int32_t>(std::lround(tint.Multiply[1] * 1024.0f)),
                                static_cast<int32_t>(std::lround(tint.Multiply[2] * 1024.0f))},
                               fillCenter};
            const Surface* composed = SliceCache::Instance().Find(key);
            if (!composed)
            {
                Surface made(width, height);
                cairo_t* target = cairo_create(made.Get());
                cairo_matrix_t device;
                // DrawSurface expects y up, so this matrix flips y and the pieces are given
                // negated rows. With top = 10 the first row is a rectangle from y = -10 to 0,
                // which lands on pixel rows 0 to 10.
                cairo_matrix_init(&device, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0);
                const int px[4] = {0, left, width - right, width};
                const int py[4] = {0, top, height - bottom, height};
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col)
                    {
                        if (row == 1 && col == 1 && !fillCenter)
                            continue;
                        const double uw = su[col + 1] - su[col], vh = sv[row + 1] - sv[row];
                        const int xw = px[col + 1] - px[col], yh = py[row + 1] - py[row];
                        // Skips pieces with no source or target area, such as the border cells of
                        // a sprite without borders.
                        if (uw <= 0.0 || vh <= 0.0 || xw <= 0 || yh <= 0)
                            continue;
                        DrawSurface(target, device, image.Pixels, su[col], sv[row], uw, vh,
                                    Rect(static_cast<float>(px[col]), static_cast<float>(-py[row + 1]),
                                         static_cast<float>(xw), static_cast<float>(yh)),
                                    1.0f);
                    }
                cairo_destroy(target);
                // The pixels were written through a cairo context of their own, so the surface is
                // marked before it is kept and reused.
                made.MarkDirty();
                composed = &SliceCache::Instance().Insert(key, std::move(made));
            }
            cairo_matrix_t device;
            cairo_matrix_init(&device, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0);
            // Size and position are whole pixels, so DrawSurface finds a scale of 1 and copies
            // exactly. The group and colour alpha enter here, once for the whole image.
            DrawSurface(cr, device, *composed, 0.0, 0.0, width, height,
                        Rect(static_cast<float>(s.Left), static_cast<float>(-s.Bottom),
                             static_cast<float>(width), static_cast<float>(height)),
                        a);
            return;
        }
    }

    const double* dx = grid.LocalX;
    const double* dy = grid.LocalY; // top first
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            if (row == 1 && col == 1 && !fillCenter)
                continue;
            const double uw = su[col + 1] - su[col], vh = sv[row + 1] - sv[row];
            // LocalY runs from the top down with y up, so the height is the upper edge minus the
            // lower. The small threshold drops pieces whose thickness is only rounding error.
            const double xw = dx[col + 1] - dx[col], yh = dy[row] - dy[row + 1];
            if (uw <= 0.0 || vh <= 0.0 || xw <= 1e-9 || yh <= 1e-9)
                continue;
            const Rect piece{static_cast<float>(dx[col]), static_cast<float>(dy[row + 1]),
                             static_cast<float>(xw), static_cast<float>(yh)};
            DrawSurface(cr, localToPixels, image.Pixels, su[col], sv[row], uw, vh, piece, a);
        }
}
} // namespace platform
