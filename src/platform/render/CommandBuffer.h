#pragma once
// A list of rendering commands recorded now and executed together by Graphics::ExecuteCommandBuffer,
// in recording order. Executing does not clear the list.
// Frame thread only: its commands draw into render textures.

#include "platform/render/PixelReadback.h"
#include "platform/render/RenderTexture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Texture;

class CommandBuffer
{
public:
    explicit CommandBuffer(std::string name = {}) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    void Clear() { m_Commands.clear(); }
    size_t Size() const { return m_Commands.size(); }

    void RequestAsyncReadback(std::shared_ptr<RenderTexture> texture, PixelReadback::Callback callback);
    void Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination);
    void SetActiveRenderTarget(std::shared_ptr<RenderTexture> target);

private:
    friend class Graphics;
    std::string m_Name;
    std::vector<std::function<void()>> m_Commands;
};
} // namespace platform
