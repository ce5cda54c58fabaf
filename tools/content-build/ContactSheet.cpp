#include "ContactSheet.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace contentbuild
{
namespace
{
constexpr int TitleHeight = 30, LabelHeight = 18, IconBox = 72;
// Wide enough for a section title even when the section has a single narrow cell.
constexpr int MinWidth = 480;

struct SurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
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
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.Height; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* in = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width * 4;
        for (int x = 0; x < image.Width; ++x)
        {
            const unsigned a = in[x * 4 + 3];
            const unsigned r = (in[x * 4 + 0] * a + 127) / 255, g = (in[x * 4 + 1] * a + 127) / 255,
                           b = (in[x * 4 + 2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Tinted copies are made once per sprite and offset: the same piece shows up in many cells.
class SurfaceCache
{
public:
    cairo_surface_t* Get(const BakedSprite& sprite, std::array<int, 3> offset)
    {
        const auto key = std::make_tuple(&sprite, offset[0], offset[1], offset[2]);
        auto it = m_Surfaces.find(key);
        if (it == m_Surfaces.end())
        {
            const bool tinted = offset != std::array<int, 3>{0, 0, 0};
            it =
                m_Surfaces.emplace(key, ToSurface(tinted ? OffsetColors(sprite.Image, offset) : sprite.Image))
                    .first;
        }
        return it->second.get();
    }

private:
    std::map<std::tuple<const BakedSprite*, int, int, int>, Surface> m_Surfaces;
};

struct SectionLayout
{
    int CellWidth = 1, CellHeight = 1, Columns = 1, Rows = 0;

    int Width() const { return Columns * CellWidth; }
    int Height() const { return TitleHeight + Rows * (CellHeight + LabelHeight); }
};

SectionLayout Layout(const SheetSection& section, int maxWidth)
{
    SectionLayout layout;
    layout.CellWidth = std::max(1, static_cast<int>(std::ceil(section.View.Width() * section.Scale)));
    layout.CellHeight = std::max(1, static_cast<int>(std::ceil(section.View.Height() * section.Scale)));
    const int count = static_cast<int>(section.Figures.size());
    layout.Columns = std::clamp(maxWidth / layout.CellWidth, 1, std::max(1, count));
    layout.Rows = (count + layout.Columns - 1) / layout.Columns;
    return layout;
}

void DrawSprite(cairo_t* cr, cairo_surface_t* surface, double x, double y, double alpha)
{
    cairo_set_source_surface(cr, surface, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
}

// The icon fitted into a box in the cell's top-left corner, on a white tile like a palette button.
void DrawIcon(cairo_t* cr, SurfaceCache& cache, const BakedSprite& icon, double left, double top)
{
    const SpriteGeometry& geometry = icon.Geometry;
    if (geometry.Width <= 0 || geometry.Height <= 0)
        return;
    const double scale = std::min(1.0, (IconBox - 8.0) / std::max(geometry.Width, geometry.Height));
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_rectangle(cr, left + 2, top + 2, IconBox, IconBox);
    cairo_fill(cr);
    cairo_translate(cr, left + 2 + (IconBox - geometry.Width * scale) / 2,
                    top + 2 + (IconBox - geometry.Height * scale) / 2);
    cairo_scale(cr, scale, scale);
    DrawSprite(cr, cache.Get(icon, {0, 0, 0}), 0, 0, 1);
    cairo_restore(cr);
}

void DrawText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold)
{
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

void DrawSection(cairo_t* cr, SurfaceCache& cache, const SheetSection& section, const SectionLayout& layout,
                 double sectionTop)
{
    double titleX = 6;
    if (section.Icon && section.Icon->Geometry.Height > 0)
    {
        const SpriteGeometry& geometry = section.Icon->Geometry;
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
        const double left = static_cast<double>(static_cast<int>(i) % layout.Columns * layout.CellWidth);
        const double top =
            sectionTop + TitleHeight +
            static_cast<double>(static_cast<int>(i) / layout.Columns) * (layout.CellHeight + LabelHeight);
        cairo_save(cr);
        cairo_rectangle(cr, left + 1, top + 1, layout.CellWidth - 2, layout.CellHeight - 2);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
        cairo_paint(cr);
        // Sprite space is y up, the sheet y down.
        cairo_translate(cr, left - section.View.Left * section.Scale, top + section.View.Top * section.Scale);
        cairo_scale(cr, section.Scale, section.Scale);
        std::vector<SheetLayer> layers = figure.Layers;
        std::stable_sort(layers.begin(), layers.end(),
                         [](const SheetLayer& a, const SheetLayer& b) { return a.Priority < b.Priority; });
        for (const SheetLayer& layer : layers)
        {
            if (!layer.Sprite)
                continue;
            const SpriteGeometry& geometry = layer.Sprite->Geometry;
            const double x = layer.X - geometry.Pivot[0];
            const double y = -(layer.Y + (geometry.Height - geometry.Pivot[1]));
            DrawSprite(cr, cache.Get(*layer.Sprite, layer.ColorOffset), x, y, layer.Opacity);
        }
        cairo_restore(cr);
        if (figure.Icon)
            DrawIcon(cr, cache, *figure.Icon, left, top);
        cairo_save(cr);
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
    if (box.Left > box.Right)
        box = {0, 0, 0, 0};
    return {box.Left - margin, box.Bottom - margin, box.Right + margin, box.Top + margin};
}

RgbaImage OffsetColors(const RgbaImage& image, std::array<int, 3> offset)
{
    RgbaImage tinted = image;
    for (std::size_t i = 0; i + 3 < tinted.Pixels.size(); i += 4)
    {
        for (std::size_t c = 0; c < 3; ++c)
            tinted.Pixels[i + c] =
                static_cast<std::uint8_t>(std::clamp(tinted.Pixels[i + c] + offset[c], 0, 255));
    }
    return tinted;
}

void WriteContactSheet(const std::filesystem::path& path, const std::vector<SheetSection>& sections,
                       int maxWidth)
{
    std::vector<SectionLayout> layouts;
    int width = MinWidth, height = 0;
    for (const SheetSection& section : sections)
    {
        layouts.push_back(Layout(section, maxWidth));
        width = std::max(width, layouts.back().Width());
        height += layouts.back().Height();
    }
    // Opaque: an RGB file is a third smaller than one with an alpha channel nobody needs.
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, std::max(1, height)));
    if (cairo_surface_status(sheet.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("the contact sheet is too large to draw; split it into smaller sections");
    std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(sheet.get()));
    cairo_set_source_rgb(cairo.get(), 0.75, 0.75, 0.75);
    cairo_paint(cairo.get());

    SurfaceCache cache;
    double top = 0;
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        DrawSection(cairo.get(), cache, sections[i], layouts[i], top);
        top += layouts[i].Height();
    }
    cairo_surface_flush(sheet.get());
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write the contact sheet " + path.string());
}
} // namespace contentbuild
