#pragma once
// What a Character needs from the application that puts it on stage: the configuration, sprite
// loading, the shared re-sort request, the text-bubble pool and the view size. The application
// component implements it and registers itself while it exists; characters look it up at the
// moment they need it, so a character without a stage (a test, a benchmark) simply draws nothing
// it cannot resolve.

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct AppDataSet;
class SpriteRequest;
class TextAttachment;

class CharacterStage
{
public:
    virtual ~CharacterStage() = default;

    // The registered stage, or null.
    static CharacterStage* Current();
    // Registers `stage` (null unregisters). Only the stage itself calls this.
    static void SetCurrent(CharacterStage* stage);

    // The configuration; null until it has loaded.
    virtual const AppDataSet* AppData() const = 0;
    // Starts loading the sprite under an address key. Never null: a load that cannot start is a
    // finished request without a sprite.
    virtual std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) = 0;
    // Asks for the draw-order pass over every character after this frame's updates.
    virtual void SortCharacters() = 0;
    // Hands out a pooled, inactive text bubble without a parent, its override text cleared.
    virtual TextAttachment* CreateTextAttachment() = 0;
    // Takes a bubble back into the pool; a bubble that is not from the pool is ignored.
    virtual void ReleaseTextAttachment(TextAttachment* attachment) = 0;
    // The size of the top view, (0, 0) until the layout has reported it.
    virtual glm::vec2 TopViewSize() const = 0;
    // The text a bubble without text shows, as currently delivered.
    virtual std::string TextPlaceholderText() const = 0;
};

// Registers a stage for the lifetime of this object (tests, tools).
class ScopedCharacterStage
{
public:
    explicit ScopedCharacterStage(CharacterStage& stage) : m_Previous(CharacterStage::Current())
    {
        CharacterStage::SetCurrent(&stage);
    }
    ~ScopedCharacterStage() { CharacterStage::SetCurrent(m_Previous); }
    ScopedCharacterStage(const ScopedCharacterStage&) = delete;
    ScopedCharacterStage& operator=(const ScopedCharacterStage&) = delete;

private:
    CharacterStage* m_Previous;
};
