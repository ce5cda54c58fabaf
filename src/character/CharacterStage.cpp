/*
 * Default sprite load without a stage: whatever the key, the request is already finished and
 * spriteless.
 */
#include "character/CharacterStage.h"

#include "character/SpriteRequest.h"

std::unique_ptr<SpriteRequest> CharacterStage::LoadSprite(const std::string&)
{
    return SpriteRequest::Failed();
}
