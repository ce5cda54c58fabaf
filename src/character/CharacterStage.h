#pragma once
// What a Character needs from the application that puts it on stage: the configuration, sprite
// loading, the shared re-sort request, the text-bubble pool and the view size. The application
// component implements it and registers itself while it exists; characters look it up at the
// moment they need it. Without a stage (a test, a benchmark) the defaults below answer: no
// configuration, every sprite load fails, no bubbles, a view of (0, 0), so a character simply
// draws nothing it cannot resolve.

#include "platform/device/ServiceRegistry.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct AppDataSet;
class SpriteRequest;
class TextAttachment;

class CharacterStage : public platform::OptionalService<CharacterStage>
{
public:
    virtual ~CharacterStage() = default;

    // The configuration; null until it has loaded.
    virtual const AppDataSet* AppData() const { return nullptr; }
    // Starts loading the sprite under an address key. Never null: a load that cannot start is a
    // finished request without a sprite.
    virtual std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key);
    // Asks for the draw-order pass over every character after this frame's updates.
    virtual void SortCharacters() {}
    // Hands out a pooled, inactive text bubble without a parent, its override text cleared; null
    // when there is no pool.
    virtual TextAttachment* CreateTextAttachment() { return nullptr; }
    // Takes a bubble back into the pool; a bubble that is not from the pool is ignored.
    virtual void ReleaseTextAttachment(TextAttachment*) {}
    // The size of the top view, (0, 0) until the layout has reported it.
    virtual glm::vec2 TopViewSize() const { return glm::vec2(0.0f); }
    // The text a bubble without text shows, as currently delivered.
    virtual std::string TextPlaceholderText() const { return {}; }
};
