/*
 * Moves images between three forms: raw bytes in m_Raw (rows bottom first), the drawable Surface,
 * and PNG files. Bytes enter the raw copy by loading, adopting, reading back a render target or
 * decoding a PNG, and Apply converts them into drawable pixels. Raw() creates the copy on demand,
 * and code that changes its allocation follows with CountRaw so that the process total stays
 * right. Textures backed by a kept PNG have no raw copy and instead hand over a function that
 * decodes the file again.
 */
#include "platform/render/Texture2D.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/render/Bc1.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

namespace platform
{
namespace
{
// Sum of m_RawCounted over the live textures. Relaxed order is enough because no other data is
// published through this number.
std::atomic<size_t> g_CpuCopyBytes{0};
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool /*mipChain*/)
    : Texture(width, height), m_Format(format)
{
    PD_ASSERT(IsKnownTextureFormat(static_cast<int32_t>(format)), "Texture2D: use RGB24, RGBA32 or BC1");
}

Texture2D::~Texture2D()
{
    g_CpuCopyBytes.fetch_sub(m_RawCounted, std::memory_order_relaxed);
}

void Texture2D::CountRaw() const
{
    // Counts capacity, not size, since that is what the allocation holds. When it shrinks, say
    // from 100 to 40, the unsigned difference wraps, and adding it wraps the total back to 60
    // less.
    const size_t bytes = m_Raw.capacity();
    g_CpuCopyBytes.fetch_add(bytes - m_RawCounted, std::memory_order_relaxed);
    m_RawCounted = bytes;
}

size_t Texture2D::CpuCopyBytes()
{
    return g_CpuCopyBytes.load(std::memory_order_relaxed);
}

// Const readers reach this too, so a first read may write the mutable members; the one-thread rule
// therefore covers reading as well. A non-readable texture gets m_Raw as it stands, without an
// allocation.
std::vector<uint8_t>& Texture2D::Raw() const
{
    // The CPU copy of a new texture is allocated (zeroed) when first used, so captures that load
    // their own bytes never pay for clearing megabytes first.
    if (m_Readable && !m_RawReady)
    {
        m_Raw.assign(RawDataSize(m_Format, Width(), Height()), 0);
        m_RawReady = true;
        CountRaw();
    }
    return m_Raw;
}

bool Texture2D::CanCreate(int width, int height, int32_t formatCode)
{
    // Takes the format as a plain number so that a code read from a file can be tested before it
    // becomes an enum value. A side of 0 passes.
    return width >= 0 && height >= 0 && width <= MaxSide && height <= MaxSide &&
           IsKnownTextureFormat(formatCode);
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> data)
{
    // BC1 sizes round up to whole blocks: 5 x 3 pixels need 2 x 1 blocks, so 16 bytes.
    const size_t expected = RawDataSize(m_Format, Width(), Height());
    if (!m_Readable || data.size() != expected)
    {
        Log().warn("Texture2D {}x{} format {}: raw data of {} bytes refused ({} expected{})", Width(),
                   Height(), static_cast<int>(m_Format), data.size(), expected,
                   m_Readable ? "" : ", texture not readable");
        return false;
    }
    m_Raw.assign(data.begin(), data.end());
    // Without this flag the next Raw() call would overwrite the loaded bytes with zeros.
    m_RawReady = true;
    CountRaw();
    return true;
}

bool Texture2D::AdoptRawTextureData(std::vector<uint8_t>&& data)
{
    // Only a view is passed on here, so a refused vector keeps its bytes with the caller.
    if (!m_Readable || data.size() != RawDataSize(m_Format, Width(), Height()))
        return LoadRawTextureData(std::span<const uint8_t>(data)); // refuses and logs
    m_Raw = std::move(data);
    m_RawReady = true;
    CountRaw();
    return true;
}

std::vector<uint8_t> Texture2D::RawAsRgba() const
{
    if (m_Format == TextureFormat::BC1)
        return bc1::Decompress(Raw(), Width(), Height());
    if (m_Format == TextureFormat::RGBA32)
        return Raw();
    std::vector<uint8_t> rgba(static_cast<size_t>(Width()) * Height() * 4);
    // Widens RGB24 pixel by pixel: pixel 2 reads bytes 6 to 8, writes bytes 8 to 10 and puts
    // opaque alpha in byte 11.
    for (size_t i = 0, n = static_cast<size_t>(Width()) * Height(); i < n; ++i)
    {
        std::memcpy(&rgba[i * 4], &Raw()[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable)
{
    if (!m_Readable)
    {
        Log().warn("Texture2D::Apply: the texture is no longer readable; nothing to upload");
        return;
    }
    Surface pixels(Width(), Height());
    if (m_Format == TextureFormat::BC1)
        pixels::RawToSurface(TextureFormat::RGBA32, RawAsRgba().data(), pixels);
    else
        pixels::RawToSurface(m_Format, Raw().data(), pixels);
    SetPixels(std::move(pixels));
    if (makeNoLongerReadable)
    {
        m_Readable = false;
        // Swapped out, not assigned `{}`: that picks the initializer-list assignment, which empties
        // the vector but keeps its whole allocation (a second copy of every loaded texture).
        std::vector<uint8_t>().swap(m_Raw);
        CountRaw();
    }
}

void Texture2D::ReadPixels(const RectInt& source, int destX, int destY)
{
    PD_ASSERT(m_Readable, "Texture2D::ReadPixels: the texture is no longer readable");
    PD_ASSERT(m_Format != TextureFormat::BC1, "Texture2D::ReadPixels: read into an RGB24 or RGBA32 texture");
    const Surface& target = RenderTexture::ActivePixels();
    if (!target)
    {
        Log().warn("Texture2D::ReadPixels: the active render target has no pixels");
        return;
    }
    // Clip the rectangle to the target, then to this texture, moving the destination along.
    int x0 = source.X, y0 = source.Y, x1 = source.X + source.Width, y1 = source.Y + source.Height;
    int dx = destX, dy = destY;
    if (x0 < 0)
    {
        // The destination must move before x0 is reset. With X = -10, Width = 100 and destX = 5,
        // dx becomes 15 and x0 becomes 0, while x1 stays 90.
        dx -= x0;
        x0 = 0;
    }
    if (y0 < 0)
    {
        dy -= y0;
        y0 = 0;
    }
    x1 = std::min(x1, target.Width());
    y1 = std::min(y1, target.Height());
    if (dx < 0)
    {
        // A negative destination skips source columns instead: dx = -3 moves x0 three to the
        // right.
        x0 -= dx;
        dx = 0;
    }
    if (dy < 0)
    {
        y0 -= dy;
        dy = 0;
    }
    // Width() - dx is the room left in this texture. It is zero or negative when the destination
    // lies past the edge, which the empty-rectangle test below catches.
    x1 = std::min(x1, x0 + (Width() - dx));
    y1 = std::min(y1, y0 + (Height() - dy));
    if (x1 - x0 != source.Width || y1 - y0 != source.Height)
        Log().warn("Texture2D::ReadPixels: rectangle ({}, {}, {}, {}) clipped to the target and texture",
                   source.X, source.Y, source.Width, source.Height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const size_t channels = m_Format == TextureFormat::RGB24 ? 3 : 4;
    const size_t stride = static_cast<size_t>(Width()) * channels;
    // The pointer addresses the first destination pixel: in a 4-wide RGB24 texture, dx = 1 and dy
    // = 2 give 2 * 12 + 3 = byte 27. Pixels outside the rectangle keep their values.
    pixels::SurfaceToRaw(target, RectInt{x0, y0, x1 - x0, y1 - y0}, m_Format,
                         Raw().data() + static_cast<size_t>(dy) * stride + static_cast<size_t>(dx) * channels,
                         stride);
}

void Texture2D::Compress(bool highQuality)
{
    PD_ASSERT(m_Readable, "Texture2D::Compress: the texture is no longer readable");
    if (m_Format == TextureFormat::BC1)
        return;
    // The compressor needs the old format to read the bytes, so m_Format changes only afterwards,
    // but before Apply, which picks its conversion by it.
    m_Raw = bc1::Compress(Raw(), m_Format, Width(), Height(), highQuality);
    CountRaw();
    m_Format = TextureFormat::BC1;
    Apply();
}

std::vector<uint8_t> Texture2D::EncodeToPNG(const png::EncodeOptions& options) const
{
    // An empty image has no last row to start from, so it must leave before the pointer arithmetic
    // below.
    if (!m_Readable || Width() == 0 || Height() == 0)
        return {};
    // Raw rows run bottom to top; PNG rows top to bottom: start at the last raw row, step backwards.
    if (m_Format == TextureFormat::RGB24 || m_Format == TextureFormat::RGBA32)
    {
        const int channels = m_Format == TextureFormat::RGB24 ? 3 : 4;
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(Width()) * channels;
        // For 2 x 3 RGB24 the stride is 6, so rows are read from bytes 12, 6 and 0.
        return png::Encode(Raw().data() + stride * (Height() - 1), -stride, Width(), Height(), channels,
                           options);
    }
    const std::vector<uint8_t> rgba = RawAsRgba();
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(Width()) * 4;
    return png::Encode(rgba.data() + stride * (Height() - 1), -stride, Width(), Height(), 4, options);
}

bool Texture2D::LoadImage(std::span<const uint8_t> file, bool markNonReadable)
{
    png::Image image;
    // Decoding goes into a local image, so a failure leaves every member untouched.
    if (!png::Decode(file, image))
        return false;
    SetSize(image.Width, image.Height);
    m_Format = TextureFormat::RGBA32;
    // A texture whose CPU copy was released becomes readable again here; Apply below would
    // otherwise refuse to upload.
    m_Readable = true;
    m_Raw.resize(image.Rgba.size());
    m_RawReady = true;
    CountRaw();
    const size_t stride = static_cast<size_t>(image.Width) * 4;
    // Flips the rows to bottom first: of three, PNG row 0 lands in raw row 2.
    for (int y = 0; y < image.Height; ++y)
        std::memcpy(&m_Raw[static_cast<size_t>(image.Height - 1 - y) * stride], &image.Rgba[y * stride],
                    stride);
    Apply(false, markNonReadable);
    return true;
}

namespace
{
// Makes the drawable pixels of a kept PNG (rows flipped to the texture's bottom-first order and back
// again: the same pixels the first upload made).
std::function<Surface()> DecodeKeptPng(std::vector<uint8_t> file, int width, int height)
{
    // The bytes are shared, so copies of this function do not duplicate the PNG, and a background
    // job holding one can finish after the texture is gone.
    return [png = std::make_shared<const std::vector<uint8_t>>(std::move(file)), width, height]
    {
        Surface pixels(width, height);
        png::Image image;
        // Its header was checked when it was loaded; a failure now means broken bytes past the
        // header, or memory that ran out (transparent then).
        if (!png::Decode(*png, image) || image.Width != width || image.Height != height)
        {
            Log().error("Texture2D: the kept {}x{} PNG does not decode", width, height);
            return pixels;
        }
        const size_t stride = size_t(width) * 4;
        // Swaps rows in place from both ends: height 5 swaps 0 with 4 and 1 with 3, and row 2
        // stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(image.Rgba.begin() + std::ptrdiff_t(size_t(top) * stride),
                             image.Rgba.begin() + std::ptrdiff_t(size_t(top + 1) * stride),
                             image.Rgba.begin() + std::ptrdiff_t(size_t(bottom) * stride));
        pixels::RawToSurface(TextureFormat::RGBA32, image.Rgba.data(), pixels);
        return pixels;
    };
}
} // namespace

void Texture2D::KeepAsPng(std::vector<uint8_t> file)
{
    PD_ASSERT(!m_Readable && m_Format == TextureFormat::RGBA32 && Pixels(),
              "Texture2D::KeepAsPng: upload the decoded PNG with Apply(false, true) first");
    file.shrink_to_fit();
    // Must be read before the call below, which moves the vector away.
    const size_t kept = file.capacity();
    MakeEvictable(DecodeKeptPng(std::move(file), Width(), Height()), kept);
}

std::shared_ptr<Texture2D> Texture2D::FromPngWhenDrawn(std::vector<uint8_t> file, int width, int height)
{
    auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32);
    // Set before the texture is handed out, so Raw() never allocates a CPU copy for it.
    texture->m_Readable = false;
    file.shrink_to_fit();
    const size_t kept = file.capacity();
    texture->MakeEvictable(DecodeKeptPng(std::move(file), width, height), kept);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::FromSurface(const Surface& surface)
{
    auto texture = std::make_shared<Texture2D>(surface.Width(), surface.Height(), TextureFormat::RGBA32);
    pixels::SurfaceToRaw(surface, RectInt{0, 0, surface.Width(), surface.Height()}, TextureFormat::RGBA32,
                         texture->Raw().data(), static_cast<size_t>(surface.Width()) * 4);
    // The drawable pixels are made from the raw copy just filled, and the texture stays readable,
    // so it holds both.
    texture->Apply();
    return texture;
}

std::array<uint8_t, 4> Texture2D::GetPixel(int x, int y) const
{
    PD_ASSERT(m_Readable, "Texture2D::GetPixel: the texture is no longer readable");
    PD_ASSERT(x >= 0 && y >= 0 && x < Width() && y < Height(), "Texture2D::GetPixel: the pixel is outside");
    // Alpha starts at 255 because RGB24 copies only three bytes over it.
    std::array<uint8_t, 4> out{0, 0, 0, 255};
    if (m_Format == TextureFormat::BC1)
    {
        // Decode only the pixel's block.
        const size_t block = static_cast<size_t>(y / 4) * ((Width() + 3) / 4) + static_cast<size_t>(x / 4);
        // In a 10-wide texture, pixel (5, 6) is in block 1 * 3 + 1 = 4, bytes 32 to 39. Within the
        // decoded block it is pixel 2 * 4 + 1 = 9, starting at byte 36.
        const std::vector<uint8_t> rgba = bc1::Decompress(std::span(Raw()).subspan(block * 8, 8), 4, 4);
        std::memcpy(out.data(), &rgba[static_cast<size_t>((y % 4) * 4 + x % 4) * 4], 4);
        return out;
    }
    const size_t channels = m_Format == TextureFormat::RGB24 ? 3 : 4;
    std::memcpy(out.data(), &Raw()[(static_cast<size_t>(y) * Width() + x) * channels], channels);
    return out;
}
} // namespace platform
