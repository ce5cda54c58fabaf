/*
 * Supplies the default sprite load, which ignores the key and answers with a failed request.
 */
#include "app/AppContent.h"

#include "character/SpriteRequest.h"

std::unique_ptr<SpriteRequest> AppContent::LoadSprite(const std::string&)
{
    return SpriteRequest::Failed();
}
