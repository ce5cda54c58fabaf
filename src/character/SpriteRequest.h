#pragma once
// One outstanding sprite load, as a character polls it. Destroying the request releases it with
// whatever loaded it, so a character that drops a request (replaced decoration, reload, its own
// destruction) gives the sprite back exactly once.

#include <memory>

namespace platform
{
class Sprite;
}

class SpriteRequest
{
public:
    virtual ~SpriteRequest() = default;
    // The load has finished, successfully or not.
    virtual bool IsDone() const = 0;
    // Blocks the frame thread until the load has finished.
    virtual void WaitForCompletion() = 0;
    // The sprite of a finished, successful load; null while loading or after a failure.
    virtual std::shared_ptr<platform::Sprite> Result() const = 0;

    // A load that could not start: finished, without a sprite.
    static std::unique_ptr<SpriteRequest> Failed();
};
