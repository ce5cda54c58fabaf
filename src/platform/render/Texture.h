#pragma once
// What sprites, raw images and blits draw from: a size and the drawable pixels. Texture2D holds an
// image from bytes or files; RenderTexture is a target that cameras and blits draw into.
//
// Textures are shared through std::shared_ptr and are used on the frame thread; a texture may be
// built and uploaded on a worker thread before it is handed over.

#include "platform/render/Surface.h"

#include <cstdint>

namespace platform
{
class Texture
{
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Unique for the life of the process; caches key on it.
    uint64_t Id() const { return m_Id; }
    // Advances whenever the drawable pixels change, so caches and the unchanged-frame check notice.
    uint64_t Version() const { return m_Version; }

    // The drawable pixels (premultiplied ARGB32, rows top first), or empty before the first upload /
    // creation on the device.
    const Surface& Pixels() const { return m_Pixels; }

protected:
    Texture(int width, int height);
    void SetPixels(Surface pixels);
    void Touch() { ++m_Version; }
    void SetSize(int width, int height);

private:
    int m_Width;
    int m_Height;
    uint64_t m_Id;
    uint64_t m_Version = 1;
    Surface m_Pixels;
};
} // namespace platform
