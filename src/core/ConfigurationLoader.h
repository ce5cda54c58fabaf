#pragma once
// Turns built configuration documents (JSON, one asset per document, references by address key)
// into the configuration objects: AppDataSet with everything it reaches, and PreloadedData.
//
// The loader is independent of where documents come from: the caller passes a source that returns
// the parsed document of an address key (from a bundle, a resources folder or a test fixture). The
// content builder has already validated the documents, so the loader is tolerant: a reference it
// cannot resolve becomes null (and is skipped in lists), a field left out keeps its default. A
// document that is not the expected type, or a field of the wrong shape, is a ConfigurationError
// naming the key and the field.

#include "core/AppDataSet.h"
#include "core/PreloadedData.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform
{
class AudioClip;
class Material;
class Sprite;
} // namespace platform

class ConfigurationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ConfigurationLoader
{
public:
    // The parsed document of an address key, or none when there is no such asset.
    using DocumentSource = std::function<std::optional<nlohmann::json>(const std::string& key)>;
    // Resolvers for the non-configuration references; any may be empty (the references then stay
    // unresolved: SpriteRef keeps its key with a null sprite).
    using SpriteSource = std::function<std::shared_ptr<platform::Sprite>(const std::string& key)>;
    using MaterialSource = std::function<std::shared_ptr<platform::Material>(const std::string& name)>;
    using AudioSource = std::function<std::shared_ptr<platform::AudioClip>(const std::string& key)>;

    explicit ConfigurationLoader(DocumentSource documents);

    void SetSpriteSource(SpriteSource sprites) { m_Sprites = std::move(sprites); }
    void SetMaterialSource(MaterialSource materials) { m_Materials = std::move(materials); }
    void SetAudioSource(AudioSource audio) { m_Audio = std::move(audio); }

    // The AppDataSet under `key` and every catalogue, category, asset, layer list and colour table
    // it reaches. The returned pointer keeps all of them alive: the set's raw pointers point into
    // storage owned by the same allocation. Throws ConfigurationError.
    std::shared_ptr<const AppDataSet> LoadAppData(const std::string& key);

    // An AppDataSet from a document already at hand (the asset service's factory path); `key` names
    // it in errors. Referenced documents come from the document source.
    std::shared_ptr<const AppDataSet> LoadAppData(const std::string& key, const nlohmann::json& document);

    // PreloadedData from its document. The caller calls OnLoaded()/OnUnloaded() on it.
    std::shared_ptr<PreloadedData> LoadPreloadedData(const std::string& key, const nlohmann::json& document);

private:
    DocumentSource m_Documents;
    SpriteSource m_Sprites;
    MaterialSource m_Materials;
    AudioSource m_Audio;
};
