/*
 * Builds the configuration object graph from JSON. LoadAppData makes one AppDataStore and an
 * AppDataReader over it, then fills the AppDataSet field by field; each reference goes to the
 * reader, which looks in the store first, asks the document source otherwise, and registers the
 * new object before filling it. Objects named from several places are therefore shared, and
 * pointers to one key compare equal. The Read helpers turn conversion failures into
 * ConfigurationError, which passes through the whole load and drops the partly built store.
 * LoadPreloadedData uses the same helpers but needs no store, since its result refers to no other
 * configuration object.
 */
#include "core/ConfigurationLoader.h"

#include "core/DecorationAsset.h"
#include "core/DecorationCategory.h"

#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
// Everything one AppDataSet reaches. The set's pointers point into the maps' nodes, which never move.
struct AppDataStore
{
    AppDataSet Data;
    // Keyed by address key. A key that did not resolve gets no entry, so a further reference to it
    // asks the document source again.
    std::map<std::string, std::unique_ptr<DecorationCategory>> Categories;
    std::map<std::string, std::unique_ptr<DecorationAsset>> Assets;
    std::map<std::string, std::unique_ptr<DecorationCatalog>> Catalogs;
};

// Being noreturn, it lets callers go on without a return or else branch. For nested values, `key`
// is still the key of the enclosing document. The text is copied into the exception, so passing
// the c_str() of a temporary string is fine.
[[noreturn]] void Fail(const std::string& key, const char* field, const char* expected)
{
    throw ConfigurationError(fmt::format("{}: field {}: expected {}", key, field, expected));
}

// Reads an optional field into `out`, leaving the default when the field is absent or null.
template <class T> void Read(const json& doc, const std::string& key, const char* field, T& out)
{
    // On a JSON value that is not an object, find returns end(), so a list entry of another type
    // reads as if all its fields were left out.
    auto it = doc.find(field);
    if (it == doc.end() || it->is_null())
        return;
    try
    {
        // The assignment happens only after the conversion succeeds, so a failure leaves `out` as
        // it was. The library converts between number types: 12.7 read into an integer field is
        // stored as 12.
        out = it->get<T>();
    }
    catch (const json::exception&)
    {
        Fail(key, field, "a value of the field's type");
    }
}

// Reads a glm vector from an array whose size must match exactly: for a vec2, [3, 4] gives x = 3
// and y = 4, while [3] and [3, 4, 5] throw. Absent or null keeps the default. A bad element throws
// after earlier ones were already written, so the target must be discarded on error, as the loads
// here do.
template <class Vec> void ReadVector(const json& doc, const std::string& key, const char* field, Vec& out)
{
    auto it = doc.find(field);
    if (it == doc.end() || it->is_null())
        return;
    if (!it->is_array() || it->size() != static_cast<size_t>(Vec::length()))
        Fail(key, field, fmt::format("an array of {} numbers", Vec::length()).c_str());
    for (int i = 0; i < Vec::length(); ++i)
    {
        const json& value = (*it)[static_cast<size_t>(i)];
        // This test also rejects true and false, which the library would otherwise convert to 1
        // and 0 for a float component.
        if (!value.is_number())
            Fail(key, field, "numbers");
        out[i] = value.get<typename Vec::value_type>();
    }
}

// Absent and null both give an empty string, which Document and Sprite take to mean "no
// reference". Callers can thus pass the result straight on without testing it.
std::string ReadKey(const json& doc, const std::string& key, const char* field)
{
    std::string reference;
    Read(doc, key, field, reference);
    return reference;
}

// The list converts as a whole: an element that is not a string, as in ["a", 3], fails the entire
// field. Whether a well-formed key resolves is decided later, by the caller.
std::vector<std::string> ReadKeys(const json& doc, const std::string& key, const char* field)
{
    std::vector<std::string> references;
    Read(doc, key, field, references);
    return references;
}

// Runs before any field is read, so a reference that leads to an asset of another kind throws
// instead of yielding an object full of defaults.
void ExpectType(const json& doc, const std::string& key, const char* type)
{
    if (!doc.is_object())
        throw ConfigurationError(fmt::format("{}: not a JSON object", key));
    auto it = doc.find("Type");
    if (it == doc.end() || !it->is_string() || it->get<std::string>() != type)
        throw ConfigurationError(fmt::format("{}: expected an asset of type {}", key, type));
}

// Resolves references for one load. It keeps only C++ references to the sources and the store, so
// all three must outlive it; LoadAppData keeps it as a local for that reason. Category, Asset and
// Catalog return pointers owned by the store, while Colors and Layers return values.
class AppDataReader
{
public:
    AppDataReader(const ConfigurationLoader::DocumentSource& documents,
                  const ConfigurationLoader::SpriteSource& sprites, AppDataStore& store)
        : m_Documents(documents), m_Sprites(sprites), m_Store(store)
    {
    }

    std::optional<json> Document(const std::string& key, const char* type)
    {
        // Calling an empty std::function would throw std::bad_function_call, so a missing source
        // counts as a missing document.
        if (key.empty() || !m_Documents)
            return std::nullopt;
        std::optional<json> doc = m_Documents(key);
        if (doc)
            ExpectType(*doc, key, type);
        return doc;
    }

    // Nothing is cached here: two references to the same key call the sprite source twice.
    SpriteRef Sprite(const std::string& key)
    {
        SpriteRef ref;
        ref.Key = key;
        if (!key.empty() && m_Sprites)
            ref.Sprite = m_Sprites(key);
        return ref;
    }

    // Returns the category for this key, loading it and, recursively, those it hides. If A hides B
    // and B hides A, Category(A) registers A and asks for B; B finds A in the store, takes its
    // address and finishes, and then A adds B.
    const DecorationCategory* Category(const std::string& key)
    {
        if (auto found = m_Store.Categories.find(key); found != m_Store.Categories.end())
            return found->second.get();
        std::optional<json> doc = Document(key, "DecorationCategory");
        if (!doc)
            return nullptr;
        // Registered before its fields are read, so categories that hide each other resolve.
        auto& slot = m_Store.Categories[key];
        slot = std::make_unique<DecorationCategory>();
        DecorationCategory& category = *slot;
        category.Key = key;
        Read(*doc, key, "GUID", category.GUID);
        category.CategoryIcon = Sprite(ReadKey(*doc, key, "CategoryIcon"));
        Read(*doc, key, "Name", category.Name);
        ReadVector(*doc, key, "Origin", category.Origin);
        Read(*doc, key, "IsSpriteCenterOrigin", category.IsSpriteCenterOrigin);
        Read(*doc, key, "MirrorOffset", category.MirrorOffset);
        Read(*doc, key, "Removable", category.Removable);
        Read(*doc, key, "Movable", category.Movable);
        Read(*doc, key, "OverrideSortingOrder", category.OverrideSortingOrder);
        Read(*doc, key, "SortingOrder", category.SortingOrder);
        Read(*doc, key, "IsExpand", category.IsExpand);
        ReadVector(*doc, key, "TextAreaSize", category.TextAreaSize);
        Read(*doc, key, "Layers", category.Layers);
        // In a cycle `other` may still be partly filled, so only its address may be used here.
        // Unresolved keys are dropped, which keeps null out of the list.
        for (const std::string& hidden : ReadKeys(*doc, key, "HideCategories"))
            if (const DecorationCategory* other = Category(hidden))
                category.HideCategories.push_back(other);
        return &category;
    }

    const DecorationAsset* Asset(const std::string& key)
    {
        if (auto found = m_Store.Assets.find(key); found != m_Store.Assets.end())
            return found->second.get();
        std::optional<json> doc = Document(key, "DecorationAsset");
        if (!doc)
            return nullptr;
        auto& slot = m_Store.Assets[key];
        slot = std::make_unique<DecorationAsset>();
        DecorationAsset& asset = *slot;
        asset.Key = key;
        Read(*doc, key, "GUID", asset.GUID);
        // An asset whose category is missing is still loaded, with a null Category.
        asset.Category = Category(ReadKey(*doc, key, "Category"));
        if (auto sets = doc->find("ImageSets"); sets != doc->end() && !sets->is_null())
        {
            if (!sets->is_array())
                Fail(key, "ImageSets", "an array");
            for (const json& set : *sets)
            {
                DecorationImageSet& imageSet = asset.ImageSets.emplace_back();
                // A new image set starts with one default image. Without this clear, a document
                // with two images would give three, the first one blank.
                imageSet.Images.clear();
                auto images = set.find("Images");
                // ImageSets may be left out, but each set within it must have an Images array. A
                // set that is not an object fails here too, because find returns end().
                if (images == set.end() || !images->is_array())
                    Fail(key, "ImageSets.Images", "an array");
                for (const json& image : *images)
                {
                    DecorationImage& out = imageSet.Images.emplace_back();
                    // When Variants is left out, the new image keeps its single empty key and so
                    // is absent in every variant.
                    Read(image, key, "Variants", out.Variants);
                    // The preset covers an image without a Color. Matching is case-sensitive, so
                    // "skin" is an error.
                    std::string color = "None";
                    Read(image, key, "Color", color);
                    if (color == "None")
                        out.Color = DecorationImageColor::None;
                    else if (color == "Skin")
                        out.Color = DecorationImageColor::Skin;
                    else if (color == "Hair")
                        out.Color = DecorationImageColor::Hair;
                    else
                        Fail(key, "ImageSets.Images.Color", "None, Skin or Hair");
                }
            }
        }
        // Unresolved icons are added too, with a null sprite, because the position is the variant
        // number and the size is the variant count. Three keys with the second unresolved still
        // give three variants.
        for (const std::string& icon : ReadKeys(*doc, key, "ThumbnailIcons"))
            asset.ThumbnailIcons.push_back(Sprite(icon));
        if (std::string face = ReadKey(*doc, key, "ThumbnailFace"); !face.empty())
            asset.ThumbnailFace = Sprite(face);
        Read(*doc, key, "IsTextContainer", asset.IsTextContainer);
        Read(*doc, key, "IsTextAreaSizeUsedSpriteBounds", asset.IsTextAreaSizeUsedSpriteBounds);
        ReadVector(*doc, key, "TextColor", asset.TextColor);
        Read(*doc, key, "ReleaseVersion", asset.ReleaseVersion);
        return &asset;
    }

    const DecorationCatalog* Catalog(const std::string& key)
    {
        if (auto found = m_Store.Catalogs.find(key); found != m_Store.Catalogs.end())
            return found->second.get();
        std::optional<json> doc = Document(key, "DecorationCatalog");
        if (!doc)
            return nullptr;
        auto& slot = m_Store.Catalogs[key];
        slot = std::make_unique<DecorationCatalog>();
        DecorationCatalog& catalog = *slot;
        catalog.Key = key;
        // A category that does not resolve is dropped, so the later ones move up and the list
        // holds no null.
        for (const std::string& category : ReadKeys(*doc, key, "Categories"))
            if (const DecorationCategory* found = Category(category))
                catalog.Categories.push_back(found);
        // Unknown items stay as null entries: the catalogue's lookups skip them.
        for (const std::string& item : ReadKeys(*doc, key, "Items"))
            catalog.Items.push_back(Asset(item));
        // FindItem builds its GUID index on the first lookup and then keeps it, so Items must be
        // complete before the catalogue is searched.
        return &catalog;
    }

    // Returns a fresh table on each call. With no document the table is empty, and its GetOffset
    // then gives a zero offset for any ID.
    ColorTable Colors(const std::string& key)
    {
        ColorTable table;
        std::optional<json> doc = Document(key, "ColorTable");
        if (!doc)
            return table;
        if (auto colors = doc->find("Colors"); colors != doc->end() && colors->is_array())
            for (const json& entry : *colors)
            {
                // The entry is added before it is read, so one without an ID still takes its
                // place, and the first entry serves as the fallback colour. Channels left out stay
                // 0: an Offset holding only R = -40 gives (-40, 0, 0).
                ColorData& color = table.Colors.emplace_back();
                Read(entry, key, "ID", color.ID);
                if (auto offset = entry.find("Offset"); offset != entry.end() && offset->is_object())
                {
                    Read(*offset, key, "R", color.Offset.R);
                    Read(*offset, key, "G", color.Offset.G);
                    Read(*offset, key, "B", color.Offset.B);
                }
            }
        return table;
    }

    DecorationLayers Layers(const std::string& key)
    {
        DecorationLayers layers;
        std::optional<json> doc = Document(key, "DecorationLayers");
        if (!doc)
            return layers;
        // List position is the layer index, so an entry without an ID is kept, with an empty one.
        // In a list of "back", an entry with no ID, and "front", "front" stays at index 2.
        if (auto list = doc->find("Layers"); list != doc->end() && list->is_array())
            for (const json& entry : *list)
                Read(entry, key, "ID", layers.Layers.emplace_back().ID);
        return layers;
    }

private:
    const ConfigurationLoader::DocumentSource& m_Documents;
    const ConfigurationLoader::SpriteSource& m_Sprites;
    AppDataStore& m_Store;
};

} // namespace

// The sprite, material and audio sources start empty. A load uses those set when it runs, so they
// have to be set beforehand.
ConfigurationLoader::ConfigurationLoader(DocumentSource documents) : m_Documents(std::move(documents)) {}

std::shared_ptr<const AppDataSet> ConfigurationLoader::LoadAppData(const std::string& key)
{
    std::optional<json> doc = m_Documents ? m_Documents(key) : std::nullopt;
    // A missing root document is an error, unlike a missing referenced one, because there is
    // nothing to return in its place.
    if (!doc)
        throw ConfigurationError(fmt::format("{}: no such configuration asset", key));
    return LoadAppData(key, *doc);
}

std::shared_ptr<const AppDataSet> ConfigurationLoader::LoadAppData(const std::string& key, const json& doc)
{
    ExpectType(doc, key, "AppDataSet");
    // Held by a local shared_ptr until the end, so an exception from any read below frees
    // everything loaded so far.
    auto store = std::make_shared<AppDataStore>();
    AppDataReader reader(m_Documents, m_Sprites, *store);
    AppDataSet& data = store->Data;

    Read(doc, key, "Version", data.Version);
    Read(doc, key, "AndroidReviewURL", data.AndroidReviewURL);
    Read(doc, key, "AppReviewConditions", data.AppReviewConditions);
    ReadVector(doc, key, "BaseHairColor", data.BaseHairColor);
    ReadVector(doc, key, "BaseSkinColor", data.BaseSkinColor);
    data.HairColors = reader.Colors(ReadKey(doc, key, "HairColors"));
    data.SkinColors = reader.Colors(ReadKey(doc, key, "SkinColors"));
    Read(doc, key, "DefaultHairColorID", data.DefaultHairColorID);
    Read(doc, key, "DefaultSkinColorID", data.DefaultSkinColorID);
    // These assets load before the catalogues. When a catalogue below lists the same key, the
    // reader finds the stored asset, so both hold the same pointer.
    for (const std::string& asset : ReadKeys(doc, key, "DefaultCharacterAssets"))
        if (const DecorationAsset* found = reader.Asset(asset))
            data.DefaultCharacterAssets.push_back(found);
    Read(doc, key, "DefaultCharacterScale", data.DefaultCharacterScale);
    Read(doc, key, "FullscreenRenderScale", data.FullscreenRenderScale);
    Read(doc, key, "MinItemScale", data.MinItemScale);
    Read(doc, key, "MaxItemScale", data.MaxItemScale);
    ReadVector(doc, key, "CharacterShareResolution", data.CharacterShareResolution);
    ReadVector(doc, key, "PhotoShareResolution", data.PhotoShareResolution);
    Read(doc, key, "RenderScale", data.RenderScale);
    Read(doc, key, "CharacterShareOrthographicSizeOffset", data.CharacterShareOrthographicSizeOffset);
    Read(doc, key, "CharacterSlotThumbnailWidth", data.CharacterSlotThumbnailWidth);
    Read(doc, key, "CharacterSlotThumbnailHeight", data.CharacterSlotThumbnailHeight);
    Read(doc, key, "CharacterSlotThumbnailScale", data.CharacterSlotThumbnailScale);
    Read(doc, key, "CharacterThumbnailCullingMask", data.CharacterThumbnailCullingMask);
    Read(doc, key, "PhotoSlotThumbnailWidth", data.PhotoSlotThumbnailWidth);
    Read(doc, key, "PhotoSlotThumbnailHeight", data.PhotoSlotThumbnailHeight);
    Read(doc, key, "PhotoSlotThumbnailScale", data.PhotoSlotThumbnailScale);
    Read(doc, key, "PhotoThumbnailCullingMask", data.PhotoThumbnailCullingMask);
    Read(doc, key, "MaxCharacterSlots", data.MaxCharacterSlots);
    Read(doc, key, "MaxPhotoSlots", data.MaxPhotoSlots);
    Read(doc, key, "MaxUndoCount", data.MaxUndoCount);
    ReadVector(doc, key, "DefaultBackgroundColor", data.DefaultBackgroundColor);
    ReadVector(doc, key, "PhotoModeOutsideBackgroundColor", data.PhotoModeOutsideBackgroundColor);
    if (std::string material = ReadKey(doc, key, "DefaultMaterial"); !material.empty() && m_Materials)
        data.DefaultMaterial = m_Materials(material);
    data.ImageLayers = reader.Layers(ReadKey(doc, key, "ImageLayers"));
    data.DressCatalog = reader.Catalog(ReadKey(doc, key, "DressCatalog"));
    for (const std::string& category : ReadKeys(doc, key, "HairCategories"))
        if (const DecorationCategory* found = reader.Category(category))
            data.HairCategories.push_back(found);
    for (const std::string& category : ReadKeys(doc, key, "SkinCategories"))
        if (const DecorationCategory* found = reader.Category(category))
            data.SkinCategories.push_back(found);
    data.PhotoCharacterCategory = reader.Category(ReadKey(doc, key, "PhotoCharacterCategory"));
    data.PhotoAssetCatalog = reader.Catalog(ReadKey(doc, key, "PhotoAssetCatalog"));
    data.DefaultPhotoAssetCategory = reader.Category(ReadKey(doc, key, "DefaultPhotoAssetCategory"));
    Read(doc, key, "MaxPhotoItems", data.MaxPhotoItems);
    Read(doc, key, "MaxPhotoAvatars", data.MaxPhotoAvatars);
    Read(doc, key, "OutsideMoveAmount", data.OutsideMoveAmount);
    Read(doc, key, "TapTimeSeconds", data.TapTimeSeconds);

    // This shared_ptr points at Data but shares ownership of the whole store. Keep this pointer or
    // a copy of it: an AppDataSet copied by value owns none of the categories, assets and
    // catalogues it points to.
    return std::shared_ptr<const AppDataSet>(store, &store->Data);
}

std::shared_ptr<PreloadedData> ConfigurationLoader::LoadPreloadedData(const std::string& key, const json& doc)
{
    ExpectType(doc, key, "PreloadedData");
    auto data = std::make_shared<PreloadedData>();
    Read(doc, key, "ErrorDialogTemplate", data->ErrorDialogTemplate);
    if (auto text = doc.find("CriticalErrorText"); text != doc.end() && text->is_object())
    {
        Read(*text, key, "Table", data->CriticalErrorText.Table);
        Read(*text, key, "Entry", data->CriticalErrorText.Entry);
    }
    // Gives null for an absent key or an unset audio source, but a key field that is not a string
    // still throws.
    auto clip = [&](const char* field) -> std::shared_ptr<platform::AudioClip>
    {
        std::string reference = ReadKey(doc, key, field);
        return reference.empty() || !m_Audio ? nullptr : m_Audio(reference);
    };
    data->BGM = clip("BGM");
    data->AcceptSound = clip("AcceptSound");
    data->CancelSound = clip("CancelSound");
    Read(doc, key, "BGMVolume", data->BGMVolume);
    return data;
}
