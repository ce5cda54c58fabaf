/*
 * Wraps one counted reference to a cairo image surface, so copying a handle adds a reference and
 * destroying it drops one. A default or moved-from handle holds null; its sizes, stride and data
 * then read as zero or null, and Clone and Fill return early. Both go to the pixel memory
 * directly, so they flush cairo's pending drawing first and mark what they wrote dirty afterwards.
 */
#include "platform/render/Surface.h"

#include "platform/device/Assert.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform
{
Surface::Surface(int width, int height)
{
    PD_ASSERT(width >= 0 && height >= 0, "Surface: pass a non-negative size");
    m_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    PD_ASSERT(cairo_surface_status(m_Surface) == CAIRO_STATUS_SUCCESS,
              "Surface: cairo could not allocate the surface (size too large?)");
}

Surface::Surface(const Surface& other)
    : m_Surface(other.m_Surface ? cairo_surface_reference(other.m_Surface) : nullptr)
{
}

Surface::Surface(Surface&& other) noexcept : m_Surface(std::exchange(other.m_Surface, nullptr)) {}

// Taking `other` by value means the swap leaves the old surface in the parameter, whose destructor
// releases it; self-assignment needs no check.
Surface& Surface::operator=(Surface other) noexcept
{
    std::swap(m_Surface, other.m_Surface);
    return *this;
}

Surface::~Surface()
{
    if (m_Surface)
        cairo_surface_destroy(m_Surface);
}

int Surface::Width() const
{
    return m_Surface ? cairo_image_surface_get_width(m_Surface) : 0;
}
int Surface::Height() const
{
    return m_Surface ? cairo_image_surface_get_height(m_Surface) : 0;
}
int Surface::Stride() const
{
    return m_Surface ? cairo_image_surface_get_stride(m_Surface) : 0;
}
uint8_t* Surface::Data() const
{
    return m_Surface ? cairo_image_surface_get_data(m_Surface) : nullptr;
}

uint32_t* Surface::Row(int y) const
{
    // Widened to size_t before multiplying, so the offset is not limited to int range.
    return reinterpret_cast<uint32_t*>(Data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()));
}

void Surface::MarkDirty() const
{
    if (m_Surface)
        cairo_surface_mark_dirty(m_Surface);
}

size_t Surface::ByteSize() const
{
    return static_cast<size_t>(Stride()) * static_cast<size_t>(Height());
}

Surface Surface::Clone() const
{
    if (!m_Surface)
        return {};
    cairo_surface_flush(m_Surface);
    Surface copy(Width(), Height());
    for (int y = 0; y < Height(); ++y)
        std::memcpy(copy.Row(y), Row(y), static_cast<size_t>(Width()) * 4);
    copy.MarkDirty();
    return copy;
}

void Surface::Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) const
{
    if (!m_Surface)
        return;
    cairo_surface_flush(m_Surface);
    // Half-transparent red (255, 0, 0, 128) becomes 0x80800000: 255 * 128 + 128 = 32768, and
    // (32768 + 128) >> 8 = 128.
    const uint32_t pixel = PremultipliedPixel(r, g, b, a);
    // Width() asks cairo each time; read it once so the row loop is a plain vectorised fill.
    const int width = Width(), height = Height();
    for (int y = 0; y < height; ++y)
        std::fill_n(Row(y), width, pixel);
    MarkDirty();
}
} // namespace platform
