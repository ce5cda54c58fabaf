/*
 * Turns a sprite description into trimmed straight-alpha pixels, their geometry and an encoded
 * PNG. BakeSprite runs the steps in order: it decodes or rasterises the source to a canvas, finds
 * the visible box, converts pivot and border to canvas pixels, has TrimGeometry shift them to the
 * crop, then copies the cropped rows and encodes them. Pixel rows run top-down, while pivots are
 * measured from the bottom. The functions share no state, and failures leave as std::runtime_error
 * without naming the file.
 */
#include "SpriteBaker.h"

#include "platform/render/PngCodec.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <librsvg/rsvg.h>
#include <memory>
#include <stdexcept>

namespace contentbuild
{
namespace
{
// Larger canvases are a unit mistake (an SVG in millimetres at a large scale), not art.
constexpr int MaxCanvasPixels = 8192;

// This and the two deleters below let unique_ptr release the C objects on every path, including
// the throws in the middle of rasterising.
struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct CairoSurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy
{
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// Takes ownership: the text is copied before the error is freed, so the caller must not touch the
// pointer afterwards. A null error gives a general text.
std::string TakeMessage(GError* error)
{
    std::string message = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return message;
}

} // namespace

// The box is half-open: a single visible pixel at (3, 5) gives X 3..4 and Y 5..6, so X1 - X0 is
// the width. Any alpha above 0 counts as visible, however faint.
std::optional<PixelBox> VisibleBounds(const RgbaImage& image)
{
    // Starts inside out, so the first visible pixel sets all four sides. If none is found, X1
    // stays 0 and the test at the end recognises the empty picture.
    PixelBox box{image.Width, image.Height, 0, 0};
    for (int y = 0; y < image.Height; ++y)
    {
        const std::uint8_t* row = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width * 4;
        for (int x = 0; x < image.Width; ++x)
        {
            if (row[x * 4 + 3] != 0)
            {
                box.X0 = std::min(box.X0, x);
                box.X1 = std::max(box.X1, x + 1);
                box.Y0 = std::min(box.Y0, y);
                box.Y1 = std::max(box.Y1, y + 1);
            }
        }
    }
    if (box.X1 <= box.X0)
        return std::nullopt;
    return box;
}

// Re-expresses pivot and border relative to the crop. The pivot is a fraction of the cropped
// sprite when pivotInSprite is set, otherwise canvas pixels from the bottom left; the border runs
// left, bottom, right, top. For a 100 x 80 canvas cropped to X 10..90 and Y 5..60, the cuts are
// left 10, top 5, right 10 and bottom 20, so a pivot of (50, 40) becomes (40, 20).
SpriteGeometry TrimGeometry(int width, int height, PixelBox crop, std::array<double, 2> pivot,
                            bool pivotInSprite, std::array<double, 4> border)
{
    SpriteGeometry geometry;
    geometry.Crop = crop;
    geometry.Width = crop.X1 - crop.X0;
    geometry.Height = crop.Y1 - crop.Y0;
    // Distances the crop cut from each side; top-down rows, so the bottom cut is height - Y1.
    const double cutLeft = crop.X0, cutTop = crop.Y0;
    const double cutRight = width - crop.X1, cutBottom = height - crop.Y1;
    if (pivotInSprite)
        geometry.Pivot = {pivot[0] * geometry.Width, pivot[1] * geometry.Height};
    else
        geometry.Pivot = {pivot[0] - cutLeft, pivot[1] - cutBottom};
    // An inset that the crop removed entirely becomes 0 instead of negative: 12 with a cut of 10
    // leaves 2, and 5 leaves 0. The pivot is not clamped and may lie outside the sprite.
    geometry.Border = {std::max(0.0, border[0] - cutLeft), std::max(0.0, border[1] - cutBottom),
                       std::max(0.0, border[2] - cutRight), std::max(0.0, border[3] - cutTop)};
    return geometry;
}

RgbaImage RasteriseSvg(const std::filesystem::path& svg, double scale)
{
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(svg.c_str(), &error));
    if (!handle)
        throw std::runtime_error("cannot read SVG: " + TakeMessage(error));
    // Must come before the size query, which uses it to convert physical units: at 96 dpi, 25.4 mm
    // are 96 pixels.
    rsvg_handle_set_dpi(handle.get(), 96);
    gdouble svgWidth = 0, svgHeight = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svgWidth, &svgHeight))
        throw std::runtime_error("the SVG declares no width and height (its canvas size)");
    // Rounded to whole pixels, so 33.3 at scale 2 becomes 67. The range check precedes the casts
    // to int and the allocation.
    const long width = std::lround(svgWidth * scale), height = std::lround(svgHeight * scale);
    if (width < 1 || height < 1 || width > MaxCanvasPixels || height > MaxCanvasPixels)
        throw std::runtime_error(fmt::format("canvas of {} x {} pixels at scale {} is outside 1..{}", width,
                                             height, scale, MaxCanvasPixels));

    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot allocate the canvas");
    {
        std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(surface.get()));
        // The scaling happens here: the document is fitted to the rounded pixel size, so the
        // context needs no transform of its own.
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error))
            throw std::runtime_error("cannot render SVG: " + TakeMessage(error));
    }
    // Cairo requires a flush before its pixel memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface.get());

    // Cairo keeps premultiplied native-endian ARGB words; sprites are stored straight RGBA.
    RgbaImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows may be padded, so the source advances by the stride while the output is packed at four
    // bytes per pixel.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.Height; ++y)
    {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width * 4;
        for (int x = 0; x < image.Width; ++x)
        {
            const std::uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            // Undoes the premultiplication. Alpha 0 would divide by zero and has no colour to
            // recover, and at 255 the values are already straight. Adding a / 2 rounds to nearest:
            // red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            if (a != 0 && a != 255)
            {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            out[x * 4 + 0] = static_cast<std::uint8_t>(r);
            out[x * 4 + 1] = static_cast<std::uint8_t>(g);
            out[x * 4 + 2] = static_cast<std::uint8_t>(b);
            out[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

RgbaImage ReadPng(const std::filesystem::path& png)
{
    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without end-of-file and stops here.
    // An empty file passes and is refused below, before decoding.
    if (!in && !in.eof())
        throw std::runtime_error("cannot read the PNG");
    platform::png::Image decoded;
    if (bytes.empty() || !platform::png::Decode(bytes, decoded))
        throw std::runtime_error("not a readable PNG");
    return {decoded.Width, decoded.Height, std::move(decoded.Rgba)};
}

BakedSprite BakeSprite(const SpriteDescription& description)
{
    // The extension is compared exactly, and anything other than ".png" is read as SVG. Scale
    // resizes only the SVG canvas; a PNG keeps its own size.
    const RgbaImage canvas = description.Source.extension() == ".png"
                                 ? ReadPng(description.Source)
                                 : RasteriseSvg(description.Source, description.Scale);
    PixelBox crop{0, 0, canvas.Width, canvas.Height};
    if (description.Trim)
    {
        std::optional<PixelBox> visible = VisibleBounds(canvas);
        // A fully transparent picture is refused only when trimming, because there is no box to
        // crop to.
        if (!visible)
            throw std::runtime_error("the picture has no visible pixels");
        crop = *visible;
    }
    std::array<double, 2> pivot = description.Pivot;
    // Converts fractions of the whole canvas to pixels: (0.5, 0) on 200 x 100 becomes (100, 0).
    // With PivotInSprite the fraction is passed on unchanged, since TrimGeometry multiplies it by
    // the cropped size.
    if (!description.PivotInSprite)
        pivot = {pivot[0] * canvas.Width, pivot[1] * canvas.Height};
    std::array<double, 4> border = description.Border;
    for (double& inset : border)
        inset *= description.Scale;

    BakedSprite sprite;
    sprite.Geometry =
        TrimGeometry(canvas.Width, canvas.Height, crop, pivot, description.PivotInSprite, border);
    // Tested after trimming, so a canvas over the limit is accepted when its visible part fits.
    if (sprite.Geometry.Width > MaxSpriteSide || sprite.Geometry.Height > MaxSpriteSide)
        throw std::runtime_error(
            fmt::format("the sprite is {} x {} pixels after trimming; the app draws none "
                        "larger than {} pixels on a side (lower Scale or the SVG size)",
                        sprite.Geometry.Width, sprite.Geometry.Height, MaxSpriteSide));
    sprite.Image.Width = sprite.Geometry.Width;
    sprite.Image.Height = sprite.Geometry.Height;
    const std::size_t rowBytes = static_cast<std::size_t>(sprite.Image.Width) * 4;
    sprite.Image.Pixels.resize(rowBytes * sprite.Image.Height);
    for (int y = 0; y < sprite.Image.Height; ++y)
    {
        // Skips the cropped rows above and the pixels to the left: with a canvas 100 wide and a
        // crop starting at (10, 5), the first row begins at byte (5 * 100 + 10) * 4 = 2040.
        const std::uint8_t* from =
            canvas.Pixels.data() + (static_cast<std::size_t>(crop.Y0 + y) * canvas.Width + crop.X0) * 4;
        std::copy(from, from + rowBytes, sprite.Image.Pixels.data() + rowBytes * y);
    }
    sprite.Png = EncodePng(sprite.Image);
    return sprite;
}

// Expects packed RGBA rows, as the stride passed on is exactly Width * 4. The encoder signals
// failure by an empty result, which becomes an exception here.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image)
{
    // Sprites are encoded once, at content-build time: the smallest files are worth the time.
    platform::png::EncodeOptions options;
    options.Level = 9;
    options.RowFilter = platform::png::EncodeOptions::Filter::Adaptive;
    std::vector<std::uint8_t> out =
        platform::png::Encode(image.Pixels.data(), static_cast<std::ptrdiff_t>(image.Width) * 4, image.Width,
                              image.Height, 4, options);
    if (out.empty())
        throw std::runtime_error("cannot encode PNG");
    return out;
}
} // namespace contentbuild
