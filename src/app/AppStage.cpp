/*
 * Keeps the characters that are on show in draw order, back to front, and recycles removed ones
 * through a hidden pool. Adding moves a character from the pool to the active list and loads it,
 * and removing takes it back. The order of the active list is shared state: it decides the layer
 * numbers and ties a photo's texts to their characters. Changes to that order set a flag, and
 * LateUpdate acts on it after placing the selection frame.
 */
#include "app/AppStage.h"

#include "app/AppContent.h"
#include "app/ComponentExtension.h"
#include "character/Character.h"
#include "character/SpriteRequest.h"
#include "data/CharacterData.h"
#include "platform/device/Assert.h"
#include "platform/text/LocalizationService.h"

#include <algorithm>

std::unique_ptr<SpriteRequest> AppStage::LoadSprite(const std::string& key)
{
    return AppContent::Current().LoadSprite(key);
}

std::string AppStage::TextPlaceholderText() const
{
    return platform::LocalizationService::Current().GetString(TextPlaceholder.Table, TextPlaceholder.Entry);
}

// After three characters are removed from a stage of three, the pool holds 3 against 0 active, so
// the next two adds reuse (3 > 0, then 2 > 1) and the third creates, because 1 is not above 2. A
// created character is pushed last and popped at once, so it is the one handed out.
Character& AppStage::AddCharacter(const CharacterData& data, bool sync)
{
    // A pooled character is reused only while the pool holds more than the stage: the photo screen
    // adds and removes props in bursts, and this keeps a reserve instead of thrashing one object.
    if (m_InactiveCharacters.size() <= m_ActiveCharacters.size())
    {
        Character& created = Character::Create();
        created.GetSceneObject().SetActive(false);
        m_InactiveCharacters.push_back(&created);
    }
    Character* character = m_InactiveCharacters.back();
    m_InactiveCharacters.pop_back();
    m_ActiveCharacters.push_back(character);
    character->GetSceneObject().SetActive(true);
    character->Load(data, sync);
    return *character;
}

void AppStage::RemoveCharacter(Character* character)
{
    auto it = std::find(m_ActiveCharacters.begin(), m_ActiveCharacters.end(), character);
    // A character that is not on the stage is ignored, so removing it twice cannot put it in the
    // pool twice.
    if (it == m_ActiveCharacters.end())
        return;
    m_ActiveCharacters.erase(it);
    m_InactiveCharacters.push_back(character);
    character->OnRemove();
    character->GetSceneObject().SetActive(false);
    if (character == m_SelectedCharacter)
        SelectCharacter(nullptr);
}

void AppStage::ClearCharacters()
{
    // Forgets the selection without hiding the frame: the modes hide it when they leave.
    m_SelectedCharacter = nullptr;
    // With the selection already forgotten, RemoveCharacter does not reach SelectCharacter. Each
    // pass erases the front entry, so the loop ends.
    while (!m_ActiveCharacters.empty())
        RemoveCharacter(m_ActiveCharacters.front());
}

void AppStage::SelectCharacter(Character* character)
{
    m_SelectedCharacter = character;
    platform::SpriteDrawer* frame = SelectionFrame.Get();
    PD_ASSERT(frame, "AppStage::SelectCharacter: set SelectionFrame in the main scene");
    // The frame draws over every piece, so the selection shows even behind a piece in front.
    if (character)
    {
        // With highest layers of 4, 9 and 6 on the stage, the frame gets 10.
        int top = character->GetDecorationLayerSortingOrderMax();
        for (const Character* other : m_ActiveCharacters)
            top = std::max(top, other->GetDecorationLayerSortingOrderMax());
        frame->SetSortingOrder(top + 1);
    }
    ComponentExtension::SetSceneObjectActiveSafe(frame, character != nullptr);
}

bool AppStage::MoveCharacter(Character* character, int offset)
{
    auto it = std::find(m_ActiveCharacters.begin(), m_ActiveCharacters.end(), character);
    if (!character || it == m_ActiveCharacters.end())
        return false;
    const int index = static_cast<int>(it - m_ActiveCharacters.begin());
    const int last = static_cast<int>(m_ActiveCharacters.size()) - 1;
    // The sum is taken in 64 bits so a huge offset meant as "to the front" cannot overflow. With
    // four characters, index 1 and offset 5 give 6, which is clamped to 3.
    const int target =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(index) + offset, 0, last));
    if (target == index)
        return false;
    m_ActiveCharacters.erase(it);
    // The target is the final index, counted after the erase. For the last place it equals the
    // shortened list's size, so the insert happens at the end.
    m_ActiveCharacters.insert(m_ActiveCharacters.begin() + target, character);
    m_SortCharacters = true;
    return true;
}

bool AppStage::IsCharacterLoading() const
{
    return std::any_of(m_ActiveCharacters.begin(), m_ActiveCharacters.end(),
                       [](const Character* c) { return c->IsLoading(); });
}

void AppStage::LateUpdate()
{
    PlaceSelectionFrame();
    SortPass();
}

void AppStage::PlaceSelectionFrame()
{
    platform::SpriteDrawer* frame = SelectionFrame.Get();
    if (!m_SelectedCharacter || !frame)
        return;
    const platform::Bounds b = m_SelectedCharacter->GetLocalBounds();
    const platform::Transform& transform = m_SelectedCharacter->GetTransform();
    const float s = transform.LocalScale().x;
    const float p = SelectionFramePadding;
    const glm::vec3 corner = transform.TransformPoint(glm::vec3(b.Min().x - p, b.Max().y + p, 0.0f));
    // The padding is in local units, so it is scaled along with the bounds. A 2 by 3 character at
    // scale 2 with padding 0.1 gets a frame of 4.4 by 6.4. The x scale serves both axes, which
    // relies on characters being scaled uniformly.
    frame->SetSize(glm::vec2(s * b.Size().x + s * 2.0f * p, s * b.Size().y + s * 2.0f * p));
    frame->GetTransform().SetLocalPosition(corner);
    frame->GetTransform().SetLocalRotation(transform.LocalRotation());
}

void AppStage::SortPass()
{
    if (!m_SortCharacters)
        return;
    // Cleared before the layers are numbered, so a request made during the pass is kept for the
    // next frame.
    m_SortCharacters = false;
    int order = 0;
    platform::SpriteDrawer* frame = SelectionFrame.Get();
    for (Character* character : m_ActiveCharacters)
        character->SortLayers(order);
    if (frame)
        frame->SetSortingOrder(order++);
}

void AppStage::CopyPhotoData(PhotoData& dest) const
{
    dest = PhotoData();
    dest.IsValid = true;
    dest.Characters.resize(m_ActiveCharacters.size());
    std::vector<TextAttachmentData> texts;
    for (size_t i = 0; i < m_ActiveCharacters.size(); ++i)
    {
        m_ActiveCharacters[i]->CopyTo(dest.Characters[i]);
        const std::optional<std::string>& text = m_ActiveCharacters[i]->GetAttachedText();
        // The index stored with the text is the character's place in the list, and LoadPhotoData
        // uses it to find the owner again. Without any text the attachments stay unset.
        if (text && !text->empty())
            texts.emplace_back(static_cast<int32_t>(i), *text);
    }
    if (!texts.empty())
        dest.TextAttachments = std::move(texts);
}

void AppStage::LoadPhotoData(const PhotoData& photo, bool sync)
{
    // The stage must be empty first: characters are then appended in photo order, back to front.
    ClearCharacters();
    for (size_t i = 0; i < photo.Characters.size(); ++i)
    {
        Character& character = AddCharacter(photo.Characters[i], sync);
        std::optional<std::string> text = photo.GetTextAttachment(static_cast<int32_t>(i));
        if (text && !text->empty())
            character.SetAttachedText(std::move(text));
    }
}
