#pragma once
// The stage of the main scene: the characters on it, back to front, a pool of hidden ones, the
// selected one with its frame, and the draw-order pass that renumbers every character's layers
// with one counter after the frame's updates. It is what characters reach as their
// CharacterStage; it keeps the text-bubble pool and the top view's size for them.
//
// Characters are root objects of the main scene and never destroyed while it runs; the stage and
// the pool are the only places they live. Building a character's objects and layers is the
// expensive part, so a removed one is deactivated and kept for the next.

#include "app/TextBubblePool.h"
#include "character/Character.h"
#include "character/CharacterStage.h"
#include "character/TopViewInfo.h"
#include "core/PreloadedData.h"
#include "data/PhotoData.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/scene/Ref.h"

#include <vector>

class AppStage final : public CharacterStage
{
public:
    // Configuration set in the scene.
    StringTableEntryRef TextPlaceholder;                  // text of a bubble without text
    platform::Ref<platform::SpriteDrawer> SelectionFrame; // nine-slice, pivot top-left
    float SelectionFramePadding = 0.0f;                   // in the character's local units

    // The configuration the characters read; null until it has loaded (or when it could not).
    void SetAppData(const AppDataSet* data) { m_AppData = data; }
    // The layout reports the top view's size here.
    TopViewInfo& GetTopViewInfo() { return m_TopViewInfo; }
    TextBubblePool& Bubbles() { return m_Bubbles; }
    const TextBubblePool& Bubbles() const { return m_Bubbles; }

    // Roster.
    const std::vector<Character*>& Characters() const { return m_ActiveCharacters; }
    size_t PooledCharacterCount() const { return m_InactiveCharacters.size(); }
    Character& AddCharacter(const CharacterData& data, bool sync);
    void RemoveCharacter(Character* character);
    void ClearCharacters();
    void SelectCharacter(Character* character);
    Character* SelectedCharacter() const { return m_SelectedCharacter; }
    bool MoveCharacter(Character* character, int offset);
    bool IsCharacterLoading() const;
    void CopyPhotoData(PhotoData& dest) const;
    void LoadPhotoData(const PhotoData& photo, bool sync);

    // After every update: the frame follows the selected character, then the draw order pass runs
    // when one was asked for.
    void LateUpdate();

    // CharacterStage.
    const AppDataSet* AppData() const override { return m_AppData; }
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override;
    void SortCharacters() override { m_SortCharacters = true; }
    TextAttachment* CreateTextAttachment() override { return m_Bubbles.Create(); }
    void ReleaseTextAttachment(TextAttachment* attachment) override { m_Bubbles.Release(attachment); }
    glm::vec2 TopViewSize() const override { return m_TopViewInfo.TopViewSize(); }
    std::string TextPlaceholderText() const override;

private:
    void PlaceSelectionFrame();
    void SortPass();

    const AppDataSet* m_AppData = nullptr;
    std::vector<Character*> m_ActiveCharacters;
    std::vector<Character*> m_InactiveCharacters;
    bool m_SortCharacters = false;
    Character* m_SelectedCharacter = nullptr;
    TopViewInfo m_TopViewInfo;
    TextBubblePool m_Bubbles;
};
