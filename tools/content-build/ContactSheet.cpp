#include "ContactSheet.h"

#include <algorithm>
#include <cairo.h>
#include <memory>
#include <stdexcept>

namespace contentbuild
{
namespace
{
constexpr int CellWidth = 256, CellHeight = 512, LabelHeight = 20, Columns = 6;
constexpr double CellScale = 0.5;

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
} // namespace

void WriteContactSheet(const std::filesystem::path& path, const std::vector<SheetFigure>& figures)
{
    const int count = std::max<int>(1, static_cast<int>(figures.size()));
    const int columns = std::min(Columns, count), rows = (count + Columns - 1) / Columns;
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * CellWidth,
                                             rows * (CellHeight + LabelHeight)));
    std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(sheet.get()));
    cairo_set_source_rgb(cairo.get(), 0.75, 0.75, 0.75);
    cairo_paint(cairo.get());

    for (std::size_t i = 0; i < figures.size(); ++i)
    {
        const double left = static_cast<double>(i % Columns) * CellWidth;
        const double top = static_cast<double>(i / Columns) * (CellHeight + LabelHeight);
        cairo_t* cr = cairo.get();
        cairo_save(cr);
        cairo_rectangle(cr, left, top, CellWidth, CellHeight);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_paint(cr);
        // The character origin sits at the cell centre; sprite space is y up, the sheet y down.
        cairo_translate(cr, left + CellWidth / 2.0, top + CellHeight / 2.0);
        cairo_scale(cr, CellScale, CellScale);
        std::vector<SheetLayer> layers = figures[i].Layers;
        std::stable_sort(layers.begin(), layers.end(),
                         [](const SheetLayer& a, const SheetLayer& b) { return a.Priority < b.Priority; });
        for (const SheetLayer& layer : layers)
        {
            const SpriteGeometry& geometry = layer.Sprite->Geometry;
            const Surface sprite = ToSurface(layer.Sprite->Image);
            const double x = layer.X - geometry.Pivot[0];
            const double y = -(layer.Y + (geometry.Height - geometry.Pivot[1]));
            cairo_set_source_surface(cr, sprite.get(), x, y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
        }
        cairo_restore(cr);

        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, left + 4, top + CellHeight + 14);
        cairo_show_text(cr, figures[i].Label.c_str());
    }
    cairo_surface_flush(sheet.get());
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write the contact sheet " + path.string());
}
} // namespace contentbuild
