#pragma once
// Down-scaling of a captured image to the size it is shared at.

#include <memory>

namespace platform
{
class Texture;
class Texture2D;
} // namespace platform

// A new RGBA texture of exactly width x height holding `source` scaled to that size (bilinear).
// The render texture it goes through is borrowed from the pool and returned before this returns.
namespace widgets
{
std::shared_ptr<platform::Texture2D> GetResized(const platform::Texture& source, int width, int height);
} // namespace widgets
