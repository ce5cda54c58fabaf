/*
 * Turns a folder of authored content (JSON configuration, SVGs, sounds, string tables and PNG
 * parts drawn elsewhere) into built-in resources, a content root with one catalogue per release,
 * and review pictures. Builder gathers sources into one list of assets, links them by address key,
 * checks them and works out what each release holds; then it bakes sprites and writes the output.
 * The stages share that list and one collection of diagnostics, and a stage starts only while no
 * error is recorded. The list must keep its size and order once it is indexed, because later
 * stages find assets by position and pointer.
 */
#include "ContentBuilder.h"

#include "BundleWriter.h"
#include "ContactSheet.h"
#include "ContentSchema.h"
#include "Diagnostics.h"
#include "FigureComposer.h"
#include "JsonFile.h"
#include "OutputTree.h"
#include "SpriteBaker.h"
#include "platform/assets/ContentCatalog.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <map>
#include <regex>
#include <set>
#include <thread>

namespace contentbuild
{
namespace fs = std::filesystem;
using platform::ContentCatalog;

namespace
{
// The one configuration asset the build cannot do without. Check demands an AppDataSet under this
// key, PlanReleases reads the version from it, and the preload set is whatever can be reached from
// it.
constexpr const char* AppDataKey = "APPDATA";
constexpr const char* PreloadLabel = "Preload";
// Sources below this folder become built-in resources. ReadMeta strips the prefix from their
// default key, so the folder name does not appear in the key.
constexpr const char* ResourcesFolder = "resources/";
constexpr const char* StringsFolder = "strings/";
// The locale every string table must have. References to a string are checked against this locale
// alone.
constexpr const char* FallbackLocale = "en";
// Review material (sample outfits, rendered sheets): read by the contact sheet, never shipped.
constexpr const char* ReviewFolder = "review/";
constexpr const char* OutfitsFile = "review/Outfits.json";
// Parts drawn outside the project: a folder of PNGs and a manifest each, turned into decorations.
constexpr const char* ExternalFolder = "external/";
constexpr const char* ExternalManifest = "parts.json";
// ReadExternalPng demands exactly this size of a layer PNG; nothing is scaled or padded to fit.
constexpr int FigureCanvasWidth = 512;
constexpr int FigureCanvasHeight = 1024;
constexpr int ExternalIconSide = 128;
// The limit applies to the number of thumbnail icons, which is what defines how many variants a
// decoration has.
constexpr std::size_t MaxVariantCount = 64;
// An image's drawing priority keeps its number within the set in the low 8 bits.
constexpr std::size_t MaxImagesPerSet = 256;

// Decides which files an asset becomes in Files: one JSON document for a configuration, a JSON
// record plus a PNG for a sprite, the untouched source bytes for a sound.
enum class AssetKind
{
    Config,
    Sprite,
    Sound,
};

// One addressable thing, filled in step by step: Scan sets the description and references, Resolve
// the dependencies, Bake the picture of a sprite. Members that do not apply to a kind keep their
// defaults, so look at Kind or Type before using them.
struct Asset
{
    AssetKind Kind = AssetKind::Config;
    std::string Key;
    // The schema name, or "Sprite" or "AudioClip". References are matched against this text, so it
    // has to equal the type a reference asks for.
    std::string Type;
    std::string File; // source, relative to the content folder, for messages
    // True for sources under resources/. Resolve refuses references between built-in assets and
    // the others, so the two groups never depend on each other.
    bool BuiltIn = false;
    std::string Group; // which bundle it goes into
    std::vector<std::string> Labels;
    Json Value; // normalised configuration, or the sprite description
    // Where Value mentions other assets. Each carries a JSON pointer into Value, which Resolve
    // uses to overwrite the author's spelling with the address key.
    std::vector<Reference> References;
    // Address keys of the assets this one refers to, itself excluded. Empty until Resolve has run.
    std::set<std::string> Dependencies;
    fs::path Source; // the SVG of a sprite, the file of a sound
    // Set for sounds only, with its dot, because it is appended straight to the key to name the
    // entry.
    std::string Extension;
    SpriteDescription Sprite;
    // Holds a result only after Bake. The lookup that Composer builds hands out pointers to it
    // earlier than that, so a non-null pointer does not prove the sprite was baked.
    BakedSprite Baked;
};

struct StringTable
{
    std::string File;
    Json Entries;
};

// The length is compared first: with a shorter text the subtraction would wrap round and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// No length test is needed here, since substr stops at the end of a shorter text and the
// comparison is then simply false.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Works on paths with forward slashes: "hair/long/Wavy.json" gives "hair/long", and a file at the
// top gives an empty string. It is used on address keys as well as on file paths.
std::string ParentFolder(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// Collects the argument names of a text without their format part: "{Count:N0} of {Max}" gives
// Count and Max. Being a set, it ignores order and repetition, so a translation may move an
// argument or use it twice.
std::set<std::string> Placeholders(const std::string& text)
{
    static const std::regex Pattern(R"(\{([A-Za-z0-9_]+)[^{}]*\})");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), Pattern); it != std::sregex_iterator();
         ++it)
        names.insert((*it)[1].str());
    return names;
}

// The rectangle starts at 0, 0 because each sprite has a texture of its own, stored beside the
// record under the sprite's key.
Json SpriteRecord(const std::string& texture, const SpriteGeometry& geometry, double pixelsPerUnit)
{
    return {{"Type", "Sprite"},
            {"Texture", texture},
            {"Rect", {0, 0, geometry.Width, geometry.Height}},
            {"Pivot", {geometry.Pivot[0], geometry.Pivot[1]}},
            {"PixelsPerUnit", pixelsPerUnit},
            {"Border", {geometry.Border[0], geometry.Border[1], geometry.Border[2], geometry.Border[3]}}};
}

// Each char keeps its bit pattern in the conversion, so this serves binary sound data as well as
// JSON text.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// One object performs one build. The tables below are filled and never cleared, so a second Run on
// the same object would add everything again.
class Builder
{
public:
    explicit Builder(const BuildOptions& options) : m_Options(options) {}

    // Each stage relies on what the one before it established, for instance that every reference
    // resolved or that the main configuration exists, so an error closes the gate for the rest.
    // Inside a stage the work mostly goes on after a mistake, so one run can report many of them.
    BuildReport Run()
    {
        BuildReport report;
        Scan();
        if (!m_Diagnostics.HasErrors())
            Index();
        if (!m_Diagnostics.HasErrors())
            Resolve();
        if (!m_Diagnostics.HasErrors())
            Check();
        if (!m_Diagnostics.HasErrors())
            PlanReleases();
        if (!m_Diagnostics.HasErrors())
            ReadOutfits();
        if (!m_Diagnostics.HasErrors())
            Bake();
        if (!m_Diagnostics.HasErrors())
        {
            // The labels have to be in order before WriteContentRoot copies them into the
            // catalogue entries.
            Label();
            // The writing steps report failure by throwing, such as a sound that can no longer be
            // read. It is turned into a message here so that the caller still receives a report.
            try
            {
                WriteResources(report);
                WriteContentRoot(report);
                WriteSheets();
            }
            catch (const std::exception& error)
            {
                m_Diagnostics.Error("output", "", error.what());
            }
        }
        // The messages are copied before the report is asked whether it is fine. The notes
        // describe what the outside parts became, so they are passed on only for a successful
        // build.
        report.Errors = m_Diagnostics.Messages();
        if (report.Ok())
            report.Notes = m_ExternalNotes;
        return report;
    }

private:
    // --- Reading the sources -------------------------------------------------------------------------

    void Scan()
    {
        // Collects and sorts the paths first and loads afterwards. Loading has an order of its
        // own: configuration, sounds and string tables straight away, then sprite descriptions,
        // then undescribed SVGs, and outside parts last.
        const fs::path& root = m_Options.ContentDir;
        std::error_code error;
        if (!fs::is_directory(root, error))
        {
            m_Diagnostics.Error(root.string(), "", "the content folder does not exist");
            return;
        }
        // Paths are relative to the content folder and use forward slashes on every platform,
        // which the prefix tests below and the default address keys depend on.
        std::vector<std::string> files;
        // The error code overloads keep a folder that cannot be listed from throwing; the loop
        // ends and the reason is reported after it.
        for (auto it = fs::recursive_directory_iterator(root, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
        {
            const std::string name = it->path().filename().string();
            // Names with a leading dot are ignored. For a folder the descent has to be cancelled
            // too, or its contents would still be visited although the folder itself was skipped.
            if (!name.empty() && name.front() == '.')
            {
                if (it->is_directory())
                    it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file())
                files.push_back(fs::relative(it->path(), root).generic_string());
        }
        if (error)
            m_Diagnostics.Error(root.string(), "", "cannot list the content folder: " + error.message());
        // Directory order differs between machines; the build must not.
        std::sort(files.begin(), files.end());

        // Both kinds wait until the whole list has been seen, because an SVG gets default settings
        // only if no description claims it.
        std::vector<std::string> descriptions, svgs;
        for (const std::string& file : files)
        {
            if (EndsWith(file, ".md") || StartsWith(file, ReviewFolder))
                continue;
            // The order of these tests matters. The folder tests come before the extension tests,
            // so parts.json and string tables are not taken for configuration, and ".sprite.json"
            // comes before ".json" because such a name ends in both.
            if (StartsWith(file, ExternalFolder))
                AddExternalFile(file);
            else if (StartsWith(file, StringsFolder))
                LoadStringTable(file);
            else if (EndsWith(file, ".sprite.json"))
                descriptions.push_back(file);
            else if (EndsWith(file, ".json"))
                LoadConfig(file);
            else if (EndsWith(file, ".svg"))
                svgs.push_back(file);
            else if (EndsWith(file, ".wav") || EndsWith(file, ".ogg"))
                LoadSound(file);
            else
                m_Diagnostics.Error(file, "",
                                    "unknown kind of content file (expected .json, .svg, .wav or .ogg)");
        }

        // The SVGs that already have a description under their own name. Filled by the first loop
        // and read by the second.
        std::set<std::string> usedSvgs;
        for (const std::string& file : descriptions)
            LoadSpriteDescription(file, usedSvgs);
        // An SVG without a description of its own name is a sprite with the default description.
        for (const std::string& file : svgs)
        {
            if (!usedSvgs.contains(file))
                AddSprite(file, file.substr(0, file.size() - 4), m_Options.ContentDir / file, Json::object(),
                          {});
        }
        // Comes after the configuration files, since a part is matched to a category and entered
        // in a catalogue that must already be among the assets.
        for (const auto& [folder, pack] : m_ExternalPacks)
            ImportExternal(pack);
        // Needs the complete set of tables: in sorted order "UI.de" is loaded before the "UI.en"
        // it is compared with.
        CheckStringTables();
    }

    // Key, Labels and Bundle, shared by configuration files and sprite descriptions.
    bool ReadMeta(const Json& source, const std::string& file, const std::string& defaultKey, Asset& asset)
    {
        asset.File = file;
        asset.BuiltIn = StartsWith(file, ResourcesFolder);
        // For built-in assets the default key loses its folder, so resources/ui/Title.json is
        // addressed as "ui/Title". A Key written in the source is taken as it stands, without any
        // stripping.
        asset.Key = defaultKey;
        if (asset.BuiltIn)
            asset.Key = defaultKey.substr(std::string_view(ResourcesFolder).size());
        // Files of one folder share a bundle unless their Bundle field says otherwise:
        // characters/hair/Long.json goes into the group "characters/hair".
        asset.Group = ParentFolder(file);
        bool ok = true;
        if (auto it = source.find("Key"); it != source.end())
        {
            if (!it->is_string() || it->get<std::string>().empty())
            {
                m_Diagnostics.Error(file, "Key", "expected a non-empty address key");
                ok = false;
            }
            else
                asset.Key = it->get<std::string>();
        }
        if (auto it = source.find("Bundle"); it != source.end())
        {
            if (!it->is_string() || it->get<std::string>().empty())
            {
                m_Diagnostics.Error(file, "Bundle", "expected a non-empty bundle name");
                ok = false;
            }
            else
                asset.Group = it->get<std::string>();
        }
        // An absent field leaves the list empty. Order and duplicates do not matter at this point,
        // because Label sorts the list and removes repeats before anything is written.
        if (auto it = source.find("Labels"); it != source.end())
        {
            if (!it->is_array() ||
                !std::all_of(it->begin(), it->end(),
                             [](const Json& l) { return l.is_string() && !l.get<std::string>().empty(); }))
            {
                m_Diagnostics.Error(file, "Labels", "expected an array of non-empty labels");
                ok = false;
            }
            else
                asset.Labels = it->get<std::vector<std::string>>();
        }
        // False only after all three fields were looked at, so an author sees every mistake in
        // them at once. The callers that can get false drop the asset.
        return ok;
    }

    // Loads one configuration asset. The Type field picks the schema, and the schema drives
    // Normalise, which yields the value to be written and collects the references for Resolve. A
    // file without a known type cannot be interpreted, so it is reported and left out.
    void LoadConfig(const std::string& file)
    {
        std::optional<Json> source = ReadJsonFile(m_Options.ContentDir / file, file, m_Diagnostics);
        if (!source)
            return;
        if (!source->is_object())
        {
            m_Diagnostics.Error(file, "", "expected an object");
            return;
        }
        auto type = source->find("Type");
        if (type == source->end() || !type->is_string())
        {
            m_Diagnostics.Error(file, "Type", "missing the type of the asset");
            return;
        }
        const TypeSchema* schema = FindType(type->get<std::string>());
        if (!schema)
        {
            m_Diagnostics.Error(file, "Type", fmt::format("unknown type '{}'", type->get<std::string>()));
            return;
        }
        Asset asset;
        asset.Kind = AssetKind::Config;
        asset.Type = schema->Name;
        // The default key is the path without the five characters of ".json".
        if (!ReadMeta(*source, file, file.substr(0, file.size() - 5), asset))
            return;
        asset.Value = Normalise(*source, *schema, file, m_Diagnostics, asset.References);
        // The type is written into the normalised value as well, because Files dumps this value as
        // the shipped document.
        asset.Value["Type"] = asset.Type;
        m_Assets.push_back(std::move(asset));
    }

    // Loads the settings of a sprite from <name>.sprite.json. The picture is <name>.svg beside it
    // unless Source names another, so several descriptions can draw on one SVG with different
    // settings.
    void LoadSpriteDescription(const std::string& file, std::set<std::string>& usedSvgs)
    {
        std::optional<Json> source = ReadJsonFile(m_Options.ContentDir / file, file, m_Diagnostics);
        if (!source)
            return;
        if (!source->is_object())
        {
            m_Diagnostics.Error(file, "", "expected an object");
            return;
        }
        // The type may be left out here, since the file name already says what this is; only a
        // contradicting one is an error.
        if (auto type = source->find("Type"); type != source->end() && *type != "Sprite")
        {
            m_Diagnostics.Error(file, "Type", "a sprite description has the type 'Sprite'");
            return;
        }
        // The path without ".sprite.json" serves both as the default address key and as the base
        // of the default SVG name.
        const std::string stem = file.substr(0, file.size() - std::string_view(".sprite.json").size());
        std::string svg = stem + ".svg";
        // Source is relative to the folder of the description. In ui/Button.sprite.json,
        // "../art/Frame.svg" becomes "ui/../art/Frame.svg" and is normalised to "art/Frame.svg".
        if (auto it = source->find("Source"); it != source->end() && it->is_string())
        {
            const std::string folder = ParentFolder(file);
            svg = fs::path(folder.empty() ? it->get<std::string>() : folder + "/" + it->get<std::string>())
                      .lexically_normal()
                      .generic_string();
        }
        // A normalised path that still begins with "../" points above the content folder and is
        // refused, even if a file exists there.
        if (StartsWith(svg, "../") || !fs::is_regular_file(m_Options.ContentDir / svg))
        {
            m_Diagnostics.Error(file, "Source", fmt::format("missing SVG '{}'", svg));
            return;
        }
        // foo.sprite.json describes foo.svg; an SVG used by other descriptions too is still its own sprite.
        usedSvgs.insert(stem + ".svg");
        AddSprite(file, stem, m_Options.ContentDir / svg, *source, file);
    }

    // The common end of all three ways to a sprite: an SVG with a description, an SVG without one,
    // and a PNG from outside. An empty source object stands for the default settings, and an empty
    // descriptionFile makes messages name the picture itself.
    void AddSprite(const std::string& file, const std::string& defaultKey, const fs::path& svg,
                   const Json& source, const std::string& descriptionFile)
    {
        Asset asset;
        asset.Kind = AssetKind::Sprite;
        asset.Type = "Sprite";
        asset.Source = svg;
        if (!ReadMeta(source, file, defaultKey, asset))
            return;
        // Normalise wants somewhere to put references. They are not kept for sprites, so a sprite
        // never has dependencies.
        std::vector<Reference> none;
        asset.Value = Normalise(source, SpriteDescriptionSchema(),
                                descriptionFile.empty() ? file : descriptionFile, m_Diagnostics, none);
        // The settings are copied only when normalisation delivered them. Otherwise the sprite
        // keeps its default members.
        if (asset.Value.is_object() && asset.Value.contains("Scale"))
        {
            SpriteDescription& sprite = asset.Sprite;
            sprite.Source = svg;
            sprite.Scale = asset.Value["Scale"].get<double>();
            sprite.Pivot = {asset.Value["Pivot"][0].get<double>(), asset.Value["Pivot"][1].get<double>()};
            sprite.PivotInSprite = asset.Value["PivotSpace"] == "Sprite";
            sprite.PixelsPerUnit = asset.Value["PixelsPerUnit"].get<double>();
            for (std::size_t i = 0; i < 4; ++i)
                sprite.Border[i] = asset.Value["Border"][i].get<double>();
            sprite.Trim = asset.Value["Trim"].get<bool>();
        }
        m_Assets.push_back(std::move(asset));
    }

    // Registers a sound, provided its first bytes fit its extension. Both accepted extensions are
    // four characters long with the dot, which is why a fixed four is cut off for the key.
    void LoadSound(const std::string& file)
    {
        Asset asset;
        asset.Kind = AssetKind::Sound;
        asset.Type = "AudioClip";
        asset.Source = m_Options.ContentDir / file;
        asset.Extension = file.substr(file.size() - 4);
        // The result can be ignored: an empty object has no Key, Bundle or Labels that could be
        // wrong.
        ReadMeta(Json::object(), file, file.substr(0, file.size() - 4), asset);
        // Sounds are copied as they are; a wrong file would only fail on the player's device.
        std::optional<std::string> bytes = ReadFileBytes(asset.Source);
        // A WAV file starts with "RIFF", a four-byte size and "WAVE", so twelve bytes are the
        // least that can hold the header. The size test must come first, since comparing from
        // position 8 throws when the data is shorter than that. The Ogg test begins at 0 and is
        // merely unequal on short data.
        const bool wav = asset.Extension == ".wav";
        if (!bytes)
            m_Diagnostics.Error(file, "", "cannot read the file");
        else if (wav && (bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 ||
                         bytes->compare(8, 4, "WAVE") != 0))
            m_Diagnostics.Error(file, "", "not a WAV file");
        else if (!wav && bytes->compare(0, 4, "OggS") != 0)
            m_Diagnostics.Error(file, "", "not an Ogg file");
        else
            m_Assets.push_back(std::move(asset));
    }

    // Files the table under its name and locale. Both come from the file name, so a name that does
    // not fit the pattern leaves nothing to store it under.
    void LoadStringTable(const std::string& file)
    {
        // The first group is the table, the second the locale with any subtags:
        // strings/UI.zh-Hant.json gives "UI" and "zh-Hant". Subfolders do not match.
        static const std::regex Name(R"(strings/([A-Za-z0-9_]+)\.([A-Za-z]{2,3}(-[A-Za-z0-9]+)*)\.json)");
        std::smatch match;
        if (!std::regex_match(file, match, Name))
        {
            m_Diagnostics.Error(
                file, "", "string tables are named strings/<table>.<locale>.json, e.g. strings/UI.ja.json");
            return;
        }
        std::optional<Json> source = ReadJsonFile(m_Options.ContentDir / file, file, m_Diagnostics);
        if (!source)
            return;
        if (!source->is_object())
        {
            m_Diagnostics.Error(file, "", "expected an object of entry names to texts");
            return;
        }
        // Every entry that is not a string is reported. The table is stored all the same, and the
        // recorded error stops the build after this stage.
        for (const auto& [entry, text] : source->items())
        {
            if (!text.is_string())
                m_Diagnostics.Error(file, entry, "expected a string");
        }
        // The match refers to the characters of file rather than holding copies, so file must stay
        // unchanged up to here.
        m_Strings[match[1].str()][match[2].str()] = {file, std::move(*source)};
    }

    // Compares each translation with the English table. An entry missing from a translation is
    // accepted; an entry that English lacks, or one with different arguments, is an error.
    void CheckStringTables()
    {
        for (const auto& [table, locales] : m_Strings)
        {
            auto english = locales.find(FallbackLocale);
            if (english == locales.end())
            {
                m_Diagnostics.Error(
                    fmt::format("strings/{}.*.json", table), "",
                    fmt::format("no English table strings/{}.en.json, the fallback of every locale", table));
                // With no English table there is nothing to compare with, so the other locales of
                // this table are skipped.
                continue;
            }
            for (const auto& [locale, strings] : locales)
            {
                if (locale == FallbackLocale)
                    continue;
                for (const auto& [entry, text] : strings.Entries.items())
                {
                    auto original = english->second.Entries.find(entry);
                    if (original == english->second.Entries.end())
                        m_Diagnostics.Error(strings.File, entry, "not in the English table");
                    else if (text.is_string() && original->is_string() &&
                             Placeholders(text.get<std::string>()) !=
                                 Placeholders(original->get<std::string>()))
                        m_Diagnostics.Error(strings.File, entry,
                                            "its {NAME} arguments differ from the English text");
                }
            }
        }
    }

    // --- Parts from outside: PNGs named <Category>_<Part>_<Layer>[_<Variant>][_tint].png and
    // <Category>_<Part>_icon[_<Variant>].png, and parts.json naming each part's tint, variants and
    // release ----------------------------------------------------------------------------------------

    struct ExternalPack
    {
        std::string Folder; // external/<name>
        // Remembered apart from the PNGs, so that a folder of pictures without parts.json can be
        // reported under the name the manifest should have.
        bool HasManifest = false;
        // Paths relative to the content folder, in the sorted order in which Scan met them.
        std::vector<std::string> Pngs;
    };

    // One decoration in the making. ReadExternalManifest sets the name, tint, variants and
    // release; ReadExternalPng then adds the category and the pictures, using the file names.
    // ImportExternal turns the result into an asset.
    struct ExternalPart
    {
        std::string Name;
        std::string Tint = "None";
        // The order in the manifest is the order of the variants in the finished decoration, for
        // the icons as well as for the layer images.
        std::vector<std::string> Variants;
        int ReleaseVersion = 1;
        std::string Field; // in parts.json, for messages
        // Copied, not pointed at: adding the part's sprites moves the assets.
        std::string CategoryKey;
        // The layer IDs in the category's order. A layer's position here is the position of its
        // image set.
        Json CategoryLayers;
        // layer ID -> variant ("" for all) -> key; the tint masks likewise
        std::map<std::string, std::map<std::string, std::string>> Lines, Tints;
        std::map<std::string, std::string> Icons; // variant ("" for all) -> key
    };

    // Underscores are excluded because they separate the pieces of a file name. The lambda takes
    // unsigned char since isalnum is undefined for negative values, which plain char can produce
    // for non-ASCII text.
    static bool IsPlainName(const std::string& name)
    {
        return !name.empty() &&
               std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); });
    }

    // Sorts one file below external/ into its pack. For external/setA/Hair_Long_icon.png the rest
    // is "setA/Hair_Long_icon.png", so the pack is "setA" and the name is what follows the slash.
    void AddExternalFile(const std::string& file)
    {
        const std::string rest = file.substr(std::string_view(ExternalFolder).size());
        const auto slash = rest.find('/');
        // Refuses both a file lying directly in external/ and one in a nested folder; exactly one
        // slash may remain.
        if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos)
        {
            m_Diagnostics.Error(file, "", "outside parts go one folder deep: external/<folder>/<files>");
            return;
        }
        // The first file of a folder creates its pack, whether that file is the manifest or a PNG.
        ExternalPack& pack = m_ExternalPacks[rest.substr(0, slash)];
        pack.Folder = ExternalFolder + rest.substr(0, slash);
        const std::string name = rest.substr(slash + 1);
        if (name == ExternalManifest)
            pack.HasManifest = true;
        else if (EndsWith(name, ".png"))
            pack.Pngs.push_back(file);
        else
            m_Diagnostics.Error(file, "", "a folder of outside parts holds parts.json and PNGs only");
    }

    // Reads parts.json into parts by name. Faulty entries are reported and left out while the
    // others are still read, and any failure of the file as a whole gives an empty map.
    std::map<std::string, ExternalPart> ReadExternalManifest(const ExternalPack& pack)
    {
        std::map<std::string, ExternalPart> parts;
        const std::string file = pack.Folder + "/" + ExternalManifest;
        if (!pack.HasManifest)
        {
            m_Diagnostics.Error(file, "", "missing: it names the parts of the PNGs beside it");
            return parts;
        }
        std::optional<Json> source = ReadJsonFile(m_Options.ContentDir / file, file, m_Diagnostics);
        if (!source)
            return parts;
        // The object may hold nothing but Parts, so a misspelt or additional field at the top
        // level is noticed.
        if (!source->is_object() || !source->contains("Parts") || !(*source)["Parts"].is_array() ||
            source->size() != 1)
        {
            m_Diagnostics.Error(
                file, "", "expected {\"Parts\": [{\"Name\", \"Tint\", \"Variants\", \"ReleaseVersion\"}]}");
            return parts;
        }
        const Json& list = (*source)["Parts"];
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const Json& entry = list[i];
            ExternalPart part;
            // The position identifies the entry in messages, which works even when its name is the
            // thing that is wrong.
            part.Field = fmt::format("Parts[{}]", i);
            if (!entry.is_object() || !entry.contains("Name") || !entry["Name"].is_string() ||
                !IsPlainName(entry["Name"].get<std::string>()))
            {
                m_Diagnostics.Error(file, part.Field + ".Name",
                                    "expected the part's name, letters and digits only");
                continue;
            }
            part.Name = entry["Name"].get<std::string>();
            bool ok = true;
            // Walks the fields that are present rather than those expected, which is how unknown
            // names come to light. Absent fields keep the defaults of ExternalPart.
            for (const auto& [field, value] : entry.items())
            {
                const std::string where = part.Field + "." + field;
                if (field == "Name")
                    continue;
                if (field == "Tint" && value.is_string() &&
                    (value == "None" || value == "Hair" || value == "Skin"))
                    part.Tint = value.get<std::string>();
                else if (field == "Variants" && value.is_array() &&
                         std::all_of(value.begin(), value.end(),
                                     [](const Json& v) {
                                         // "tint" is not allowed as a variant because
                                         // ReadExternalPng takes a last piece "tint" for the mark
                                         // of a mask.
                                         return v.is_string() && IsPlainName(v.get<std::string>()) &&
                                                v != "tint";
                                     }))
                    part.Variants = value.get<std::vector<std::string>>();
                else if (field == "ReleaseVersion" && value.is_number_integer() && value.get<int>() >= 0)
                    part.ReleaseVersion = value.get<int>();
                else
                {
                    // This branch is reached by a known field with a wrong value as well as by an
                    // unknown field. The null pointer tells the two apart when the message is
                    // chosen.
                    const char* expected = field == "Tint" ? "\"None\", \"Hair\" or \"Skin\""
                                           : field == "Variants"
                                               ? "an array of variant names, letters and digits"
                                           : field == "ReleaseVersion" ? "a release number"
                                                                       : nullptr;
                    m_Diagnostics.Error(
                        file, where,
                        expected ? fmt::format("expected {}", expected)
                                 : std::string("unknown field (Name, Tint, Variants, ReleaseVersion)"));
                    ok = false;
                }
            }
            // A part of a release the content has not reached yet would build and never show.
            if (const int version = ContentVersion(); ok && part.ReleaseVersion > version)
            {
                m_Diagnostics.Error(file, part.Field + ".ReleaseVersion",
                                    fmt::format("release {} is later than the content version ({}, APPDATA's "
                                                "Version): the part would not be published",
                                                part.ReleaseVersion, version));
                ok = false;
            }
            // A part with a faulty field is not entered, and of two parts with the same name the
            // first one stays.
            if (ok && !parts.emplace(part.Name, part).second)
                m_Diagnostics.Error(file, part.Field + ".Name",
                                    fmt::format("part '{}' is named twice", part.Name));
        }
        return parts;
    }

    // APPDATA's Version, before the keys are indexed; 1 without one (its absence is reported later).
    int ContentVersion() const
    {
        for (const Asset& asset : m_Assets)
            if (asset.Key == AppDataKey && asset.Type == "AppDataSet")
                return asset.Value.value("Version", 1);
        return 1;
    }

    // Accepts the full address key or just its last piece, so "decor/Hair" is found by "Hair" as
    // well. It searches the list because m_Keys is empty until Index. The pointer is good only
    // until the next asset is added.
    const Asset* FindCategoryNamed(const std::string& name) const
    {
        for (const Asset& asset : m_Assets)
            if (asset.Type == "DecorationCategory" && !asset.BuiltIn &&
                (asset.Key == name || ParentFolder(asset.Key) + "/" + name == asset.Key))
                return &asset;
        return nullptr;
    }

    // The last pieces of the category keys, for messages. For a key without a slash rfind gives
    // npos, and adding 1 wraps to 0, so the whole key is taken.
    std::string CategoryNames() const
    {
        std::vector<std::string> names;
        for (const Asset& asset : m_Assets)
            if (asset.Type == "DecorationCategory" && !asset.BuiltIn)
                names.push_back(asset.Key.substr(asset.Key.rfind('/') + 1));
        return fmt::format("{}", fmt::join(names, ", "));
    }

    // Reads one PNG's file name into its part; false with a message when it fits nothing.
    void ReadExternalPng(const std::string& file, std::map<std::string, ExternalPart>& parts)
    {
        // In external/setA/Hair_Long_Front_Wavy_tint.png the pieces are category Hair, part Long,
        // layer Front, variant Wavy and the mark of a tint mask. The checks below go from the name
        // to the picture, and the first that fails ends the work on this file.
        const std::string stem = file.substr(0, file.size() - 4);
        const std::string name = stem.substr(stem.rfind('/') + 1);
        std::vector<std::string> tokens;
        // Keeps empty pieces, so a doubled or trailing underscore yields one that IsPlainName then
        // refuses.
        for (std::size_t start = 0;;)
        {
            const auto end = name.find('_', start);
            tokens.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (tokens.size() < 3 || tokens.size() > 5 ||
            !std::all_of(tokens.begin(), tokens.end(), [](const std::string& t) { return IsPlainName(t); }))
        {
            m_Diagnostics.Error(file, "",
                                "name it <Category>_<Part>_<Layer>[_<Variant>][_tint].png or "
                                "<Category>_<Part>_icon[_<Variant>].png");
            return;
        }
        // Points into m_Assets, so it must not be used after the AddSprite call at the end, which
        // may move the assets.
        const Asset* category = FindCategoryNamed(tokens[0]);
        if (!category)
        {
            m_Diagnostics.Error(
                file, "", fmt::format("unknown category '{}' (one of: {})", tokens[0], CategoryNames()));
            return;
        }
        auto found = parts.find(tokens[1]);
        if (found == parts.end())
        {
            m_Diagnostics.Error(file, "", fmt::format("part '{}' is not in {}", tokens[1], ExternalManifest));
            return;
        }
        ExternalPart& part = found->second;
        // The first PNG settles the category of a part, and later ones have to agree with it.
        if (!part.CategoryKey.empty() && part.CategoryKey != category->Key)
        {
            m_Diagnostics.Error(file, "",
                                fmt::format("part '{}' is already in category '{}'", part.Name,
                                            part.CategoryKey.substr(part.CategoryKey.rfind('/') + 1)));
            return;
        }
        part.CategoryKey = category->Key;
        part.CategoryLayers = category->Value["Layers"];
        // The word "icon" in the place of the layer always means a thumbnail.
        const bool icon = tokens[2] == "icon";
        // What follows the layer or "icon": a variant, the tint mark, both in that order, or
        // nothing. The mark is taken off first so that at most a variant remains.
        std::vector<std::string> rest(tokens.begin() + 3, tokens.end());
        const bool tint = !icon && !rest.empty() && rest.back() == "tint";
        if (tint)
            rest.pop_back();
        const std::string variant = rest.empty() ? std::string() : rest.front();
        // More than one remaining piece fits no pattern. An icon ending in "_tint" fails here as
        // well, since the mark is not removed for icons and no variant can have that name.
        if (rest.size() > 1 || (!variant.empty() && std::find(part.Variants.begin(), part.Variants.end(),
                                                              variant) == part.Variants.end()))
        {
            m_Diagnostics.Error(file, "",
                                part.Variants.empty()
                                    ? fmt::format("'{}' is not a variant: part '{}' has none in {}", variant,
                                                  part.Name, ExternalManifest)
                                    : fmt::format("'{}' is not a variant of part '{}' ({})", variant,
                                                  part.Name, fmt::join(part.Variants, ", ")));
            return;
        }
        const Json& layers = category->Value["Layers"];
        if (!icon && std::find(layers.begin(), layers.end(), tokens[2]) == layers.end())
        {
            std::vector<std::string> ids;
            for (const Json& id : layers)
                ids.push_back(id.get<std::string>());
            m_Diagnostics.Error(file, "",
                                fmt::format("'{}' is not a layer of category '{}' (its layers: {})",
                                            tokens[2], tokens[0], fmt::join(ids, ", ")));
            return;
        }
        if (tint && part.Tint == "None")
        {
            m_Diagnostics.Error(
                file, "",
                fmt::format("a tint mask, but part '{}' does not tint (its Tint in {} is \"None\")",
                            part.Name, ExternalManifest));
            return;
        }
        // The picture is decoded here to learn its size and to catch a damaged file during the
        // scan. The pixels are then dropped; the sprite keeps only the path.
        RgbaImage image;
        try
        {
            image = ReadPng(m_Options.ContentDir / file);
        }
        catch (const std::exception& error)
        {
            m_Diagnostics.Error(file, "", error.what());
            return;
        }
        const int width = icon ? ExternalIconSide : FigureCanvasWidth;
        const int height = icon ? ExternalIconSide : FigureCanvasHeight;
        if (image.Width != width || image.Height != height)
        {
            m_Diagnostics.Error(file, "",
                                fmt::format("{} x {} pixels; {} are {} x {}", image.Width, image.Height,
                                            icon ? "icons" : "parts, on the figure canvas,", width, height));
            return;
        }
        // Chooses the map by purpose and, for lines and masks, by layer, creating the layer's map
        // on first use. Icons have no layer, so they go into a single map.
        auto& slot = icon ? part.Icons : (tint ? part.Tints : part.Lines)[tokens[2]];
        slot[variant] = stem;
        // The path without its extension is both the value put into the slot and the default key
        // of the sprite, so the decoration's references will find it.
        AddSprite(file, stem, m_Options.ContentDir / file, Json::object(), {});
    }

    // Each layer's images in the order the variants are listed: one key for every variant, or one per
    // variant; nothing (with a message) when some variants are missing.
    std::optional<Json> VariantKeys(const ExternalPart& part, const std::map<std::string, std::string>& files,
                                    const std::string& what, const std::string& manifest)
    {
        // A single file without a variant name serves every variant, so the result is one key
        // however many variants the part has.
        if (files.size() == 1 && files.contains(""))
            return Json::array({files.at("")});
        // Otherwise each variant needs a file of its own. With the variants Plain and Wavy the
        // result is the key for Plain followed by the key for Wavy, whatever order the files were
        // found in.
        Json keys = Json::array();
        for (const std::string& variant : part.Variants)
        {
            auto it = files.find(variant);
            if (it == files.end())
            {
                m_Diagnostics.Error(
                    manifest, part.Field,
                    fmt::format("{} of part '{}' has no PNG for variant '{}'", what, part.Name, variant));
                return std::nullopt;
            }
            keys.push_back(it->second);
        }
        return keys;
    }

    // Builds a decoration from each part of a folder as if someone had written its configuration
    // by hand, so that Resolve and Check treat it like any other asset.
    void ImportExternal(const ExternalPack& pack)
    {
        std::map<std::string, ExternalPart> parts = ReadExternalManifest(pack);
        // Counted after the manifest was read, so that the comparison below sees only errors from
        // the PNGs.
        const std::size_t errors = m_Diagnostics.Messages().size();
        for (const std::string& png : pack.Pngs)
            ReadExternalPng(png, parts);
        // A rejected PNG would otherwise also be reported as a missing variant, icon or layer,
        // hiding the real cause.
        if (m_Diagnostics.Messages().size() != errors)
            return;
        const std::string manifest = pack.Folder + "/" + ExternalManifest;
        for (auto& [name, part] : parts)
        {
            // The category is known only from file names, so an empty key means that no PNG
            // mentioned this part.
            if (part.CategoryKey.empty())
            {
                m_Diagnostics.Error(manifest, part.Field, fmt::format("no PNGs for part '{}'", name));
                continue;
            }
            const std::string categoryName = part.CategoryKey.substr(part.CategoryKey.rfind('/') + 1);
            if (part.Lines.empty() && part.Tints.empty())
            {
                m_Diagnostics.Error(
                    manifest, part.Field,
                    fmt::format("part '{}' has no layer PNG ({}_{}_<Layer>.png)", name, categoryName, name));
                continue;
            }
            // A tint without a mask would have no pixels to colour. The reverse case, a mask
            // without a tint, was already refused with the PNG.
            if (part.Tint != "None" && part.Tints.empty())
            {
                m_Diagnostics.Error(
                    manifest, part.Field + ".Tint",
                    fmt::format("part '{}' tints with {} but has no tint mask ({}_{}_<Layer>_tint.png, "
                                "the pixels the colour changes, drawn in the base colour)",
                                name, part.Tint, categoryName, name));
                continue;
            }
            if (part.Icons.empty())
            {
                m_Diagnostics.Error(manifest, part.Field,
                                    fmt::format("part '{}' has no icon ({}_{}_icon.png, {} x {})", name,
                                                categoryName, name, ExternalIconSide, ExternalIconSide));
                continue;
            }
            // Refers to the part's own copy, so it does not depend on where the category asset
            // lies in memory.
            const Json& layers = part.CategoryLayers;
            Json imageSets = Json::array();
            bool ok = true;
            // Image sets correspond to the category's layers by position, so a layer without
            // pictures still gets an empty set to hold its place.
            for (const Json& layerId : layers)
            {
                const std::string layer = layerId.get<std::string>();
                Json images = Json::array();
                // The tinted fill under the lines drawn over it.
                if (auto tint = part.Tints.find(layer); tint != part.Tints.end())
                {
                    std::optional<Json> keys =
                        VariantKeys(part, tint->second, "the tint mask of " + layer, manifest);
                    ok = ok && keys;
                    if (keys)
                        images.push_back({{"Variants", *keys}, {"Color", part.Tint}});
                }
                if (auto line = part.Lines.find(layer); line != part.Lines.end())
                {
                    std::optional<Json> keys = VariantKeys(part, line->second, "layer " + layer, manifest);
                    ok = ok && keys;
                    if (keys)
                        images.push_back({{"Variants", *keys}, {"Color", "None"}});
                }
                imageSets.push_back({{"Images", images}});
            }
            // Only the empty sets at the end can go without shifting the rest. For the layers
            // Back, Body and Front with pictures on Body alone, the list of three becomes an empty
            // set followed by the one for Body.
            while (!imageSets.empty() && imageSets.back()["Images"].empty())
                imageSets.erase(imageSets.end() - 1);
            // Evaluated even if a layer has already failed, so that missing icons are reported in
            // the same run.
            std::optional<Json> icons = VariantKeys(part, part.Icons, "the icon", manifest);
            if (!ok || !icons)
                continue;
            const std::string key = pack.Folder + "/" + name;
            // The GUID comes from the key, so a saved character still finds the part after a rebuild.
            const std::string digest = ContentCatalog::Hash(key);
            // Cuts the first 32 characters of the digest into the usual 8-4-4-4-12 groups.
            // Renaming the folder or the part changes the key and therefore the GUID.
            const std::string guid =
                fmt::format("{}-{}-{}-{}-{}", digest.substr(0, 8), digest.substr(8, 4), digest.substr(12, 4),
                            digest.substr(16, 4), digest.substr(20, 12));
            const Json source{{"Type", "DecorationAsset"},    {"GUID", guid},
                              {"Category", part.CategoryKey}, {"ImageSets", imageSets},
                              {"ThumbnailIcons", *icons},     {"ReleaseVersion", part.ReleaseVersion}};
            Asset asset;
            asset.Kind = AssetKind::Config;
            asset.Type = "DecorationAsset";
            // Passing the manifest as the file makes messages point to it and puts the part into
            // the bundle group of its folder. The empty object cannot produce an error.
            ReadMeta(Json::object(), manifest, key, asset);
            asset.Value =
                Normalise(source, *FindType("DecorationAsset"), manifest, m_Diagnostics, asset.References);
            asset.Value["Type"] = asset.Type;
            // Done before the asset is added, so a part that no catalogue can take is not added
            // either.
            if (!AddToCatalog(part.CategoryKey, key, manifest, part.Field))
                continue;
            // Gathers the sprite keys for the note; the set puts them in a fixed order.
            std::set<std::string> sprites;
            for (const auto* group : {&part.Lines, &part.Tints})
                for (const auto& [layer, files] : *group)
                    for (const auto& [variant, sprite] : files)
                        sprites.insert(sprite);
            for (const auto& [variant, icon] : part.Icons)
                sprites.insert(icon);
            m_ExternalNotes.push_back(
                fmt::format("{}: part {} ({}, {} variant{}, release {}) is {} (GUID {}); sprites {}",
                            pack.Folder, name, categoryName, std::max<std::size_t>(1, part.Variants.size()),
                            part.Variants.size() > 1 ? "s" : "", std::max(1, part.ReleaseVersion), key, guid,
                            fmt::join(sprites, ", ")));
            // Lets WriteSheets draw the outside parts on a sheet of their own.
            m_ExternalKeys.insert(key);
            m_Assets.push_back(std::move(asset));
        }
    }

    // Puts an outside part into the catalogue that lists its category.
    bool AddToCatalog(const std::string& categoryKey, const std::string& key, const std::string& manifest,
                      const std::string& field)
    {
        // The key was taken from a category found earlier and assets are never removed, so the
        // lookup succeeds.
        const Asset& category = *FindCategoryNamed(categoryKey);
        for (Asset& catalog : m_Assets)
        {
            if (catalog.Type != "DecorationCatalog")
                continue;
            const Json& categories = catalog.Value["Categories"];
            // References are not resolved at this stage, so the catalogue may still name its
            // category by key or by GUID.
            const bool lists =
                std::any_of(categories.begin(), categories.end(),
                            [&](const Json& entry)
                            { return entry == category.Key || entry == category.Value.value("GUID", ""); });
            if (!lists)
                continue;
            // The new entry needs a matching reference or Resolve would pass over it. Both use the
            // size before the addition: with four items present the reference points to /Items/4,
            // which is where push_back puts the key.
            Json& items = catalog.Value["Items"];
            Reference reference;
            reference.Field = fmt::format("Items[{}]", items.size());
            reference.Pointer = Json::json_pointer(fmt::format("/Items/{}", items.size()));
            reference.Type = "DecorationAsset";
            reference.Value = key;
            items.push_back(key);
            catalog.References.push_back(std::move(reference));
            // Only the first catalogue that lists the category receives the part.
            return true;
        }
        m_Diagnostics.Error(manifest, field, fmt::format("no catalogue lists category '{}'", categoryKey));
        return false;
    }

    // --- Cross-references -----------------------------------------------------------------------------

    void Index()
    {
        // Records positions in m_Assets, so no asset may be added, removed or moved from here on.
        for (std::size_t i = 0; i < m_Assets.size(); ++i)
        {
            const Asset& asset = m_Assets[i];
            if (!ContentCatalog::IsSafeEntryName(asset.Key))
            {
                m_Diagnostics.Error(
                    asset.File, "Key",
                    fmt::format("'{}' cannot be an address key (it must be a plain relative path)",
                                asset.Key));
                continue;
            }
            // On a clash emplace leaves the earlier asset in place, and the message names its file
            // beside the one being looked at.
            if (auto [it, added] = m_Keys.emplace(asset.Key, i); !added)
                m_Diagnostics.Error(
                    asset.File, "Key",
                    fmt::format("address key '{}' is also used by {}", asset.Key, m_Assets[it->second].File));
            const TypeSchema* schema = FindType(asset.Type);
            // Some asset types may have no schema and others have no GUID, hence the tests before
            // the field is read.
            if (schema && schema->HasGuid && asset.Value.contains("GUID"))
            {
                const std::string guid = asset.Value["GUID"].get<std::string>();
                if (auto [it, added] = m_Guids.emplace(guid, i); !added)
                    m_Diagnostics.Error(
                        asset.File, "GUID",
                        fmt::format("duplicate GUID '{}' (also in {})", guid, m_Assets[it->second].File));
            }
        }
    }

    // Null for an unknown key. Usable only after Index; from then on the pointers stay good
    // because the list no longer changes size.
    const Asset* FindByKey(const std::string& key) const
    {
        auto it = m_Keys.find(key);
        return it == m_Keys.end() ? nullptr : &m_Assets[it->second];
    }

    // Replaces each reference by the address key of its target and records the target as a
    // dependency. A reference that fails is reported and left as written, which is why Check may
    // run only after an error-free pass.
    void Resolve()
    {
        for (Asset& asset : m_Assets)
        {
            for (const Reference& reference : asset.References)
            {
                // Strings live in tables that are not assets, so they are only checked for
                // existence and add no dependency.
                if (reference.Type == "StringTableEntry")
                {
                    ResolveString(asset, reference);
                    continue;
                }
                // The text is tried as an address key first and as a GUID second. A GUID counts
                // only if its asset has the requested type; otherwise the reference is treated as
                // unknown.
                const Asset* target = FindByKey(reference.Value);
                if (!target)
                {
                    auto guid = m_Guids.find(reference.Value);
                    if (guid != m_Guids.end() && m_Assets[guid->second].Type == reference.Type)
                        target = &m_Assets[guid->second];
                }
                if (!target)
                {
                    std::string message;
                    if (reference.Type == "Sprite")
                        message = fmt::format("missing sprite '{}'", reference.Value);
                    else if (reference.Type == "AudioClip")
                        message = fmt::format("missing sound '{}'", reference.Value);
                    else
                        message =
                            fmt::format("unknown reference '{}': no {} has this key{}", reference.Value,
                                        reference.Type, FindType(reference.Type)->HasGuid ? " or GUID" : "");
                    m_Diagnostics.Error(asset.File, reference.Field, message);
                    continue;
                }
                // Only a match by address key can get here with the wrong type, since the GUID
                // lookup has compared it already.
                if (target->Type != reference.Type)
                {
                    m_Diagnostics.Error(
                        asset.File, reference.Field,
                        fmt::format("'{}' is a {}, not a {}", reference.Value, target->Type, reference.Type));
                    continue;
                }
                // The flags have to be equal, so the check works in both directions and the
                // message depends on which side refers.
                if (target->BuiltIn != asset.BuiltIn)
                {
                    m_Diagnostics.Error(
                        asset.File, reference.Field,
                        asset.BuiltIn
                            ? fmt::format("'{}' is in the content root, which built-in "
                                          "resources cannot use: they load before any download",
                                          reference.Value)
                            : fmt::format("'{}' is a built-in resource, not part of the content root",
                                          reference.Value));
                    continue;
                }
                // References are stored by address key, whichever way the author wrote them.
                asset.Value[reference.Pointer] = target->Key;
                // A reference to itself is not a dependency. It would make the asset look as if
                // something else referred to it, and ReleaseKeys would no longer start from it.
                if (target->Key != asset.Key)
                    asset.Dependencies.insert(target->Key);
            }
        }
    }

    // Looks at the English table alone. CheckStringTables has already made sure that other locales
    // have no entries beyond it.
    void ResolveString(const Asset& asset, const Reference& reference)
    {
        auto table = m_Strings.find(reference.Value);
        if (table == m_Strings.end() || !table->second.contains(FallbackLocale))
        {
            m_Diagnostics.Error(asset.File, reference.Field,
                                fmt::format("unknown string table '{}'", reference.Value));
            return;
        }
        if (!table->second.at(FallbackLocale).Entries.contains(reference.Entry))
            m_Diagnostics.Error(
                asset.File, reference.Field,
                fmt::format("unknown entry '{}' in string table '{}'", reference.Entry, reference.Value));
    }

    // --- Rules of the decoration model ----------------------------------------------------------------

    void Check()
    {
        // PlanReleases and Composer use the result of this lookup without testing it, so they may
        // run only after this check has passed.
        const Asset* appData = FindByKey(AppDataKey);
        if (!appData || appData->Type != "AppDataSet")
            m_Diagnostics.Error("content", "",
                                fmt::format("no AppDataSet under the address key \"{}\"", AppDataKey));
        for (const Asset& asset : m_Assets)
        {
            if (asset.Type == "DecorationAsset")
                CheckDecorationAsset(asset);
            else if (asset.Type == "DecorationCatalog")
                CheckCatalog(asset);
            else if (asset.Type == "DecorationLayers")
                CheckUnique(asset, "Layers", "layer ID");
            else if (asset.Type == "ColorTable")
                CheckUnique(asset, "Colors", "colour ID");
            else if (asset.Type == "AppDataSet")
                CheckAppData(asset);
        }
    }

    // Checks that variants, layers and image keys of a decoration fit together. The number of
    // thumbnail icons is taken as the number of variants, and the rest is measured against it.
    void CheckDecorationAsset(const Asset& asset)
    {
        const Json& value = asset.Value;
        const std::size_t variants = value["ThumbnailIcons"].size();
        if (variants == 0)
            m_Diagnostics.Error(asset.File, "ThumbnailIcons", "needs one icon per variant, so at least one");
        if (variants > MaxVariantCount)
            m_Diagnostics.Error(
                asset.File, "ThumbnailIcons",
                fmt::format("{} variants; an asset has at most {}", variants, MaxVariantCount));
        // Resolve has turned the category into an address key, so a lookup by key is enough even
        // if the author wrote a GUID.
        if (const Asset* category = FindByKey(value["Category"].get<std::string>()))
        {
            const std::size_t layers = category->Value["Layers"].size();
            if (value["ImageSets"].size() > layers)
                m_Diagnostics.Error(
                    asset.File, "ImageSets",
                    fmt::format("{} image sets, but category '{}' has only {} layers to draw them on",
                                value["ImageSets"].size(), category->Key, layers));
        }
        const Json& sets = value["ImageSets"];
        for (std::size_t s = 0; s < sets.size(); ++s)
        {
            const Json& images = sets[s]["Images"];
            if (images.size() > MaxImagesPerSet)
                m_Diagnostics.Error(
                    asset.File, fmt::format("ImageSets[{}].Images", s),
                    fmt::format("{} images; a set holds at most {}", images.size(), MaxImagesPerSet));
            for (std::size_t i = 0; i < images.size(); ++i)
            {
                // Colours are paired with layers by counting images that have a key; that only works when an
                // image has a key for every variant, one key for all of them, or none at all.
                const Json& keys = images[i]["Variants"];
                const auto present = static_cast<std::size_t>(
                    std::count_if(keys.begin(), keys.end(),
                                  [](const Json& key) { return !key.get<std::string>().empty(); }));
                // With three variants, one key, three keys or three empty strings pass. Two keys
                // fail, and so do three of which one is empty, because there present is 2.
                const bool valid =
                    present == 0 || keys.size() == 1 || (keys.size() == variants && present == variants);
                if (!valid)
                    m_Diagnostics.Error(
                        asset.File, fmt::format("ImageSets[{}].Images[{}].Variants", s, i),
                        fmt::format("{} keys ({} empty) for {} variants; an image needs a key for every "
                                    "variant, one key for all of them, or none",
                                    keys.size(), keys.size() - present, variants));
            }
        }
    }

    // Both lists contain address keys by now, so an item written once by key and once by GUID is
    // recognised as a duplicate.
    void CheckCatalog(const Asset& asset)
    {
        std::set<std::string> categories;
        const Json& listed = asset.Value["Categories"];
        for (std::size_t i = 0; i < listed.size(); ++i)
        {
            if (!categories.insert(listed[i].get<std::string>()).second)
                m_Diagnostics.Error(asset.File, fmt::format("Categories[{}]", i),
                                    fmt::format("'{}' is listed twice", listed[i].get<std::string>()));
        }
        std::set<std::string> items;
        const Json& list = asset.Value["Items"];
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const std::string key = list[i].get<std::string>();
            if (!items.insert(key).second)
                m_Diagnostics.Error(asset.File, fmt::format("Items[{}]", i),
                                    fmt::format("'{}' is listed twice", key));
            const Asset* item = FindByKey(key);
            if (!item)
                continue;
            // The reference had to resolve to a DecorationAsset, so the item has a category to
            // read.
            const std::string category = item->Value["Category"].get<std::string>();
            if (!categories.contains(category))
                m_Diagnostics.Error(
                    asset.File, fmt::format("Items[{}]", i),
                    fmt::format("the category '{}' of '{}' is not in Categories, so no palette shows it",
                                category, key));
        }
    }

    // Expects a list of objects that each have an ID. The first use of an ID is accepted and each
    // later one is reported at its own position.
    void CheckUnique(const Asset& asset, const char* field, const char* what)
    {
        std::set<std::string> ids;
        const Json& list = asset.Value[field];
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const std::string id = list[i]["ID"].get<std::string>();
            if (!ids.insert(id).second)
                m_Diagnostics.Error(asset.File, fmt::format("{}[{}].ID", field, i),
                                    fmt::format("duplicate {} '{}'", what, id));
        }
    }

    // An unknown key gives an empty set, so whatever is looked up in it counts as missing.
    std::set<std::string> Ids(const std::string& key, const char* field) const
    {
        std::set<std::string> ids;
        if (const Asset* table = FindByKey(key))
        {
            for (const Json& item : table->Value[field])
                ids.insert(item["ID"].get<std::string>());
        }
        return ids;
    }

    void CheckAppData(const Asset& asset)
    {
        const Json& value = asset.Value;
        // Pairs each default colour with the table it must come from. An empty ID means no default
        // and is accepted.
        for (const auto& [field, table] :
             {std::pair{"DefaultHairColorID", "HairColors"}, {"DefaultSkinColorID", "SkinColors"}})
        {
            const std::string id = value[field].get<std::string>();
            const std::string tableKey = value[table].get<std::string>();
            if (!id.empty() && !Ids(tableKey, "Colors").contains(id))
                m_Diagnostics.Error(asset.File, field,
                                    fmt::format("colour '{}' is not in {} ('{}')", id, table, tableKey));
        }
        if (value["MinItemScale"].get<double>() > value["MaxItemScale"].get<double>())
            m_Diagnostics.Error(asset.File, "MinItemScale", "is larger than MaxItemScale");
        // The checks above hold for every AppDataSet. The layer order is taken only from the one
        // under the main key.
        if (asset.Key != AppDataKey)
            return;
        // Every category draws on layers of the one layer order the configuration names.
        const std::string layersKey = value["ImageLayers"].get<std::string>();
        const std::set<std::string> layers = Ids(layersKey, "Layers");
        for (const Asset& category : m_Assets)
        {
            if (category.Type != "DecorationCategory")
                continue;
            const Json& ids = category.Value["Layers"];
            for (std::size_t i = 0; i < ids.size(); ++i)
            {
                if (!layers.contains(ids[i].get<std::string>()))
                    m_Diagnostics.Error(category.File, fmt::format("Layers[{}]", i),
                                        fmt::format("unknown layer ID '{}' (not in ImageLayers '{}')",
                                                    ids[i].get<std::string>(), layersKey));
            }
        }
    }

    // --- Building --------------------------------------------------------------------------------------

    void Bake()
    {
        // Bakes the sprites on several threads. The pointers stay good because nothing is added to
        // m_Assets in this stage.
        std::vector<Asset*> sprites;
        for (Asset& asset : m_Assets)
        {
            if (asset.Kind == AssetKind::Sprite)
                sprites.push_back(&asset);
        }
        // One slot per sprite, so two threads never write to the same string and no lock is
        // needed. The workers leave the shared diagnostics alone.
        std::vector<std::string> failures(sprites.size());
        std::atomic<std::size_t> next{0};
        auto work = [&]
        {
            // The atomic increment gives each index to exactly one thread. A thread that draws a
            // number past the end simply stops.
            for (std::size_t i = next++; i < sprites.size(); i = next++)
            {
                // An exception leaving the function of a thread would end the program, so each one
                // is caught here and kept as text.
                try
                {
                    sprites[i]->Baked = BakeSprite(sprites[i]->Sprite);
                }
                catch (const std::exception& error)
                {
                    failures[i] = error.what();
                }
            }
        };
        // A job count of 0 means automatic: the number of hardware threads, at least 1 because it
        // may be reported as 0, and at most 8. An explicit count is not held to 8.
        unsigned jobs =
            m_Options.Jobs ? m_Options.Jobs : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
        // More threads than sprites would have nothing to do. With 16 hardware threads and 5
        // sprites, 8 becomes 5.
        jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(1, sprites.size())));
        std::vector<std::jthread> workers;
        // Starts at 1 because the calling thread does a share of the work itself.
        for (unsigned i = 1; i < jobs; ++i)
            workers.emplace_back(work);
        work();
        // Destroying a jthread joins it, so after this line all results and failures are complete
        // and may be read.
        workers.clear();
        // Reported in asset order, whichever thread finished first.
        for (std::size_t i = 0; i < sprites.size(); ++i)
        {
            if (!failures[i].empty())
                m_Diagnostics.Error(
                    sprites[i]->File, "Source",
                    fmt::format("{}: {}",
                                fs::relative(sprites[i]->Source, m_Options.ContentDir).generic_string(),
                                failures[i]));
        }
    }

    // Sorting and removing repeats makes the output independent of the order in which an author
    // wrote the labels.
    void Label()
    {
        for (Asset& asset : m_Assets)
        {
            std::sort(asset.Labels.begin(), asset.Labels.end());
            asset.Labels.erase(std::unique(asset.Labels.begin(), asset.Labels.end()), asset.Labels.end());
        }
    }

    // --- Releases --------------------------------------------------------------------------------------

    // The release a decoration first ships in; 0 and 1 both mean the first.
    static int DecorationRelease(const Asset& asset)
    {
        return std::max(1, asset.Value.value("ReleaseVersion", 1));
    }

    // Only decorations have a release of their own. Other assets belong to a release when
    // something in it leads to them.
    bool IsLaterDecoration(const Asset& asset, int release) const
    {
        return asset.Type == "DecorationAsset" && DecorationRelease(asset) > release;
    }

    // May a release reach `to` from `from`? Not a decoration of a later release; and a catalogue does not
    // keep a category on its own when it lists items of that category: the category comes with them, so
    // a release without any of them has no empty tab.
    bool Follows(const Asset& from, const Asset& to, int release) const
    {
        if (IsLaterDecoration(to, release))
            return false;
        // Suppose a catalogue lists Hats, whose only item ships in release 2. In release 1 neither
        // the catalogue nor the item leads to Hats, so it stays out unless something else refers
        // to it.
        if (from.Type == "DecorationCatalog" && to.Type == "DecorationCategory")
            return !m_CategoriesWithItems.contains({from.Key, to.Key});
        return true;
    }

    // The keys of release `release`: everything reached from the assets nothing refers to, through the
    // references that release follows.
    std::set<std::string> ReleaseKeys(int release, const std::string& from = {}) const
    {
        // A walk along the dependencies with an explicit stack. With `from` given it starts at
        // that one asset instead of the unreferenced ones, which yields the preload set when the
        // main configuration is passed.
        std::vector<const Asset*> pending;
        std::set<std::string> reached;
        for (const Asset& asset : m_Assets)
        {
            if (asset.BuiltIn || IsLaterDecoration(asset, release))
                continue;
            // Depends on m_Referred being complete; before that, nearly everything would look like
            // a starting point.
            if (from.empty() ? !m_Referred.contains(asset.Key) : asset.Key == from)
            {
                reached.insert(asset.Key);
                pending.push_back(&asset);
            }
        }
        while (!pending.empty())
        {
            const Asset* asset = pending.back();
            pending.pop_back();
            for (const std::string& key : asset->Dependencies)
            {
                // The insertion succeeds only the first time a key is reached, so each asset is
                // expanded once and circular references come to an end. It is tested last so that
                // a link the release does not follow leaves no key behind.
                const Asset* dependency = FindByKey(key);
                if (dependency && Follows(*asset, *dependency, release) && reached.insert(key).second)
                    pending.push_back(dependency);
            }
        }
        return reached;
    }

    void PlanReleases()
    {
        // This loop has to finish before the first call of ReleaseKeys, which reads both sets
        // through its starting points and through Follows.
        for (const Asset& asset : m_Assets)
        {
            for (const std::string& key : asset.Dependencies)
                if (key != asset.Key)
                    m_Referred.insert(key);
            if (asset.Type != "DecorationCatalog")
                continue;
            for (const Json& item : asset.Value["Items"])
                if (const Asset* decoration = FindByKey(item.get<std::string>()))
                    m_CategoriesWithItems.insert(
                        {asset.Key, decoration->Value["Category"].get<std::string>()});
        }
        // Check guarantees that the asset exists.
        const Asset& appData = *FindByKey(AppDataKey);
        const int version = appData.Value["Version"].get<int>();
        // A release asked for in the options wins over the content version, and without one a
        // version of 0 counts as 1.
        m_Latest = m_Options.Release > 0 ? m_Options.Release : std::max(1, version);
        if (m_Options.Release > version)
            m_Diagnostics.Error(appData.File, "Version",
                                fmt::format("release {} was asked for, but the content version is {}",
                                            m_Options.Release, version));
        // Goes upwards because emplace keeps the first value stored: a key found in releases 1, 2
        // and 3 is recorded as introduced in 1.
        for (int release = 1; release <= m_Latest; ++release)
        {
            std::set<std::string> keys = ReleaseKeys(release);
            for (const std::string& key : keys)
                m_Introduced.emplace(key, release);
            // Only a catalogue may list what a release does not ship yet: anything else that names a
            // later decoration would fail to load in this release.
            for (const std::string& key : keys)
            {
                const Asset& asset = *FindByKey(key);
                if (asset.Type == "DecorationCatalog")
                    continue;
                // Walks the raw dependencies rather than the reached keys, because ReleaseKeys
                // leaves a later decoration out silently.
                for (const std::string& dependency : asset.Dependencies)
                {
                    const Asset* target = FindByKey(dependency);
                    if (target && IsLaterDecoration(*target, release))
                        m_Diagnostics.Error(
                            asset.File, "",
                            fmt::format("refers to '{}' (ReleaseVersion {}), which release {} does not ship",
                                        dependency, DecorationRelease(*target), release));
                }
            }
            // Release 1 is stored at index 0, so readers subtract one from the release number.
            m_ReleaseKeys.push_back(std::move(keys));
        }
    }

    // The bundle an asset goes into. Bundles are content-addressed, so a bundle of one release stays the
    // same file in every later one only when nothing is added to it: what a release adds goes into
    // bundles of its own.
    std::string BundleGroup(const Asset& asset) const
    {
        // Every release rewrites the catalogues (their item lists) and the configuration (its Version):
        // alone in their bundles, they leave the files beside them in bundles that stay the same.
        if (asset.Type == "DecorationCatalog" || asset.Type == "AppDataSet")
            return fmt::format("{}#{}", asset.Group, asset.Key);
        // In the folder "hair", an asset from release 1 goes to "hair" and one that first appears
        // in release 3 goes to "hair@3". The lookup throws for a key that no planned release
        // contains, so pass only assets taken from a release.
        const int release = m_Introduced.at(asset.Key);
        return release <= 1 ? asset.Group : fmt::format("{}@{}", asset.Group, release);
    }

    // What the asset's key loads inside its container.
    static std::string EntryName(const Asset& asset)
    {
        // For a sprite this is the JSON record, which in turn names the PNG. The name must match
        // the first file that Files returns.
        switch (asset.Kind)
        {
        case AssetKind::Config:
            return asset.Key + ".json";
        case AssetKind::Sprite:
            return asset.Key + ".sprite.json";
        case AssetKind::Sound:
            return asset.Key + asset.Extension;
        }
        return asset.Key;
    }

    // The files of one asset inside its container, the first one being its EntryName.
    std::vector<BundleFile> Files(const Asset& asset, const std::set<std::string>* releaseKeys = nullptr,
                                  int release = 0) const
    {
        // Called without a release for built-in resources, whose lists and version are then
        // written unchanged.
        switch (asset.Kind)
        {
        case AssetKind::Config:
        {
            // Works on a copy, because the same asset is written again for other releases with a
            // different selection.
            Json value = asset.Value;
            if (releaseKeys && asset.Type == "DecorationCatalog")
            {
                // Leaves out the keys that this release does not ship and keeps the order of the
                // others.
                for (const char* field : {"Categories", "Items"})
                {
                    Json kept = Json::array();
                    for (const Json& key : value[field])
                        if (releaseKeys->contains(key.get<std::string>()))
                            kept.push_back(key);
                    value[field] = std::move(kept);
                }
            }
            // The items of this release are the ones the palettes mark new.
            if (releaseKeys && asset.Type == "AppDataSet")
                value["Version"] = release;
            // An explicit content root in the source is respected. Null is replaced by the URL
            // from the options or, without one, by a file URL of the output folder.
            if (asset.Type == "DepotData" && value["contentRoot"].is_null())
                value["contentRoot"] = m_Options.ContentRootUrl.empty() ? FileUrl(m_Options.ContentRootDir)
                                                                        : m_Options.ContentRootUrl;
            return {{EntryName(asset), Bytes(value.dump(2) + "\n"), true}};
        }
        case AssetKind::Sprite:
        {
            const std::string texture = asset.Key + ".png";
            const Json record = SpriteRecord(texture, asset.Baked.Geometry, asset.Sprite.PixelsPerUnit);
            return {{EntryName(asset), Bytes(record.dump(2) + "\n"), true},
                    {texture, asset.Baked.Png, false}};
        }
        case AssetKind::Sound:
        {
            // Read again at writing time, since LoadSound kept only the path. If the file has
            // become unreadable, the exception ends up as an output error in Run.
            std::optional<std::string> bytes = ReadFileBytes(asset.Source);
            if (!bytes)
                throw std::runtime_error(fmt::format("{}: cannot read the file", asset.File));
            return {{EntryName(asset), Bytes(*bytes), false}};
        }
        }
        return {};
    }

    // Writes the built-in assets as loose files, all string tables, and an index that leads from
    // key and type to file.
    void WriteResources(BuildReport& report)
    {
        OutputTree tree(m_Options.ResourcesDir);
        Json index = Json::array();
        for (const Asset& asset : m_Assets)
        {
            if (!asset.BuiltIn)
                continue;
            std::vector<BundleFile> files = Files(asset);
            // The first file is the one the key stands for, so a sprite is listed with its record
            // and not with its PNG.
            index.push_back({{"Key", asset.Key}, {"Type", asset.Type}, {"File", files.front().Name}});
            for (const BundleFile& file : files)
                tree.Write(file.Name, file.Bytes);
        }
        for (const auto& [table, locales] : m_Strings)
        {
            for (const auto& [locale, strings] : locales)
            {
                const std::string name = fmt::format("{}{}.{}.json", StringsFolder, table, locale);
                tree.Write(name, strings.Entries.dump(2) + "\n");
                // A table and locale are addressed together, so strings/UI.ja.json gets the key
                // "UI.ja".
                index.push_back(
                    {{"Key", fmt::format("{}.{}", table, locale)}, {"Type", "StringTable"}, {"File", name}});
            }
        }
        // Mixes assets and string tables into one order by key, so the index does not depend on
        // the order of writing.
        std::sort(index.begin(), index.end(),
                  [](const Json& a, const Json& b) { return a["Key"] < b["Key"]; });
        report.Resources = index.size();
        tree.Write("index.json", Json{{"FormatVersion", 1}, {"Resources", index}}.dump(2) + "\n");
        tree.Commit();
    }

    // Writes the bundles of each release from the first to the newest, keeping the catalogue texts
    // in memory until the end. Going upwards also lets each release be compared with its
    // predecessor for the figures.
    void WriteContentRoot(BuildReport& report)
    {
        OutputTree tree(m_Options.ContentRootDir);
        // A working file for WriteBundle, used again for each bundle in turn.
        const fs::path scratch = tree.Root() / ".bundle.zip.tmp";
        std::vector<std::string> catalogs;
        std::set<std::string> previousBundles, previousDecorations;
        for (int release = 1; release <= m_Latest; ++release)
        {
            const std::set<std::string>& keys = m_ReleaseKeys[release - 1];
            // What the main configuration leads to in this particular release; it can grow from
            // one release to the next.
            const std::set<std::string> preload = ReleaseKeys(release, AppDataKey);
            // An ordered map, so the bundles come out in the order of their group names on every
            // run.
            std::map<std::string, std::vector<BundleFile>> groups;
            std::vector<const Asset*> assets;
            for (const Asset& asset : m_Assets)
            {
                if (asset.BuiltIn || !keys.contains(asset.Key))
                    continue;
                std::vector<BundleFile> files = Files(asset, &keys, release);
                // The group name is worked out a second time for the catalogue entry, so
                // BundleGroup has to give the same answer for the same asset.
                auto& group = groups[BundleGroup(asset)];
                std::move(files.begin(), files.end(), std::back_inserter(group));
                assets.push_back(&asset);
            }

            ReleaseFigures figures;
            figures.Release = release;
            std::map<std::string, std::string> groupHashes;
            std::vector<ContentCatalog::Bundle> bundles;
            std::set<std::string> hashes;
            for (auto& [group, files] : groups)
            {
                const std::vector<std::uint8_t> bytes = WriteBundle(scratch, std::move(files));
                // The hash of the content is also the file name. A bundle that has not changed
                // since an earlier release gets the same name, so it takes no second file.
                const std::string hash = ContentCatalog::Hash(std::as_bytes(std::span(bytes)));
                tree.Write(ContentCatalog::BundleFileName(hash), bytes);
                groupHashes[group] = hash;
                bundles.push_back({hash, bytes.size()});
                hashes.insert(hash);
                figures.BundleBytes += bytes.size();
                // New means absent from the release just before this one, so in release 1 every
                // bundle counts.
                if (!previousBundles.contains(hash))
                {
                    ++figures.NewBundles;
                    figures.NewBundleBytes += bytes.size();
                }
            }

            std::vector<ContentCatalog::Entry> entries;
            std::set<std::string> decorations;
            for (const Asset* asset : assets)
            {
                ContentCatalog::Entry entry;
                entry.Key = asset->Key;
                entry.Type = asset->Type;
                entry.Bundle = groupHashes.at(BundleGroup(*asset));
                entry.EntryName = EntryName(*asset);
                entry.Labels = asset->Labels;
                // Everything the configuration reaches is what the main scene needs, so it is
                // downloaded at the title.
                if (preload.contains(asset->Key))
                {
                    entry.Labels.push_back(PreloadLabel);
                    std::sort(entry.Labels.begin(), entry.Labels.end());
                    entry.Labels.erase(std::unique(entry.Labels.begin(), entry.Labels.end()),
                                       entry.Labels.end());
                }
                // Dependencies are limited to what this release ships. A catalogue may refer to
                // decorations of a later release, and an entry must not name a key its catalogue
                // lacks.
                for (const std::string& dependency : asset->Dependencies)
                    if (keys.contains(dependency))
                        entry.Dependencies.push_back(dependency);
                if (asset->Type == "DecorationAsset")
                    decorations.insert(asset->Key);
                entries.push_back(std::move(entry));
            }
            figures.Bundles = bundles.size();
            figures.Decorations = decorations.size();
            for (const std::string& key : decorations)
                figures.NewDecorations += previousDecorations.contains(key) ? 0 : 1;
            // Overwritten in each round, so the totals in the report are those of the newest
            // release, while Releases collects the figures of all of them.
            report.Assets = entries.size();
            report.Bundles = bundles.size();
            report.BundleBytes = figures.BundleBytes;
            report.Releases.push_back(figures);
            catalogs.push_back(ContentCatalog(std::move(bundles), std::move(entries)).ToJson());
            // Handed over only now that the figures and the catalogue no longer need them; the
            // next release compares itself with these sets.
            previousBundles = std::move(hashes);
            previousDecorations = std::move(decorations);
        }
        // The catalogues only after every bundle, and each hash after its catalogue: a reader that sees
        // a new hash finds everything it names. Each release keeps its own catalogue, so an earlier one
        // can be looked at, served again or compared with; the newest is also the top-level one.
        for (int release = 1; release <= m_Latest; ++release)
        {
            const std::string folder = fmt::format("releases/{}/", release);
            tree.Write(folder + "catalog_1.json", catalogs[release - 1]);
            tree.Write(folder + "catalog_1.hash", ContentCatalog::Hash(catalogs[release - 1]));
        }
        tree.Write("catalog_1.json", catalogs.back());
        tree.Write("catalog_1.hash", ContentCatalog::Hash(catalogs.back()));
        tree.Commit();
    }

    // --- Review pictures -------------------------------------------------------------------------------

    FigureComposer Composer() const
    {
        // Gives the composer access to configurations and baked sprites by key. Null is returned
        // for an unknown key and for an asset of the other kind. The lookup keeps a pointer to
        // this builder, so the composer must not outlive it.
        ContentLookup lookup{[this](const std::string& key) -> const Json*
                             {
                                 const Asset* asset = FindByKey(key);
                                 return asset && asset->Kind == AssetKind::Config ? &asset->Value : nullptr;
                             },
                             [this](const std::string& key) -> const BakedSprite*
                             {
                                 const Asset* asset = FindByKey(key);
                                 return asset && asset->Kind == AssetKind::Sprite ? &asset->Baked : nullptr;
                             }};
        return FigureComposer(std::move(lookup), FindByKey(AppDataKey)->Value);
    }

    // Reads the sample outfits before the baking starts, so a mistake in them stops the build
    // without it. The file is optional and its absence leaves the list empty.
    void ReadOutfits()
    {
        const fs::path path = m_Options.ContentDir / OutfitsFile;
        std::error_code error;
        if (!fs::exists(path, error))
            return;
        if (std::optional<Json> source = ReadJsonFile(path, OutfitsFile, m_Diagnostics))
            m_Outfits = Composer().ReadOutfits(*source, OutfitsFile, m_Diagnostics);
    }

    void WriteSheets()
    {
        // With neither a contact sheet nor a review folder requested there is nothing to compose.
        if (m_Options.ContactSheet.empty() && m_Options.ReviewDir.empty())
            return;
        const FigureComposer composer = Composer();
        std::vector<SheetSection> sections = composer.CategorySections();
        // The outfits go to the front, and the loop over the review pictures relies on finding
        // them at index 0.
        sections.insert(sections.begin(), composer.OutfitSection(m_Outfits));
        if (!m_Options.ContactSheet.empty())
            WriteContactSheet(m_Options.ContactSheet, sections, 1); // written on every build: fast over small
        if (!m_Options.ContactSheet.empty() && !m_ExternalKeys.empty())
        {
            // What the outside parts became, on their own, for the artist who drew them.
            const std::vector<SheetSection> parts = composer.CategorySections(
                [this](const std::string& key) { return m_ExternalKeys.contains(key); });
            // Placed beside the contact sheet: sheet.png gets a neighbour sheet-external.png.
            fs::path sheet = m_Options.ContactSheet;
            sheet.replace_filename(sheet.stem().string() + "-external.png");
            WriteContactSheet(sheet, parts, 1);
            // Added before Run copies the notes into the report, so the path of the sheet appears
            // there.
            m_ExternalNotes.push_back("outside parts on their own: " + sheet.string());
        }
        if (m_Options.ReviewDir.empty())
            return;
        // Small pictures, one per section or page of a section, so each stays easy to look at and to keep
        // in the repository.
        constexpr double PagePixels = 1.1e6;
        fs::create_directories(m_Options.ReviewDir);
        for (std::size_t i = 0; i < sections.size(); ++i)
        {
            const std::string name = i == 0 ? std::string("Outfits") : sections[i].Title;
            // The outfits always stay on one picture, while a category may be split into several
            // pages.
            const std::vector<SheetSection> pages =
                i == 0 ? std::vector<SheetSection>{sections[i]} : Pages(sections[i], PagePixels);
            for (std::size_t page = 0; page < pages.size(); ++page)
            {
                // Numbers appear only when there is more than one page: Hair.png for one,
                // Hair-1.png and Hair-2.png for two.
                const std::string file =
                    pages.size() > 1 ? fmt::format("{}-{}.png", name, page + 1) : name + ".png";
                WriteContactSheet(m_Options.ReviewDir / file, {pages[page]});
            }
        }
    }

    // A reference, so the options must live at least as long as the builder.
    const BuildOptions& m_Options;
    // Shared by all stages. Whatever is reported here also keeps the following stages of Run from
    // starting.
    Diagnostics m_Diagnostics;
    // Grows during Scan only. Afterwards the positions are fixed, and the maps below and many
    // pointers depend on that.
    std::vector<Asset> m_Assets;
    // Address key to position in m_Assets, filled by Index.
    std::map<std::string, std::size_t> m_Keys;
    // Only assets whose type has a GUID are in here.
    std::map<std::string, std::size_t> m_Guids;
    std::map<std::string, std::map<std::string, StringTable>> m_Strings; // table -> locale -> entries
    std::vector<Outfit> m_Outfits;
    std::map<std::string, ExternalPack> m_ExternalPacks; // by folder name under external/
    std::set<std::string> m_ExternalKeys;                // decorations made from outside parts
    std::vector<std::string> m_ExternalNotes;            // what each outside part became
    // The newest release to write, set by PlanReleases; m_ReleaseKeys has one set for each release
    // up to it.
    int m_Latest = 1;
    std::set<std::string> m_Referred;                                    // keys some asset refers to
    std::set<std::pair<std::string, std::string>> m_CategoriesWithItems; // (catalogue, category)
    std::map<std::string, int> m_Introduced;                             // key -> first release holding it
    std::vector<std::set<std::string>> m_ReleaseKeys;                    // release 1 first
};
} // namespace

std::string FileUrl(const fs::path& path)
{
    const std::string absolute = fs::weakly_canonical(fs::absolute(path)).generic_string();
    std::string url = "file://";
    // Goes byte by byte as unsigned char, so a character of several bytes becomes several escapes
    // of two digits, such as %C3%A9 for é in UTF-8.
    for (unsigned char c : absolute)
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            url.push_back(static_cast<char>(c));
        else
            url += fmt::format("%{:02X}", c);
    }
    return url;
}

// The builder exists only within this expression, so the reference it keeps to the options stays
// good throughout the run.
BuildReport BuildContent(const BuildOptions& options)
{
    return Builder(options).Run();
}
} // namespace contentbuild
