#pragma once
// Reading a render texture's pixels back without stalling the frame. The pixels are taken at the
// moment the request is executed (later drawing into the texture does not change them: the texture
// copies itself before it is drawn into while a snapshot is held) and handed to the callback on the
// frame thread at the start of the next frame.
//
// Result data: straight RGBA, 4 bytes per pixel (or R, G, B when RGB24 is asked for), rows from the
// BOTTOM of the image to the top, no padding: width x height x 4 (or 3) bytes. The bytes are made
// from the snapshot when first asked for, in bands on the renderer's workers; a caller that only
// draws from Pixels() (a share downscale) never pays for them.
// Request and the results are frame thread only (a result converts its bytes on first use,
// unlocked); InFlight may be read from any thread.

#include "platform/render/RenderTexture.h"
#include "platform/render/Surface.h"
#include "platform/render/TextureFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform
{
class PixelReadback
{
public:
    class Result
    {
    public:
        bool HasError() const { return m_Error; }
        bool Done() const { return true; }
        int Width() const { return m_Width; }
        TextureFormat Format() const { return m_Format; }
        int Height() const { return m_Height; }
        std::span<const uint8_t> GetData() const;
        // Moves the bytes out (GetData is empty afterwards): a capture adopts them without a copy.
        std::vector<uint8_t> TakeData();
        // The pixels as they were when the readback was requested (premultiplied, rows top first);
        // empty on error. Drawing from them (a blit) needs no conversion.
        const Surface& Pixels() const { return m_Snapshot; }

    private:
        friend class PixelReadback;
        void Convert() const;

        bool m_Error = false;
        mutable bool m_Converted = false;
        int m_Width = 0;
        int m_Height = 0;
        TextureFormat m_Format = TextureFormat::RGBA32;
        Surface m_Snapshot;
        mutable std::vector<uint8_t> m_Data; // made on first use, frame thread
    };
    using Callback = std::function<void(Result&)>;

    // Starts a readback of the whole texture. A texture that was never drawn or created completes
    // with HasError() true, in the next frame like any other.
    // RGB24 drops alpha in the conversion, saving the caller a pass over a big capture.
    static void Request(const std::shared_ptr<RenderTexture>& texture, Callback callback,
                        TextureFormat format = TextureFormat::RGBA32);

    // Readbacks started and not yet delivered.
    static int InFlight();
};
} // namespace platform
