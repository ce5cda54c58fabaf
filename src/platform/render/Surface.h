#pragma once
// A shared handle to a cairo image surface: the pixels the renderer draws and draws from.
// Format is always CAIRO_FORMAT_ARGB32: premultiplied alpha, one native-endian uint32 per pixel
// (A in the top byte), rows from the TOP of the image, `Stride()` bytes apart. Copies share the
// same pixels (cairo reference counting); the pixels are freed with the last handle.
// A handle may be copied and released on any thread (cairo counts references atomically); the
// pixels it shares have one writer at a time, and nobody reads them while it writes.

#include <cairo.h>
#include <cstddef>
#include <cstdint>

namespace platform
{
class Surface
{
public:
    Surface() = default;
    // Allocates a transparent surface; a zero size gives a valid empty surface.
    Surface(int width, int height);

    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface other) noexcept;
    ~Surface();

    explicit operator bool() const { return m_Surface != nullptr; }
    cairo_surface_t* Get() const { return m_Surface; }
    int Width() const;
    int Height() const;
    int Stride() const;
    // Row `y` counted from the top. Call MarkDirty after writing pixels through it.
    uint32_t* Row(int y) const;
    uint8_t* Data() const;
    void MarkDirty() const;
    // Pixel memory in bytes.
    size_t ByteSize() const;

    // A deep copy.
    Surface Clone() const;
    // Fills every pixel with a straight colour (0..255 channels).
    void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) const;

private:
    cairo_surface_t* m_Surface = nullptr;
};

// Premultiplied ARGB32 pixel from straight 8-bit channels.
inline uint32_t PremultipliedPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    auto mul = [a](uint32_t c)
    {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}
} // namespace platform
