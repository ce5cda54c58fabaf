#pragma once
// An image texture. It keeps a CPU copy of its raw data (see TextureFormat.h for the layout: straight
// colour, rows bottom first) while it is readable, and drawable pixels that Apply uploads from it.
//
//   auto texture = std::make_shared<Texture2D>(256, 512, TextureFormat::RGB24);
//   texture->LoadRawTextureData(bytes);   // false when the byte count does not fit size and format
//   texture->Apply();                     // now sprites and raw images can draw it
//
// Mipmaps are not used by this renderer (minification goes through pre-scaled sprite copies); the
// mipChain flags are accepted and ignored.
// Threads as for every Texture: one thread builds and fills it (a decode worker may, before handing
// it over), and from then on the frame thread uses it; CpuCopyBytes may be read from any thread.

#include "platform/render/PngCodec.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureFormat.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace platform
{
class Texture2D final : public Texture
{
public:
    // Sizes run from 0 to MaxSide; other sizes and formats are misuse (assert). Readers of outside
    // bytes (thumbnail headers) check with CanCreate first.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    ~Texture2D() override;
    static constexpr int MaxSide = 16384;
    static bool CanCreate(int width, int height, int32_t formatCode);

    TextureFormat Format() const { return m_Format; }
    // The CPU copy exists (it is dropped by Apply(..., makeNoLongerReadable = true)).
    bool IsReadable() const { return m_Readable; }

    // Replaces the CPU copy. False, with the texture unchanged, when the texture is not readable or the
    // byte count is not RawDataSize(Format(), Width(), Height()).
    bool LoadRawTextureData(std::span<const uint8_t> data);
    // The same, taking the bytes over instead of copying them (big captures).
    bool AdoptRawTextureData(std::vector<uint8_t>&& data);
    // The CPU copy (empty when not readable).
    std::span<const uint8_t> GetRawTextureData() const { return m_Readable ? Raw() : m_Raw; }

    // Uploads the CPU copy to the drawable pixels; optionally releases the CPU copy afterwards.
    void Apply(bool updateMipmaps = false, bool makeNoLongerReadable = false);

    // Copies a rectangle of the active render target (RenderTexture::Active(), or the screen frame when
    // none is active) into the CPU copy at (destX, destY); rectangles count from the bottom-left. Parts
    // outside either image are skipped. Needs a readable RGB24 or RGBA32 texture; call Apply to draw it.
    void ReadPixels(const RectInt& source, int destX, int destY);

    // Compresses the CPU copy to BC1 and uploads it; the format becomes BC1. Alpha is dropped.
    void Compress(bool highQuality);

    // The image as a PNG file (RGB for RGB24, RGBA otherwise); empty when not readable.
    std::vector<uint8_t> EncodeToPNG(const png::EncodeOptions& options = {}) const;
    // Replaces size, format (RGBA32) and pixels from a PNG file and uploads them. False, with the
    // texture unchanged, when the file does not decode.
    bool LoadImage(std::span<const uint8_t> file, bool markNonReadable = false);

    // Keeps `file`, the PNG this non-readable RGBA32 texture was uploaded from (rows flipped, as
    // SpriteDecoder does), instead of needing its decoded pixels all the time: they are let go while
    // undrawn and decoded again when drawn (TextureResidency). A fraction of the memory for art that
    // is loaded but off screen.
    void KeepAsPng(std::vector<uint8_t> file);
    // A non-readable RGBA32 texture of a PNG of this size (its header read, its pixels not): they
    // are decoded when first drawn, and let go and decoded again as KeepAsPng's are.
    static std::shared_ptr<Texture2D> FromPngWhenDrawn(std::vector<uint8_t> file, int width, int height);

    // A readable RGBA32 texture holding a drawn surface (art generated with cairo, text), uploaded.
    static std::shared_ptr<Texture2D> FromSurface(const Surface& surface);

    // What every live Texture2D holds in CPU copies (any thread; for memory reports and tests).
    static size_t CpuCopyBytes();

    // One pixel of the CPU copy (x, y from the bottom-left) as straight RGBA.
    std::array<uint8_t, 4> GetPixel(int x, int y) const;

private:
    // The CPU copy as RGBA32 whatever the format (decodes BC1).
    std::vector<uint8_t> RawAsRgba() const;

    TextureFormat m_Format;
    bool m_Readable = true;
    std::vector<uint8_t>& Raw() const;

    // Brings the process total of CPU copies up to date with m_Raw's allocation.
    void CountRaw() const;

    mutable std::vector<uint8_t> m_Raw;
    mutable bool m_RawReady = false;
    mutable size_t m_RawCounted = 0;
};
} // namespace platform
