#pragma once
// Drawing operations outside cameras.
// Frame thread only.

#include <memory>

namespace platform
{
class CommandBuffer;
class RenderTexture;
class Texture;

class Graphics
{
public:
    // Scales the whole source onto the whole destination with bilinear filtering (replacing its
    // pixels, alpha included). The active render target is not changed. A source without pixels
    // clears the destination.
    static void Blit(const Texture& source, RenderTexture& destination);
    static void ExecuteCommandBuffer(const CommandBuffer& commands);
};
} // namespace platform
