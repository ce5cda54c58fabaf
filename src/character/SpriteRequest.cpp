/*
 * A stateless request that is finished from the start, so a polling caller never waits on it and
 * gets a null sprite.
 */
#include "character/SpriteRequest.h"

namespace
{
class FailedSpriteRequest final : public SpriteRequest
{
public:
    bool IsDone() const override { return true; }
    void WaitForCompletion() override {}
    std::shared_ptr<platform::Sprite> Result() const override { return nullptr; }
};
} // namespace

std::unique_ptr<SpriteRequest> SpriteRequest::Failed()
{
    return std::make_unique<FailedSpriteRequest>();
}
