/*
 * Draws sections of labelled figures into a single RGB PNG with cairo. Layout turns a section into
 * a grid of equal cells, DrawSection paints that grid, and WriteContactSheet sizes the sheet, has
 * sections drawn on several threads, stacks them and encodes the result. A section's View must be
 * set before it is drawn, for instance from FramingBox, and Pages can split a long section
 * beforehand. Each thread has its own SurfaceCache, so drawing needs no locks; the sprites are
 * shared, only read, and must stay alive and in place until the call returns.
 */
#include "ContactSheet.h"

#include "platform/render/PngCodec.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace contentbuild
{
namespace
{
// Sheet pixels. Layout's measures and DrawSection's positions both build on these, so changing one
// moves the drawing and the reserved space together.
constexpr int TitleHeight = 30, LabelHeight = 18, IconBox = 72;
// Wide enough for a section title even when the section has a single narrow cell.
constexpr int MinWidth = 480;

// Releases the surface on every way out of a scope, exceptions included.
struct SurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// A context keeps its own reference to its target, so it does not matter whether it or the surface
// is released first.
struct CairoDestroy
{
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// Back to cairo's premultiplied native-endian words.
Surface ToSurface(const RgbaImage& image)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width, image.Height));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Cairo decides the bytes per surface row, while the image's rows are packed at four bytes per
    // pixel, so the two are stepped separately.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.Height; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* in = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width * 4;
        for (int x = 0; x < image.Width; ++x)
        {
            const unsigned a = in[x * 4 + 3];
            // Multiplies by alpha and rounds: 200 at alpha 128 gives (25600 + 127) / 255 = 100. A
            // channel never comes out above its alpha, which the premultiplied format requires.
            const unsigned r = (in[x * 4 + 0] * a + 127) / 255, g = (in[x * 4 + 1] * a + 127) / 255,
                           b = (in[x * 4 + 2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Each sprite is tinted and scaled (with the GOOD filter) once per offset and scale; later draws are
// plain copies, which keeps a piece repeated in many cells (the faded body) cheap.
class SurfaceCache
{
public:
    // The returned surface belongs to the cache and stays valid as long as the cache does. Sprites
    // are recognised by address, so a sprite must not move or change while the cache is in use.
    cairo_surface_t* Get(const BakedSprite& sprite, std::array<int, 3> offset, double scale = 1)
    {
        // The scale is rounded to steps of 1/4096 to make a dependable key: 0.5 becomes 2048.
        const auto key = std::make_tuple(&sprite, offset[0], offset[1], offset[2], std::lround(scale * 4096));
        auto it = m_Surfaces.find(key);
        if (it != m_Surfaces.end())
            return it->second.get();
        const bool tinted = offset != std::array<int, 3>{0, 0, 0};
        // The offset is added while colours are still straight. Added after the multiplication, 40
        // at alpha 128 would act like 80.
        Surface full = ToSurface(tinted ? OffsetColors(sprite.Image, offset) : sprite.Image);
        if (scale == 1)
            return m_Surfaces.emplace(key, std::move(full)).first->second.get();
        // Rounded up so that a partly covered last row or column is kept: 101 pixels at 0.5 become
        // 51. A tiny sprite still gets one pixel.
        const int width = std::max(1, static_cast<int>(std::ceil(sprite.Image.Width * scale)));
        const int height = std::max(1, static_cast<int>(std::ceil(sprite.Image.Height * scale)));
        Surface scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(scaled.get()));
        cairo_scale(cr.get(), scale, scale);
        cairo_set_source_surface(cr.get(), full.get(), 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the source and
        // before painting.
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
        cairo_surface_flush(scaled.get());
        return m_Surfaces.emplace(key, std::move(scaled)).first->second.get();
    }

private:
    std::map<std::tuple<const BakedSprite*, int, int, int, long>, Surface> m_Surfaces;
};

// The grid of one section in sheet pixels. The sheet's height and the cell positions both come
// from it, so they cannot disagree.
struct SectionLayout
{
    int IconColumn = 0; // left of each figure, when the section shows icons
    int FigureWidth = 1, FigureHeight = 1;
    int CellWidth = 1, CellHeight = 1, Columns = 1, Rows = 0;

    int Width() const { return Columns * CellWidth; }
    // Two rows of cells 100 high take 30 + 2 * (100 + 18) = 266. A section without figures still
    // takes its title strip.
    int Height() const { return TitleHeight + Rows * (CellHeight + LabelHeight); }
};

SectionLayout Layout(const SheetSection& section, int maxWidth)
{
    SectionLayout layout;
    // One figure with an icon gives every cell the icon column, which keeps the figures of a
    // section aligned.
    const bool icons = std::any_of(section.Figures.begin(), section.Figures.end(),
                                   [](const SheetFigure& figure) { return figure.Icon != nullptr; });
    layout.IconColumn = icons ? IconBox + 4 : 0;
    // At least one pixel even for an empty View, so the division by CellWidth below is valid.
    layout.FigureWidth = std::max(1, static_cast<int>(std::ceil(section.View.Width() * section.Scale)));
    layout.FigureHeight = std::max(1, static_cast<int>(std::ceil(section.View.Height() * section.Scale)));
    layout.CellWidth = layout.IconColumn + layout.FigureWidth;
    layout.CellHeight = std::max(layout.FigureHeight, icons ? IconBox + 4 : 0);
    const int count = static_cast<int>(section.Figures.size());
    // With 1600 pixels and cells 200 wide, 20 figures take 8 columns and 3 rows, and 5 figures
    // take 5 columns and 1 row. A cell wider than maxWidth still gets one column.
    layout.Columns = std::clamp(maxWidth / layout.CellWidth, 1, std::max(1, count));
    layout.Rows = (count + layout.Columns - 1) / layout.Columns;
    return layout;
}

void DrawSprite(cairo_t* cr, cairo_surface_t* surface, double x, double y, double alpha)
{
    cairo_set_source_surface(cr, surface, x, y);
    // Setting a source surface creates a new pattern, so the filter has to be chosen again for
    // each draw.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
}

// The icon fitted into the cell's icon column, on a white tile like a palette button.
void DrawIcon(cairo_t* cr, SurfaceCache& cache, const BakedSprite& icon, double left, double top)
{
    const SpriteGeometry& geometry = icon.Geometry;
    // Without a size there is nothing to show, and the scale below would divide by zero.
    if (geometry.Width <= 0 || geometry.Height <= 0)
        return;
    // Icons shrink to fit 64 pixels but are never enlarged. One of 128 by 32 is scaled by 0.5 to
    // 64 by 16 and then centred with margins of 4 and 28.
    const double scale = std::min(1.0, (IconBox - 8.0) / std::max(geometry.Width, geometry.Height));
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left + 2, top + 2, IconBox, IconBox);
    cairo_fill(cr);
    cairo_translate(cr, left + 2 + (IconBox - geometry.Width * scale) / 2,
                    top + 2 + (IconBox - geometry.Height * scale) / 2);
    cairo_scale(cr, scale, scale);
    DrawSprite(cr, cache.Get(icon, {0, 0, 0}), 0, 0, 1);
    cairo_restore(cr);
}

// An opaque RGB file: a third smaller than one with an alpha channel nobody needs. The sheet is
// opaque, so its premultiplied pixels are already straight colour.
void WriteRgbPng(const std::filesystem::path& path, cairo_surface_t* surface, int compression)
{
    // The caller must have flushed the surface, because its pixels are read directly here.
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = rgb.data() + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x)
        {
            // Red, green and blue sit in bits 16 to 23, 8 to 15 and 0 to 7 of the word; the
            // narrowing cast drops whatever lies above each.
            out[x * 3 + 0] = static_cast<std::uint8_t>(in[x] >> 16);
            out[x * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[x * 3 + 2] = static_cast<std::uint8_t>(in[x]);
        }
    }
    platform::png::EncodeOptions options;
    options.Level = compression;
    // Choosing a filter per row is most of the time at low levels, and buys little there.
    options.RowFilter = compression < 6 ? platform::png::EncodeOptions::Filter::Sub
                                        : platform::png::EncodeOptions::Filter::Adaptive;
    const std::vector<std::uint8_t> png =
        platform::png::Encode(rgb.data(), static_cast<std::ptrdiff_t>(rowBytes), width, height, 3, options);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // An empty result counts as a failed encoding, and the stream's state also tells of a file
    // that did not open.
    if (png.empty() || !file)
        throw std::runtime_error("cannot write the contact sheet " + path.string());
}

// The y given is the baseline of the text, not its top. Nothing is wrapped or cut here; a caller
// that needs a limit sets a clip first.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold)
{
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// The layout must come from Layout for this same section, since the cell positions rely on its
// column count and sizes.
void DrawSection(cairo_t* cr, SurfaceCache& cache, const SheetSection& section, const SectionLayout& layout,
                 double sectionTop)
{
    double titleX = 6;
    if (section.Icon && section.Icon->Geometry.Height > 0)
    {
        const SpriteGeometry& geometry = section.Icon->Geometry;
        // Fits the longer side to 24 pixels, enlarging small icons too: 12 by 8 becomes 24 by 16.
        const double scale = (TitleHeight - 6.0) / std::max(geometry.Width, geometry.Height);
        cairo_save(cr);
        cairo_translate(cr, titleX, sectionTop + 3);
        cairo_scale(cr, scale, scale);
        DrawSprite(cr, cache.Get(*section.Icon, {0, 0, 0}), 0, 0, 1);
        cairo_restore(cr);
        titleX += TitleHeight;
    }
    DrawText(cr, section.Title, titleX, sectionTop + 21, 15, true);

    for (std::size_t i = 0; i < section.Figures.size(); ++i)
    {
        const SheetFigure& figure = section.Figures[i];
        // Cells fill row by row. With 8 columns, figure 9 lands in column 1 of row 1, both counted
        // from 0; the divisions must stay in integers for that.
        const double left = static_cast<double>(static_cast<int>(i) % layout.Columns * layout.CellWidth);
        const double top =
            sectionTop + TitleHeight +
            static_cast<double>(static_cast<int>(i) / layout.Columns) * (layout.CellHeight + LabelHeight);
        cairo_save(cr);
        // The clip leaves a one-pixel rim of the sheet's darker grey around each cell, and cuts
        // off layers that reach outside the View.
        cairo_rectangle(cr, left + 1, top + 1, layout.CellWidth - 2, layout.CellHeight - 2);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
        cairo_paint(cr);
        // Sprite space is y up, the sheet y down; the figure sits right of the icon column. Layers land on
        // whole pixels, so each is a plain copy of its scaled surface.
        const double originX = left + layout.IconColumn - section.View.Left * section.Scale;
        // The origin lies View.Top below the cell's top edge: a Top of 200 at scale 0.5 puts it
        // 100 pixels down.
        const double originY = top + section.View.Top * section.Scale;
        std::vector<SheetLayer> layers = figure.Layers;
        // Context layers go first, then lower priorities. The sort is stable, so layers of equal
        // priority keep the order they were listed in.
        std::stable_sort(layers.begin(), layers.end(),
                         [](const SheetLayer& a, const SheetLayer& b)
                         {
                             const bool contextA = a.Opacity < 1, contextB = b.Opacity < 1;
                             return contextA != contextB ? contextA : a.Priority < b.Priority;
                         });
        for (const SheetLayer& layer : layers)
        {
            if (!layer.Sprite)
                continue;
            const SpriteGeometry& geometry = layer.Sprite->Geometry;
            const double x = originX + (layer.X - geometry.Pivot[0]) * section.Scale;
            // Finds the sprite's top edge from a pivot measured upwards from its bottom. Height
            // 100, pivot 20 and Y 10 put the top 90 above the origin, or 45 sheet pixels at scale
            // 0.5.
            const double y = originY - (layer.Y + (geometry.Height - geometry.Pivot[1])) * section.Scale;
            DrawSprite(cr, cache.Get(*layer.Sprite, layer.ColorOffset, section.Scale), std::round(x),
                       std::round(y), layer.Opacity);
        }
        cairo_restore(cr);
        if (figure.Icon)
            DrawIcon(cr, cache, *figure.Icon, left, top);
        cairo_save(cr);
        // Keeps a long label from running into the neighbouring cell.
        cairo_rectangle(cr, left, top + layout.CellHeight, layout.CellWidth, LabelHeight);
        cairo_clip(cr);
        DrawText(cr, figure.Label, left + 4, top + layout.CellHeight + 13, 11, false);
        cairo_restore(cr);
    }
}
} // namespace

SheetBox FramingBox(const std::vector<SheetFigure>& figures, double margin)
{
    constexpr double Far = std::numeric_limits<double>::max();
    // Starts inside out, so the first counted layer sets all four edges.
    SheetBox box{Far, Far, -Far, -Far};
    for (const SheetFigure& figure : figures)
    {
        for (const SheetLayer& layer : figure.Layers)
        {
            if (!layer.Sprite || layer.Opacity < 1)
                continue;
            const SpriteGeometry& geometry = layer.Sprite->Geometry;
            const double left = layer.X - geometry.Pivot[0], bottom = layer.Y - geometry.Pivot[1];
            box.Left = std::min(box.Left, left);
            box.Bottom = std::min(box.Bottom, bottom);
            box.Right = std::max(box.Right, left + geometry.Width);
            box.Top = std::max(box.Top, bottom + geometry.Height);
        }
    }
    // Still inside out means no layer counted. The box collapses to the origin, and a margin of 10
    // then gives -10 to 10 both ways.
    if (box.Left > box.Right)
        box = {0, 0, 0, 0};
    return {box.Left - margin, box.Bottom - margin, box.Right + margin, box.Top + margin};
}

RgbaImage OffsetColors(const RgbaImage& image, std::array<int, 3> offset)
{
    RgbaImage tinted = image;
    for (std::size_t i = 0; i + 3 < tinted.Pixels.size(); i += 4)
    {
        // The sum is made in int before clamping, so 250 + 20 ends at 255 instead of wrapping
        // round.
        for (std::size_t c = 0; c < 3; ++c)
            tinted.Pixels[i + c] =
                static_cast<std::uint8_t>(std::clamp(tinted.Pixels[i + c] + offset[c], 0, 255));
    }
    return tinted;
}

std::vector<SheetSection> Pages(const SheetSection& section, double maxPixels)
{
    // Only the cell size is used from this layout, and that does not depend on the width.
    const SectionLayout layout = Layout(section, std::numeric_limits<int>::max());
    const double cell = static_cast<double>(layout.CellWidth) * (layout.CellHeight + LabelHeight);
    // Cells of 200 by 200 with their labels and a limit of 1.1 million pixels give 27 per page. A
    // cell larger than the limit still gets a page.
    const std::size_t perPage = std::max<std::size_t>(1, static_cast<std::size_t>(maxPixels / cell));
    const std::size_t count = section.Figures.size();
    // 60 figures at 27 per page need 3 pages, which the evening-out below fills with 20 each. An
    // empty section counts as one page.
    const std::size_t pages = std::max<std::size_t>(1, (count + perPage - 1) / perPage);
    if (pages == 1)
        return {section};
    // Even pages rather than full ones and a stub.
    const std::size_t size = (count + pages - 1) / pages;
    std::vector<SheetSection> out;
    for (std::size_t page = 0; page < pages; ++page)
    {
        // Copying the whole section keeps View and Scale the same on each page, so figures can be
        // compared across pages.
        SheetSection part = section;
        const auto first =
            section.Figures.begin() + static_cast<std::ptrdiff_t>(std::min(count, page * size));
        // The last page may be short: 10 figures in pages of 3 would end at 12, which is cut to
        // 10.
        const auto last =
            section.Figures.begin() + static_cast<std::ptrdiff_t>(std::min(count, (page + 1) * size));
        part.Figures.assign(first, last);
        part.Title += " (" + std::to_string(page + 1) + "/" + std::to_string(pages) + ")";
        out.push_back(std::move(part));
    }
    return out;
}

void WriteContactSheet(const std::filesystem::path& path, const std::vector<SheetSection>& sections,
                       int compression, int maxWidth)
{
    std::vector<SectionLayout> layouts;
    int width = MinWidth, height = 0;
    for (const SheetSection& section : sections)
    {
        layouts.push_back(Layout(section, maxWidth));
        width = std::max(width, layouts.back().Width());
        height += layouts.back().Height();
    }
    // One pixel high at least, so an empty list of sections still makes a valid picture.
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, std::max(1, height)));
    // Cairo returns a surface in an error state rather than null, so the status has to be asked
    // for.
    if (cairo_surface_status(sheet.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("the contact sheet is too large to draw; split it into smaller sections");
    std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(sheet.get()));
    cairo_set_source_rgb(cairo.get(), 0.75, 0.75, 0.75);
    cairo_paint(cairo.get());

    // Sections are drawn side by side on worker threads, each into its own surface with its own cache of
    // tinted sprites, then stacked: the sheet is written on every build, so it must not hold the build up.
    std::vector<Surface> drawn(sections.size());
    std::atomic<std::size_t> next{0};
    auto work = [&]
    {
        SurfaceCache cache;
        // The shared counter hands out each index once, so each element of drawn is written by one
        // thread only.
        for (std::size_t i = next++; i < sections.size(); i = next++)
        {
            // Each strip has the full sheet width, so a narrow section also brings its own
            // background.
            drawn[i].reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, layouts[i].Height()));
            std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(drawn[i].get()));
            cairo_set_source_rgb(cr.get(), 0.75, 0.75, 0.75);
            cairo_paint(cr.get());
            DrawSection(cr.get(), cache, sections[i], layouts[i], 0);
        }
    };
    {
        // The reported number of processors can be 0 when unknown, hence the lower bound.
        const unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::jthread> workers;
        // Counts from 1 because the calling thread draws as well: three sections start at most two
        // workers.
        for (unsigned i = 1; i < jobs && i < sections.size(); ++i)
            workers.emplace_back(work);
        // The workers are joined when this block ends, so every strip is finished before the
        // stacking starts.
        work();
    }
    double top = 0;
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        cairo_surface_flush(drawn[i].get());
        cairo_set_source_surface(cairo.get(), drawn[i].get(), 0, top);
        cairo_paint(cairo.get());
        top += layouts[i].Height();
    }
    // Drawing has to be complete before WriteRgbPng reads the raw pixels.
    cairo_surface_flush(sheet.get());
    WriteRgbPng(path, sheet.get(), compression);
}
} // namespace contentbuild
