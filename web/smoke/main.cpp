// The browser build's smoke program: the app's own PNG codec and surfaces, compiled for wasm, with
// libpng, cairo and SDL built from Debian's sources, drawing into a canvas. A figure is encoded to
// PNG and decoded again, turned into a premultiplied surface and drawn twice with cairo (upright,
// and rotated and half-transparent) over a frame, then shown through SDL. The page reports the
// outcome on the console for the test driver: "smoke: ok ..." or "smoke: FAILED ...".

#include "platform/render/PngCodec.h"
#include "platform/render/Surface.h"

#include <SDL.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr int CanvasWidth = 360;
constexpr int CanvasHeight = 240;

// A round, shaded figure with a clear surrounding, as straight RGBA rows from the top.
std::vector<uint8_t> MakeFigure(int size)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const double d = std::hypot(x - c, y - c) / c;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            const bool stripe = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = stripe ? 230 : 250;
            p[1] = static_cast<uint8_t>(80 + 120 * y / size);
            p[2] = stripe ? 120 : 170;
            p[3] = d >= 1.0 ? 0 : static_cast<uint8_t>(255 * std::min(1.0, (1.0 - d) * 8));
        }
    }
    return rgba;
}

bool Fail(const char* what)
{
    std::printf("smoke: FAILED %s\n", what);
    return false;
}

bool DrawScene(platform::Surface& frame)
{
    const int size = 96;
    const std::vector<uint8_t> figure = MakeFigure(size);
    const std::vector<uint8_t> file = platform::png::Encode(figure.data(), size * 4, size, size, 4);
    if (file.empty())
        return Fail("png encode");
    platform::png::Image decoded;
    if (!platform::png::Decode(file, decoded) || decoded.Width != size || decoded.Height != size)
        return Fail("png decode");
    if (decoded.Rgba != figure)
        return Fail("png round trip changed pixels");

    platform::Surface sprite(size, size);
    for (int y = 0; y < size; ++y)
    {
        uint32_t* row = sprite.Row(y);
        const uint8_t* in = &decoded.Rgba[static_cast<size_t>(y) * size * 4];
        for (int x = 0; x < size; ++x, in += 4)
            row[x] = platform::PremultipliedPixel(in[0], in[1], in[2], in[3]);
    }
    sprite.MarkDirty();

    frame.Fill(40, 44, 70, 255);
    cairo_t* cr = cairo_create(frame.Get());
    // A rounded panel in the UI's manner, then the figure upright and turned.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 330, 30, 20, -M_PI / 2, 0);
    cairo_arc(cr, 330, 210, 20, 0, M_PI / 2);
    cairo_arc(cr, 30, 210, 20, M_PI / 2, M_PI);
    cairo_arc(cr, 30, 30, 20, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.32, 0.36, 0.55);
    cairo_fill(cr);

    cairo_save(cr);
    cairo_translate(cr, 40, 70);
    cairo_set_source_surface(cr, sprite.Get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);

    cairo_save(cr);
    cairo_translate(cr, 250, 120);
    cairo_rotate(cr, 0.5);
    cairo_scale(cr, 1.4, 1.4);
    cairo_translate(cr, -size / 2.0, -size / 2.0);
    cairo_set_source_surface(cr, sprite.Get(), 0, 0);
    cairo_paint_with_alpha(cr, 0.75);
    cairo_restore(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(frame.Get());
    if (status != CAIRO_STATUS_SUCCESS)
        return Fail("cairo drawing");

    // The figure's centre must now hold its opaque colour over the background.
    const uint32_t centre = frame.Row(70 + size / 2)[40 + size / 2];
    if ((centre >> 24) != 255 || ((centre >> 16) & 0xff) < 200)
        return Fail("sprite not drawn");
    std::printf("smoke: ok png %zu bytes, %dx%d decoded, centre pixel %08x\n", file.size(), decoded.Width,
                decoded.Height, static_cast<unsigned>(centre));
    return true;
}
} // namespace

int main()
{
    platform::Surface frame(CanvasWidth, CanvasHeight);
    const bool drawn = DrawScene(frame);

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::printf("smoke: FAILED SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("smoke", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          CanvasWidth, CanvasHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STREAMING, CanvasWidth, CanvasHeight)
                               : nullptr;
    if (!texture)
    {
        std::printf("smoke: FAILED SDL window: %s\n", SDL_GetError());
        return 1;
    }
    // cairo's ARGB32 is one native-endian word per pixel, alpha on top: SDL's ARGB8888 exactly.
    SDL_UpdateTexture(texture, nullptr, frame.Data(), frame.Stride());
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::printf("smoke: presented %s\n", drawn ? "frame" : "failure");
    return drawn ? 0 : 1;
}
