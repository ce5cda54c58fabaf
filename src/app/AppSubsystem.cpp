#include "app/AppSubsystem.h"

#include "app/AppContent.h"
#include "app/AppFrame.h"
#include "app/ComponentExtension.h"
#include "character/SpriteRequest.h"
#include "core/DecorationAsset.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/text/LocalizationService.h"
#include "ui/LoadingIndicator.h"

#include <algorithm>

void AppSubsystem::OnCreate()
{
    PersistentBehaviour<AppSubsystem>::OnCreate();
    m_StageRegistration = CharacterStage::SetCurrent(*this);

    m_AppData = AppContent::Current().LoadAppData(AppDataKey);
    m_ReviewPrompt.SetAppData(m_AppData.get());
    m_ReviewRegistration = ReviewPage::SetCurrent(m_ReviewPrompt);
    if (m_AppData)
    {
        platform::Log().info("AppData: {} (AppDataSet)", AppDataKey);
        if (const DecorationCatalog* catalog = m_AppData->DressCatalog)
        {
            platform::Log().info("DressCatalog: {} (DecorationCatalog)", catalog->Key);
            for (const DecorationAsset* item : catalog->Items)
                platform::Log().info("  {} (DecorationAsset)", item ? item->Key : std::string("null"));
        }
        if (const DecorationCatalog* catalog = m_AppData->PhotoAssetCatalog)
        {
            platform::Log().info("PhotoAssetCatalog: {} (DecorationCatalog)", catalog->Key);
            for (const DecorationAsset* item : catalog->Items)
                platform::Log().info("  {} (DecorationAsset)", item ? item->Key : std::string("null"));
        }
    }
    else
        platform::Log().error("AppSubsystem: the configuration {} could not be loaded", AppDataKey);

    // The configuration's depth wins over the scene's; both histories allocate every slot now.
    const int32_t depth = m_AppData && m_AppData->MaxUndoCount > 0 ? m_AppData->MaxUndoCount : MaxUndoCount;
    const int32_t capacity = std::clamp(depth, int32_t(1), AppDataSet::MaxUndoLimit);
    m_CharacterDataBuffer = std::make_unique<UndoBuffer<CharacterData>>(
        capacity, [this] { RestoreCharacterDataBuffer(); },
        [this](CharacterData& record)
        {
            if (!m_ActiveCharacters.empty())
                m_ActiveCharacters[0]->CopyTo(record);
            NoteSessionChange();
        });
    m_PhotoDataBuffer = std::make_unique<UndoBuffer<PhotoData>>(
        capacity, [this] { RestorePhotoData(); },
        [this](PhotoData& record)
        {
            CopyPhotoData(record);
            NoteSessionChange();
        });
    m_Session.emplace(SessionData::SessionPath(), [this] { return SessionSnapshot(); });

    for (const std::string& scene : AdditionalScenes)
    {
        if (scene.empty())
            continue;
        auto operation = platform::SceneManager::LoadSceneAsync(scene, platform::LoadSceneMode::Additive);
        LoadingIndicator::Show({operation});
    }

    ComponentExtension::SetSceneObjectActiveSafe(SelectionFrame.Get(), false);

    if (platform::SceneObject* source = TextAttachmentTemplate.Get())
    {
        if (source->ActiveInHierarchy())
            source->SetActive(false);
        platform::SceneObject& clone = platform::SceneObject::Clone(*source);
        clone.SetActive(false);
        TextAttachment* attachment = clone.GetComponent<TextAttachment>();
        if (!attachment)
            attachment = &clone.AddComponent<TextAttachment>();
        attachment->FindParts();
        m_TextAttachmentTemplate = attachment;
    }
}

void AppSubsystem::OnStart()
{
    if (m_AppData)
        UserData::Current().Setup(m_AppData->MaxCharacterSlots, m_AppData->MaxPhotoSlots);
    ResetBackgroundColor();
    m_ResumingSession = true;
    if (!ResumeSession())
    {
        ClearPhotoDataBuffer();
        ClearCharacterDataBuffer(DefaultCharacter());
    }
    if (m_ResumePhoto && ModeScreen::Exists<PhotoMode>())
        ResumePhotoScreen();
    else
        SetMode<DressMode>();
    m_ResumingSession = false;
}

void AppSubsystem::ResumePhotoScreen()
{
    m_ResumePhoto = false;
    RestorePhotoData();
    SetMode<PhotoMode>();
}

void AppSubsystem::OnUpdate()
{
    if (m_CurrentMode)
        m_CurrentMode->OnUpdate();
    // The photo screen may come with a scene loaded after the start; until the user edits, the
    // session waits for it.
    if (m_ResumePhoto && ModeScreen::Exists<PhotoMode>() && dynamic_cast<DressMode*>(m_CurrentMode))
    {
        m_ResumingSession = true;
        ResumePhotoScreen();
        m_ResumingSession = false;
    }
    m_Session->Update(platform::Time::TimeSinceStart());
    // The write waits for the edits to stop; a host that waits for events wakes for it.
    if (m_Session->HasPendingChange())
        platform::Engine::Current().RequestFrameAt(m_Session->DueAt());
}

void AppSubsystem::OnLateUpdate()
{
    PlaceSelectionFrame();
    SortPass();
}

void AppSubsystem::OnDestroy()
{
    if (m_Session)
        m_Session->Flush();
    PersistentBehaviour<AppSubsystem>::OnDestroy();
    m_StageRegistration.Release();
    m_ReviewRegistration.Release();
    m_ReviewPrompt.SetAppData(nullptr);
    m_AppData.reset();
}

void AppSubsystem::ResetBackgroundColor()
{
    platform::Camera* camera = platform::Camera::Main();
    if (!camera || !m_AppData)
        return;
    const glm::vec4& c = m_AppData->DefaultBackgroundColor;
    camera->SetBackgroundColor(platform::Color(c.r, c.g, c.b, c.a));
}

std::unique_ptr<SpriteRequest> AppSubsystem::LoadSprite(const std::string& key)
{
    return AppContent::Current().LoadSprite(key);
}

std::string AppSubsystem::TextPlaceholderText() const
{
    return platform::LocalizationService::Current().GetString(TextPlaceholder.Table, TextPlaceholder.Entry);
}

CharacterData AppSubsystem::DefaultCharacter() const
{
    CharacterDefaults defaults;
    if (m_AppData)
    {
        defaults.HairColor = m_AppData->DefaultHairColorID;
        defaults.SkinColor = m_AppData->DefaultSkinColorID;
        for (const DecorationAsset* asset : m_AppData->DefaultCharacterAssets)
            if (asset)
                defaults.DecorationGUIDs.push_back(asset->GUID);
        defaults.CharacterScale = m_AppData->DefaultCharacterScale;
        defaults.BaseViewHeight = AppFrame::ReferenceHeight;
        defaults.ViewHeight = AppFrame::Current().AppViewHeight();
    }
    return CharacterData::CreateDefault(defaults);
}

// --- Roster ----------------------------------------------------------------------------------------

Character& AppSubsystem::AddCharacter(const CharacterData& data, bool sync)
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

void AppSubsystem::RemoveCharacter(Character* character)
{
    auto it = std::find(m_ActiveCharacters.begin(), m_ActiveCharacters.end(), character);
    if (it == m_ActiveCharacters.end())
        return;
    m_ActiveCharacters.erase(it);
    m_InactiveCharacters.push_back(character);
    character->OnRemove();
    character->GetSceneObject().SetActive(false);
    if (character == m_SelectedCharacter)
        SelectCharacter(nullptr);
}

void AppSubsystem::ClearCharacters()
{
    // Forgets the selection without hiding the frame: the modes hide it when they leave.
    m_SelectedCharacter = nullptr;
    while (!m_ActiveCharacters.empty())
        RemoveCharacter(m_ActiveCharacters.front());
}

void AppSubsystem::SelectCharacter(Character* character)
{
    m_SelectedCharacter = character;
    platform::SpriteDrawer* frame = SelectionFrame.Get();
    PD_ASSERT(frame, "AppSubsystem::SelectCharacter: set SelectionFrame in the main scene");
    // The frame draws over every piece, so the selection shows even behind a piece in front.
    if (character)
    {
        int top = character->GetDecorationLayerSortingOrderMax();
        for (const Character* other : m_ActiveCharacters)
            top = std::max(top, other->GetDecorationLayerSortingOrderMax());
        frame->SetSortingOrder(top + 1);
    }
    ComponentExtension::SetSceneObjectActiveSafe(frame, character != nullptr);
}

bool AppSubsystem::MoveCharacter(Character* character, int offset)
{
    auto it = std::find(m_ActiveCharacters.begin(), m_ActiveCharacters.end(), character);
    if (!character || it == m_ActiveCharacters.end())
        return false;
    const int index = static_cast<int>(it - m_ActiveCharacters.begin());
    const int last = static_cast<int>(m_ActiveCharacters.size()) - 1;
    const int target =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(index) + offset, 0, last));
    if (target == index)
        return false;
    m_ActiveCharacters.erase(it);
    m_ActiveCharacters.insert(m_ActiveCharacters.begin() + target, character);
    m_SortCharacters = true;
    return true;
}

bool AppSubsystem::IsCharacterLoading() const
{
    return std::any_of(m_ActiveCharacters.begin(), m_ActiveCharacters.end(),
                       [](const Character* c) { return c->IsLoading(); });
}

void AppSubsystem::PlaceSelectionFrame()
{
    platform::SpriteDrawer* frame = SelectionFrame.Get();
    if (!m_SelectedCharacter || !frame)
        return;
    const platform::Bounds b = m_SelectedCharacter->GetLocalBounds();
    const platform::Transform& transform = m_SelectedCharacter->GetTransform();
    const float s = transform.LocalScale().x;
    const float p = SelectionFramePadding;
    const glm::vec3 corner = transform.TransformPoint(glm::vec3(b.Min().x - p, b.Max().y + p, 0.0f));
    frame->SetSize(glm::vec2(s * b.Size().x + s * 2.0f * p, s * b.Size().y + s * 2.0f * p));
    frame->GetTransform().SetLocalPosition(corner);
    frame->GetTransform().SetLocalRotation(transform.LocalRotation());
}

void AppSubsystem::SortPass()
{
    if (!m_SortCharacters)
        return;
    m_SortCharacters = false;
    int order = 0;
    platform::SpriteDrawer* frame = SelectionFrame.Get();
    for (Character* character : m_ActiveCharacters)
        character->SortLayers(order);
    if (frame)
        frame->SetSortingOrder(order++);
}

void AppSubsystem::CopyPhotoData(PhotoData& dest) const
{
    dest = PhotoData();
    dest.IsValid = true;
    dest.Characters.resize(m_ActiveCharacters.size());
    std::vector<TextAttachmentData> texts;
    for (size_t i = 0; i < m_ActiveCharacters.size(); ++i)
    {
        m_ActiveCharacters[i]->CopyTo(dest.Characters[i]);
        const std::optional<std::string>& text = m_ActiveCharacters[i]->GetAttachedText();
        if (text && !text->empty())
            texts.emplace_back(static_cast<int32_t>(i), *text);
    }
    if (!texts.empty())
        dest.TextAttachments = std::move(texts);
}

void AppSubsystem::LoadPhotoData(const PhotoData& photo, bool sync)
{
    ClearCharacters();
    for (size_t i = 0; i < photo.Characters.size(); ++i)
    {
        Character& character = AddCharacter(photo.Characters[i], sync);
        std::optional<std::string> text = photo.GetTextAttachment(static_cast<int32_t>(i));
        if (text && !text->empty())
            character.SetAttachedText(std::move(text));
    }
}

void AppSubsystem::ClearCharacterDataBuffer(const CharacterData& defaultData)
{
    ClearCharacters();
    AddCharacter(defaultData, false);
    m_CharacterDataBuffer->Reset();
    m_CharacterDataBuffer->Record();
}

void AppSubsystem::ClearPhotoDataBuffer()
{
    ClearCharacters();
    m_PhotoDataBuffer->Reset();
    m_PhotoDataBuffer->Record();
}

void AppSubsystem::RestoreCharacterDataBuffer()
{
    ClearCharacters();
    AddCharacter(m_CharacterDataBuffer->Current(), true);
    NoteSessionChange();
}

void AppSubsystem::RestorePhotoData()
{
    LoadPhotoData(m_PhotoDataBuffer->Current(), true);
    NoteSessionChange();
}

// --- Session ---------------------------------------------------------------------------------------

SessionData AppSubsystem::SessionSnapshot() const
{
    SessionData session;
    const bool inPhoto = dynamic_cast<const PhotoMode*>(m_CurrentMode) ||
                         dynamic_cast<const PhotoSaveLoadMode*>(m_CurrentMode) || m_ResumePhoto;
    session.CurrentScreen = inPhoto ? SessionData::Screen::Photo : SessionData::Screen::Dress;
    if (m_CharacterDataBuffer->Size() > 0)
        session.Character = m_CharacterDataBuffer->Current();
    if (m_PhotoDataBuffer->Size() > 0)
        session.Photo = m_PhotoDataBuffer->Current();
    session.TouchedAssets = UserData::Current().TouchedAssets();
    session.LockedCategories = m_LockedCategories;
    return session;
}

void AppSubsystem::SetCategoryLocked(const std::string& categoryGuid, bool locked)
{
    const bool changed =
        locked ? m_LockedCategories.insert(categoryGuid).second : m_LockedCategories.erase(categoryGuid) > 0;
    if (changed)
        NoteSessionChange();
}

void AppSubsystem::NoteSessionChange()
{
    // The records a start builds or resumes are what the file already holds (or the defaults).
    if (m_ResumingSession || !m_Session)
        return;
    m_ResumePhoto = false; // the user works on where the app is now
    m_Session->NoteChange(platform::Time::TimeSinceStart());
}

bool AppSubsystem::ResumeSession()
{
    std::optional<SessionData> session = SessionData::LoadFrom(m_Session->Path());
    if (!session)
        return false;
    platform::Log().info("Resuming the session from \"{}\"", m_Session->Path().string());
    // Stars cleared in the last run stay cleared even though no slot was saved.
    UserData& user = UserData::Current();
    for (const std::string& guid : session->TouchedAssets)
        user.TouchAsset(guid);
    m_LockedCategories = session->LockedCategories;
    // The photo is kept as it was recorded; the stage shows it when the photo screen opens.
    ClearPhotoDataBuffer();
    m_PhotoDataBuffer->Current().CopyFrom(session->Photo);
    ClearCharacterDataBuffer(session->Character);
    m_ResumePhoto = session->CurrentScreen == SessionData::Screen::Photo;
    return true;
}

// --- Text bubbles ----------------------------------------------------------------------------------

TextAttachment* AppSubsystem::CreateTextAttachment()
{
    // Bubbles parented to a character are destroyed with it if the character ever is; forget those.
    for (size_t i = 0; i < m_TextAttachments.size();)
        if (m_TextAttachments[i].IsNullOrDestroyed())
        {
            if (static_cast<int>(i) < m_NumActiveTextAttachments)
                --m_NumActiveTextAttachments;
            m_TextAttachments.erase(m_TextAttachments.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;

    if (m_NumActiveTextAttachments >= static_cast<int>(m_TextAttachments.size()))
    {
        TextAttachment* source = m_TextAttachmentTemplate.Get();
        PD_ASSERT(source, "AppSubsystem::CreateTextAttachment: set TextAttachmentTemplate in the main scene");
        TextAttachment& clone = platform::SceneObject::Clone(*source);
        clone.GetSceneObject().SetActive(false);
        m_TextAttachments.emplace_back(&clone);
    }
    TextAttachment* item = m_TextAttachments[static_cast<size_t>(m_NumActiveTextAttachments++)].Get();
    item->OverrideText(std::nullopt);
    return item;
}

void AppSubsystem::ReleaseTextAttachment(TextAttachment* attachment)
{
    auto it = std::find_if(m_TextAttachments.begin(), m_TextAttachments.end(),
                           [&](const platform::Ref<TextAttachment>& ref) { return ref.Get() == attachment; });
    // Only a bubble in use comes back: releasing a free one again must not shrink the in-use count.
    if (!attachment || it == m_TextAttachments.end() ||
        it - m_TextAttachments.begin() >= m_NumActiveTextAttachments)
        return;
    m_TextAttachments.erase(it);
    m_TextAttachments.emplace_back(attachment);
    --m_NumActiveTextAttachments;
    attachment->GetTransform().SetParent(nullptr, false);
    attachment->GetSceneObject().SetActive(false);
}
