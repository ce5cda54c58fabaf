/*
 * Converts a UserData object to an ordered JSON document and back. Writing builds nested records
 * from the inside out, with ToJson putting the finished lists into the top-level object. Reading
 * passes each value through a small checked accessor along with a path that grows on the way down,
 * so the first bad value ends the read with an Error naming its place. The two directions must
 * stay in step: a key added to a writer also needs an entry in the matching CheckKeys list and a
 * read of its own, or dumped output is refused when it is read back.
 */
#include "UserDataJson.h"

#include <cmath>
#include <fmt/format.h>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace UserDataJson
{
namespace
{
using Json = nlohmann::ordered_json;

// Floats print as the shortest decimal that reads back to the same float; the rare value for
// which decimal → double → float would not, prints its exact double instead.
Json FloatToJson(float value)
{
    // JSON has no literal for NaN or the infinities, and the library would write null, which Float
    // rejects. These exact strings are the ones Float turns back into the values.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Widening a float directly would expose its rounding: 0.1f becomes 0.10000000149011612.
    // Formatting it as a float gives "0.1", and parsing that as a double makes the JSON show 0.1.
    const double shortest = std::stod(fmt::format("{}", value));
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

Json CharacterToJson(const CharacterData& c)
{
    Json decorations = Json::array();
    for (const DecorationRef& d : c.Decorations)
        decorations.push_back(
            {{"AssetGUID", d.AssetGUID}, {"VariantIndex", d.VariantIndex}, {"Flip", d.Flip}});
    return {{"IsValid", c.IsValid},
            {"HairColor", c.HairColor},
            {"SkinColor", c.SkinColor},
            {"Position", Json::array({FloatToJson(c.Position.x), FloatToJson(c.Position.y)})},
            {"Rotation", FloatToJson(c.Rotation)},
            {"Scale", FloatToJson(c.Scale)},
            {"Flip", c.Flip},
            {"Decorations", decorations}};
}

Json PhotoToJson(const PhotoData& p)
{
    Json characters = Json::array();
    for (const CharacterData& c : p.Characters)
        characters.push_back(CharacterToJson(c));
    // Null stands for a photo without a text list and [] for one whose list is empty.
    // PhotoFromJson keeps the two apart.
    Json texts = nullptr;
    if (p.TextAttachments)
    {
        texts = Json::array();
        for (const TextAttachmentData& t : *p.TextAttachments)
            texts.push_back({{"TargetIndex", t.TargetIndex}, {"Text", t.Text}});
    }
    return {{"IsValid", p.IsValid}, {"Characters", characters}, {"TextAttachments", texts}};
}

// Reading: every accessor names the path of the value it rejects.
[[noreturn]] void Fail(const std::string& where, std::string_view what)
{
    // A bad flag gives, for example, "Characters[0].Flip: must be true or false". The document
    // itself has an empty path, hence the substitute text.
    throw Error(fmt::format("{}: {}", where.empty() ? "(top level)" : where, what));
}

// Run this before any field lookup. On a value that is not an object, contains() just returns
// false, so without the check a number or a list would pass as a record with every key missing.
// Refusing unknown keys turns a misspelled name into an error instead of a silently ignored field.
void CheckKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> known)
{
    if (!object.is_object())
        Fail(where, "must be an object");
    for (const auto& [key, value] : object.items())
    {
        bool found = false;
        for (std::string_view k : known)
            found = found || k == key;
        if (!found)
            Fail(where, fmt::format("unknown key \"{}\"", key));
    }
}

// Joins with a dot, so "Characters[0]" and "Flip" give "Characters[0].Flip"; at the top level the
// key stands alone.
std::string Path(const std::string& where, std::string_view key)
{
    return where.empty() ? std::string(key) : fmt::format("{}.{}", where, key);
}

bool Bool(const Json& j, const std::string& where)
{
    if (!j.is_boolean())
        Fail(where, "must be true or false");
    return j.get<bool>();
}

std::int32_t Int32(const Json& j, const std::string& where)
{
    if (!j.is_number_integer())
        Fail(where, "must be an integer");
    // An unsigned value above the signed 64-bit maximum would wrap when read as signed:
    // 18446744073709551615 would become -1 and pass the range check below. Capping it at the
    // maximum keeps it out of range, so it is rejected.
    const std::int64_t value =
        j.is_number_unsigned() && j.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()
            ? std::numeric_limits<std::int64_t>::max()
            : j.get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        Fail(where, "must fit in 32 bits");
    return static_cast<std::int32_t>(value);
}

std::uint64_t Word(const Json& j, const std::string& where)
{
    // The parser stores non-negative integers as unsigned, so this one test rejects -1, 1.0 and
    // integers too large for 64 bits, which parse as floating point.
    if (!j.is_number_unsigned())
        Fail(where, "must be an integer from 0 to 18446744073709551615");
    return j.get<std::uint64_t>();
}

float Float(const Json& j, const std::string& where)
{
    // Only the three exact spellings are accepted; other strings fall through to the number check
    // and fail there. Integers count as numbers, so 1 is as good as 1.0.
    if (j.is_string())
    {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN")
            return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity")
            return std::numeric_limits<float>::infinity();
        if (s == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    }
    if (!j.is_number())
        Fail(where, "must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
    return static_cast<float>(j.get<double>());
}

std::string String(const Json& j, const std::string& where)
{
    if (j.is_null())
        return {}; // the format has no null strings
    if (!j.is_string())
        Fail(where, "must be a string");
    return j.get<std::string>();
}

// Returns the caller's own element, not a copy, so it can be used directly in a range-for. The
// check matters because the library also lets a loop run over an object's values or a single
// scalar.
const Json& Array(const Json& j, const std::string& where)
{
    if (!j.is_array())
        Fail(where, "must be an array");
    return j;
}

// Starts from a default CharacterData and overwrites the fields whose keys are present. A missing
// string key therefore keeps the default, while an explicit null sets an empty string.
CharacterData CharacterFromJson(const Json& j, const std::string& where)
{
    CheckKeys(j, where,
              {"IsValid", "HairColor", "SkinColor", "Position", "Rotation", "Scale", "Flip", "Decorations"});
    CharacterData c;
    if (j.contains("IsValid"))
        c.IsValid = Bool(j["IsValid"], Path(where, "IsValid"));
    if (j.contains("HairColor"))
        c.HairColor = String(j["HairColor"], Path(where, "HairColor"));
    if (j.contains("SkinColor"))
        c.SkinColor = String(j["SkinColor"], Path(where, "SkinColor"));
    if (j.contains("Position"))
    {
        const std::string at = Path(where, "Position");
        // The size is tested before indexing because a const JSON array does no bounds check of
        // its own.
        if (!j["Position"].is_array() || j["Position"].size() != 2)
            Fail(at, "must be [x, y]");
        c.Position = {Float(j["Position"][0], at + "[0]"), Float(j["Position"][1], at + "[1]")};
    }
    if (j.contains("Rotation"))
        c.Rotation = Float(j["Rotation"], Path(where, "Rotation"));
    if (j.contains("Scale"))
        c.Scale = Float(j["Scale"], Path(where, "Scale"));
    if (j.contains("Flip"))
        c.Flip = Bool(j["Flip"], Path(where, "Flip"));
    if (j.contains("Decorations"))
    {
        const std::string at = Path(where, "Decorations");
        std::size_t i = 0;
        for (const Json& d : Array(j["Decorations"], at))
        {
            // The index goes into the path, so a fault in the second decoration is reported under
            // "Decorations[1]".
            const std::string item = fmt::format("{}[{}]", at, i++);
            CheckKeys(d, item, {"AssetGUID", "VariantIndex", "Flip"});
            DecorationRef ref;
            if (d.contains("AssetGUID"))
                ref.AssetGUID = String(d["AssetGUID"], Path(item, "AssetGUID"));
            if (d.contains("VariantIndex"))
                ref.VariantIndex = Int32(d["VariantIndex"], Path(item, "VariantIndex"));
            if (d.contains("Flip"))
                ref.Flip = Bool(d["Flip"], Path(item, "Flip"));
            c.Decorations.push_back(std::move(ref));
        }
    }
    return c;
}

PhotoData PhotoFromJson(const Json& j, const std::string& where)
{
    CheckKeys(j, where, {"IsValid", "Characters", "TextAttachments"});
    PhotoData p;
    if (j.contains("IsValid"))
        p.IsValid = Bool(j["IsValid"], Path(where, "IsValid"));
    if (j.contains("Characters"))
    {
        const std::string at = Path(where, "Characters");
        std::size_t i = 0;
        for (const Json& c : Array(j["Characters"], at))
            p.Characters.push_back(CharacterFromJson(c, fmt::format("{}[{}]", at, i++)));
    }
    // Null is what PhotoToJson writes for no list, so it is treated like a missing key.
    if (j.contains("TextAttachments") && !j["TextAttachments"].is_null())
    {
        const std::string at = Path(where, "TextAttachments");
        // Created before the loop so that [] yields a present but empty list.
        p.TextAttachments.emplace();
        std::size_t i = 0;
        for (const Json& t : Array(j["TextAttachments"], at))
        {
            const std::string item = fmt::format("{}[{}]", at, i++);
            CheckKeys(t, item, {"TargetIndex", "Text"});
            TextAttachmentData text;
            if (t.contains("TargetIndex"))
                text.TargetIndex = Int32(t["TargetIndex"], Path(item, "TargetIndex"));
            if (t.contains("Text"))
                text.Text = String(t["Text"], Path(item, "Text"));
            p.TextAttachments->push_back(std::move(text));
        }
    }
    return p;
}

std::vector<std::uint64_t> WordsFromJson(const Json& j, const std::string& where)
{
    std::vector<std::uint64_t> words;
    std::size_t i = 0;
    for (const Json& w : Array(j, where))
        words.push_back(Word(w, fmt::format("{}[{}]", where, i++)));
    return words;
}
} // namespace

Json ToJson(const UserData& data, std::int32_t formatVersion)
{
    // Starting from an explicit array makes an empty list print as []. A default JSON value would
    // print as null, which FromJson refuses for this key. The same holds for the flags object and
    // the photos.
    Json characters = Json::array();
    for (const CharacterData& c : data.Characters())
        characters.push_back(CharacterToJson(c));
    Json flags = Json::object();
    for (const auto& [guid, flag] : data.AssetFlags())
        flags[guid] = flag.Flags;
    Json photos = Json::array();
    for (const PhotoData& p : data.Photos())
        photos.push_back(PhotoToJson(p));
    return {{"FormatVersion", formatVersion},
            {"Characters", characters},
            {"CharacterSlots", data.CharacterSlots()},
            {"AssetFlags", flags},
            {"TouchedAssets", data.TouchedAssets()},
            {"EnableSound", data.EnableSound},
            {"Photos", photos},
            {"PhotoSlots", data.PhotoSlots()},
            {"ReviewCondition", data.ReviewCondition}};
}

// Characters and photos are parsed in full before `data` is touched, but the later keys are parsed
// after Setup. An Error can therefore leave `data` partly filled, and a caller should discard it,
// as Make does by skipping SaveTo.
void FromJson(const Json& json, UserData& data)
{
    CheckKeys(json, "",
              {"FormatVersion", "Characters", "CharacterSlots", "AssetFlags", "TouchedAssets", "EnableSound",
               "Photos", "PhotoSlots", "ReviewCondition"});
    // Only the type and range are checked; the number itself is dropped.
    if (json.contains("FormatVersion"))
        Int32(json["FormatVersion"], "FormatVersion"); // the file is always written as the current version

    std::vector<CharacterData> characters;
    if (json.contains("Characters"))
    {
        std::size_t i = 0;
        for (const Json& c : Array(json["Characters"], "Characters"))
            characters.push_back(CharacterFromJson(c, fmt::format("Characters[{}]", i++)));
    }
    std::vector<PhotoData> photos;
    if (json.contains("Photos"))
    {
        std::size_t i = 0;
        for (const Json& p : Array(json["Photos"], "Photos"))
            photos.push_back(PhotoFromJson(p, fmt::format("Photos[{}]", i++)));
    }
    // Setup needs both counts, which is why the lists are collected first. The setters below then
    // use indices from 0 to count - 1. Missing lists give counts of 0.
    data.Setup(static_cast<std::int32_t>(characters.size()), static_cast<std::int32_t>(photos.size()));
    for (std::size_t i = 0; i < characters.size(); ++i)
        data.SetCharacter(static_cast<std::int32_t>(i), characters[i]);
    for (std::size_t i = 0; i < photos.size(); ++i)
        data.SetPhoto(static_cast<std::int32_t>(i), photos[i]);

    // Unlike EnableSound and ReviewCondition below, a missing slot list is not skipped: the setter
    // is called with an empty one. AssetFlags works the same way.
    data.SetCharacterSlots(json.contains("CharacterSlots")
                               ? WordsFromJson(json["CharacterSlots"], "CharacterSlots")
                               : std::vector<std::uint64_t>{});
    data.SetPhotoSlots(json.contains("PhotoSlots") ? WordsFromJson(json["PhotoSlots"], "PhotoSlots")
                                                   : std::vector<std::uint64_t>{});
    std::map<std::string, AssetFlagData> flags;
    if (json.contains("AssetFlags"))
    {
        // The keys here are GUIDs, that is, data rather than field names, so CheckKeys cannot be
        // used and the object test is done by hand.
        const Json& object = json["AssetFlags"];
        if (!object.is_object())
            Fail("AssetFlags", "must be an object of GUID to flag word");
        for (const auto& [guid, word] : object.items())
            flags[guid] = AssetFlagData(Word(word, "AssetFlags." + guid));
    }
    data.SetAssetFlags(std::move(flags));
    // Entries are handed over one at a time, and nothing here clears earlier ones first.
    if (json.contains("TouchedAssets"))
    {
        std::size_t i = 0;
        for (const Json& guid : Array(json["TouchedAssets"], "TouchedAssets"))
            data.TouchAsset(String(guid, fmt::format("TouchedAssets[{}]", i++)));
    }
    if (json.contains("EnableSound"))
        data.EnableSound = Bool(json["EnableSound"], "EnableSound");
    if (json.contains("ReviewCondition"))
        data.ReviewCondition = Int32(json["ReviewCondition"], "ReviewCondition");
}
} // namespace UserDataJson
