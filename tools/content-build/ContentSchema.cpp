/*
 * Describes in tables of fields what the content may hold, and turns parsed JSON into a complete
 * object that follows one of those tables. FindType or SpriteDescriptionSchema supplies a schema;
 * Normalise then walks the source against it, recursing into nested records, filling gaps with
 * defaults and collecting the address keys it meets. A problem does not stop the walk: it goes to
 * the Diagnostics and a stand-by value takes its place, so one run can report several mistakes.
 * The result therefore counts as content only if no error was reported. The schemas are built once
 * on first use and point at one another by address.
 */
#include "ContentSchema.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace contentbuild
{
namespace
{
FieldSchema Bool(std::string name, bool value)
{
    return {.Name = std::move(name), .Kind = FieldKind::Bool, .Default = value};
}

// The bounds are 64-bit although they default to the 32-bit range, so a number too large for 32
// bits is still compared at full width. The upper bound is inclusive: with a maximum of 255, 255
// passes and 256 is refused.
FieldSchema Int(std::string name, std::int64_t value,
                std::int64_t min = std::numeric_limits<std::int32_t>::min(),
                std::int64_t max = std::numeric_limits<std::int32_t>::max())
{
    return {.Name = std::move(name), .Kind = FieldKind::Int, .Default = value, .Min = min, .Max = max};
}

// Returns the problem as text, and an empty string for a pass. Value runs a check after the kind
// test, so get<double>() meets a number here; a whole number such as 2 converts as well.
std::string Positive(const Json& value)
{
    return value.get<double>() > 0 ? "" : "must be greater than 0";
}

// Differs from Positive at zero: a BGMVolume of 0 is accepted, while a sprite Scale of 0 is
// refused.
std::string NotNegative(const Json& value)
{
    return value.get<double>() >= 0 ? "" : "must not be negative";
}

// Leaving out the check gives an empty std::function, which Value tests for before calling; such a
// field takes any number.
FieldSchema Float(std::string name, double value, std::function<std::string(const Json&)> check = {})
{
    return {.Name = std::move(name), .Kind = FieldKind::Float, .Default = value, .Check = std::move(check)};
}

// Required has two effects: Object reports the field when it is absent, and Value reports it when
// it is present but empty.
FieldSchema String(std::string name, std::string value = "", bool required = false)
{
    return {.Name = std::move(name),
            .Kind = FieldKind::String,
            .Default = std::move(value),
            .Required = required};
}

// The 0..1 rule is applied to values from the source, not to this default, so a new default has to
// be in range as written.
FieldSchema Color(std::string name, std::vector<double> value)
{
    return {.Name = std::move(name), .Kind = FieldKind::Color, .Default = std::move(value)};
}

FieldSchema Vector2(std::string name, double x, double y)
{
    return {.Name = std::move(name), .Kind = FieldKind::Vector2, .Default = Json::array({x, y})};
}

FieldSchema Vector2Int(std::string name, int x, int y)
{
    return {.Name = std::move(name), .Kind = FieldKind::Vector2Int, .Default = Json::array({x, y})};
}

// The type is stored as a name and passed on with the collected reference; whether such a target
// exists is not looked up here. An empty key means no reference, which is an error if the field is
// required.
FieldSchema Ref(std::string name, std::string type, bool required = false)
{
    return {.Name = std::move(name),
            .Kind = FieldKind::Ref,
            .Default = "",
            .RefType = std::move(type),
            .Required = required};
}

// Here allowEmpty is about empty strings inside the array, not about its length: [] passes either
// way, while [""] passes only when it is set.
FieldSchema Refs(std::string name, std::string type, bool allowEmpty = false)
{
    return {.Name = std::move(name),
            .Kind = FieldKind::RefArray,
            .Default = Json::array(),
            .RefType = std::move(type),
            .AllowEmpty = allowEmpty};
}

// Keeps the address of the type, so pass a schema that outlives the field, never a temporary. The
// default is copied out unchanged when the field is absent and is not expanded record by record,
// so its records must already be complete. An explicit [] in the source stays empty instead of
// receiving the default.
FieldSchema Records(std::string name, const TypeSchema& type, Json value = Json::array())
{
    return {.Name = std::move(name),
            .Kind = FieldKind::ObjectArray,
            .Default = std::move(value),
            .Object = &type};
}

// The empty object is not what an absent record ends up as: Object expands it through the nested
// schema, so changing a nested default also changes absent records.
FieldSchema Record(std::string name, const TypeSchema& type)
{
    return {.Name = std::move(name), .Kind = FieldKind::Object, .Default = Json::object(), .Object = &type};
}

// Every schema, built once; the nested ones are referred to by address, so they live here together.
struct Schemas
{
    // Fields hold pointers to these members, and so does TopLevel. A copy of the struct would
    // still point into the original, so use the one instance from AllSchemas.
    TypeSchema ColorOffset, ColorData, ColorTable;
    TypeSchema DecorationLayerData, DecorationLayers;
    TypeSchema DecorationImage, DecorationImageSet, DecorationAsset, DecorationCategory, DecorationCatalog;
    TypeSchema AppDataSet, PreloadedData;
    TypeSchema Environment, DepotData;
    TypeSchema LocaleFamily, FontList;
    TypeSchema SpriteDescription;
    std::map<std::string, const TypeSchema*, std::less<>> TopLevel;

    // The members exist before this body runs and are assigned in place, so an address taken by
    // Record or Records stays valid.
    Schemas()
    {
        // Offsets are signed, hence the range on both sides of zero. An R of -300 is reported as
        // "must be between -255 and 255" and becomes 0.
        ColorOffset = {"ColorOffset",
                       {Int("R", 0, -255, 255), Int("G", 0, -255, 255), Int("B", 0, -255, 255)}};
        ColorData = {"ColorData", {String("ID", "", true), Record("Offset", ColorOffset)}};
        ColorTable = {"ColorTable", {Records("Colors", ColorData)}};

        DecorationLayerData = {"DecorationLayerData", {String("ID", "", true)}};
        DecorationLayers = {"DecorationLayers", {Records("Layers", DecorationLayerData)}};

        // The default holds one empty variant, so AllowEmpty has to stay set: otherwise writing
        // that same default out in a source file would be refused.
        DecorationImage = {"DecorationImage",
                           {{.Name = "Variants",
                             .Kind = FieldKind::RefArray,
                             .Default = Json::array({""}),
                             .RefType = "Sprite",
                             .AllowEmpty = true},
                            {.Name = "Color",
                             .Kind = FieldKind::Enum,
                             .Default = "None",
                             .EnumValues = {"None", "Skin", "Hair"}}}};
        // A newly created set holds one empty image slot.
        DecorationImageSet = {
            "DecorationImageSet",
            {Records("Images", DecorationImage, Json::array({{{"Variants", {""}}, {"Color", "None"}}}))}};
        // With the default ReleaseVersion of 0 a decoration falls under the "at most N" rule for
        // release 1 and therefore for the later ones too.
        DecorationAsset = {"DecorationAsset",
                           {String("GUID", "", true), Ref("Category", "DecorationCategory", true),
                            Records("ImageSets", DecorationImageSet), Refs("ThumbnailIcons", "Sprite"),
                            Ref("ThumbnailFace", "Sprite"), Bool("IsTextContainer", false),
                            Bool("IsTextAreaSizeUsedSpriteBounds", false), Color("TextColor", {0, 0, 0, 1}),
                            Int("ReleaseVersion", 0)},
                           true};
        // HideCategories names other categories by key. The normaliser records such keys without
        // following them, so two categories that hide each other cause no endless recursion.
        DecorationCategory = {"DecorationCategory",
                              {String("GUID", "", true),
                               Ref("CategoryIcon", "Sprite"),
                               String("Name"),
                               Vector2("Origin", 0, 0),
                               Bool("IsSpriteCenterOrigin", false),
                               Float("MirrorOffset", 0),
                               Bool("Removable", false),
                               Bool("Movable", true),
                               Bool("OverrideSortingOrder", false),
                               Int("SortingOrder", 0),
                               Bool("IsExpand", false),
                               Vector2("TextAreaSize", 0, 0),
                               {.Name = "Layers", .Kind = FieldKind::StringArray, .Default = Json::array()},
                               Refs("HideCategories", "DecorationCategory")},
                              true};
        DecorationCatalog = {"DecorationCatalog",
                             {Refs("Categories", "DecorationCategory"), Refs("Items", "DecorationAsset")}};

        // Fields declared with String, such as DefaultHairColorID and DefaultMaterial, are not
        // collected as references even though they name something; those declared with Ref or Refs
        // are. Changing one into the other changes which keys Normalise hands to its caller.
        AppDataSet = {"AppDataSet",
                      {Int("Version", 1),
                       String("AndroidReviewURL"),
                       {.Name = "AppReviewConditions", .Kind = FieldKind::IntArray, .Default = {1, 20, 40}},
                       Color("BaseHairColor", {0, 0, 0, 0}),
                       Color("BaseSkinColor", {0, 0, 0, 0}),
                       Ref("HairColors", "ColorTable", true),
                       Ref("SkinColors", "ColorTable", true),
                       String("DefaultHairColorID"),
                       String("DefaultSkinColorID"),
                       Refs("DefaultCharacterAssets", "DecorationAsset"),
                       Float("DefaultCharacterScale", 0.5, Positive),
                       Float("FullscreenRenderScale", 2, Positive),
                       Float("MinItemScale", 0.4, Positive),
                       Float("MaxItemScale", 2, Positive),
                       Vector2Int("CharacterShareResolution", 640, 895),
                       Vector2Int("PhotoShareResolution", 640, 640),
                       Float("RenderScale", 2, Positive),
                       Float("CharacterShareOrthographicSizeOffset", -150),
                       Int("CharacterSlotThumbnailWidth", 256, 1),
                       Int("CharacterSlotThumbnailHeight", 512, 1),
                       Float("CharacterSlotThumbnailScale", 1, Positive),
                       {.Name = "CharacterThumbnailCullingMask", .Kind = FieldKind::LayerMask, .Default = 1},
                       Int("PhotoSlotThumbnailWidth", 256, 1),
                       Int("PhotoSlotThumbnailHeight", 256, 1),
                       Float("PhotoSlotThumbnailScale", 1, Positive),
                       {.Name = "PhotoThumbnailCullingMask", .Kind = FieldKind::LayerMask, .Default = 1},
                       Int("MaxCharacterSlots", 100, 0),
                       Int("MaxPhotoSlots", 100, 0),
                       Int("MaxUndoCount", 0, 0, 1000), // the app holds at most 1000 records per history
                       Color("DefaultBackgroundColor", {0.75, 0.75, 0.75, 1}),
                       Color("PhotoModeOutsideBackgroundColor", {0.5, 0.5, 0.5, 1}),
                       String("DefaultMaterial"),
                       Ref("ImageLayers", "DecorationLayers", true),
                       Ref("DressCatalog", "DecorationCatalog", true),
                       Refs("HairCategories", "DecorationCategory"),
                       Refs("SkinCategories", "DecorationCategory"),
                       Ref("PhotoCharacterCategory", "DecorationCategory"),
                       Ref("PhotoAssetCatalog", "DecorationCatalog", true),
                       Ref("DefaultPhotoAssetCategory", "DecorationCategory"),
                       Int("MaxPhotoItems", 20, 0),
                       Int("MaxPhotoAvatars", 8, 0),
                       Float("OutsideMoveAmount", 0.8, NotNegative),
                       Float("TapTimeSeconds", 0.1, NotNegative)}};
        // An absent CriticalErrorText stays {}, whereas one given as an object comes out with both
        // Table and Entry, so a reader of the output must cope with either form.
        PreloadedData = {
            "PreloadedData",
            {String("ErrorDialogTemplate"),
             {.Name = "CriticalErrorText", .Kind = FieldKind::LocalizedString, .Default = Json::object()},
             Ref("BGM", "AudioClip"),
             Ref("AcceptSound", "AudioClip"),
             Ref("CancelSound", "AudioClip"),
             Float("BGMVolume", 1, NotNegative)}};

        Environment = {"Environment", {String("AndroidBucketID"), String("IOSBucketID")}};
        DepotData = {"DepotData",
                     {String("projectID", "", true),
                      String("clientApiHostSuffix", "", true),
                      Record("developmentEnv", Environment),
                      Record("productionEnv", Environment),
                      // null: the builder writes the file:// URL of the content root it built.
                      {.Name = "contentRoot", .Kind = FieldKind::NullableString, .Default = nullptr}}};

        LocaleFamily = {"LocaleFamily", {String("Locale", "", true), String("Family", "", true)}};
        FontList = {"FontList", {String("DefaultFamily", "", true), Records("LocaleFamilies", LocaleFamily)}};

        // The schema is called "Sprite", the same name the image fields use as their reference
        // type, but it is left out of TopLevel and reached through SpriteDescriptionSchema.
        SpriteDescription = {"Sprite",
                             {String("Source"),
                              Float("Scale", 1, Positive),
                              Vector2("Pivot", 0.5, 0.5),
                              {.Name = "PivotSpace",
                               .Kind = FieldKind::Enum,
                               .Default = "Canvas",
                               .EnumValues = {"Canvas", "Sprite"}},
                              Float("PixelsPerUnit", 1, Positive),
                              {.Name = "Border",
                               .Kind = FieldKind::Vector4,
                               .Default = {0, 0, 0, 0},
                               .Check =
                                   [](const Json& value)
                               {
                                   // By now Value has confirmed an array of exactly four numbers,
                                   // so the conversion cannot throw. The first negative inset ends
                                   // the loop, giving one message for the whole border however
                                   // many are negative.
                                   for (const Json& inset : value)
                                   {
                                       if (inset.get<double>() < 0)
                                           return std::string("insets must not be negative");
                                   }
                                   return std::string();
                               }},
                              Bool("Trim", true)}};

        // These are the types FindType can return. Nested records such as ColorData or
        // LocaleFamily are left out because they occur inside another type; a new top-level type
        // must be added here to be found.
        for (const TypeSchema* type :
             {&ColorTable, &DecorationLayers, &DecorationAsset, &DecorationCategory, &DecorationCatalog,
              &AppDataSet, &PreloadedData, &DepotData, &FontList})
            TopLevel.emplace(type->Name, type);
    }
};

// A function-local static is built on the first call, and the language guarantees that this
// happens once even with several threads. It also avoids depending on the initialisation order of
// other globals.
const Schemas& AllSchemas()
{
    static const Schemas schemas;
    return schemas;
}

// Gives the phrase that completes "expected ..." in Value's general message, so each text has to
// read well after that word.
const char* KindName(const FieldSchema& field)
{
    switch (field.Kind)
    {
    case FieldKind::Bool:
        return "true or false";
    case FieldKind::Int:
        return "an integer";
    case FieldKind::LayerMask:
        return "a 32-bit layer mask";
    case FieldKind::Float:
        return "a number";
    case FieldKind::String:
        return "a string";
    case FieldKind::NullableString:
        return "a string or null";
    case FieldKind::Color:
        return "a colour [r, g, b, a] with each channel 0..1";
    case FieldKind::Vector2:
        return "[x, y]";
    case FieldKind::Vector2Int:
        return "[x, y] of integers";
    case FieldKind::Vector4:
        return "four numbers";
    case FieldKind::IntArray:
        return "an array of integers";
    case FieldKind::StringArray:
        return "an array of strings";
    case FieldKind::Ref:
        return "an address key";
    case FieldKind::RefArray:
        return "an array of address keys";
    case FieldKind::LocalizedString:
        return "{\"Table\": ..., \"Entry\": ...}";
    case FieldKind::Enum:
        return "a name";
    case FieldKind::Object:
    case FieldKind::ObjectArray:
        return field.Kind == FieldKind::Object ? "an object" : "an array of objects";
    }
    return "?";
}

// Walks one source document. It keeps references to the file name, the diagnostics and the output
// list, so it must not outlive them; Normalise creates one for the length of a call.
class Normaliser
{
public:
    Normaliser(const std::string& file, Diagnostics& diagnostics, std::vector<Reference>& references)
        : m_File(file), m_Diagnostics(diagnostics), m_References(references)
    {
    }

    // Runs in two passes: the first goes over the source to catch names the schema lacks, the
    // second goes over the schema to build the output. Path is the readable position for messages
    // and pointer the same position for code: "ImageSets[0].Images[1].Variants[0]" goes with
    // /ImageSets/0/Images/1/Variants/0. A source that is not an object gives one error and an
    // empty object, without defaults.
    Json Object(const Json& source, const TypeSchema& schema, const std::string& path,
                const Json::json_pointer& pointer, bool topLevel)
    {
        Json out = Json::object();
        if (!source.is_object())
        {
            Fail(path, fmt::format("expected an object ({})", schema.Name));
            return out;
        }
        // Catches misspelt names, which would otherwise pass silently as an absent field with its
        // default value.
        for (const auto& item : source.items())
        {
            const std::string& name = item.key();
            bool known = std::any_of(schema.Fields.begin(), schema.Fields.end(),
                                     [&](const FieldSchema& field) { return field.Name == name; });
            // Meta fields are tolerated at the root only, so the same name inside a nested record
            // is an error. They are not copied to the output, since the second pass writes schema
            // fields alone.
            if (topLevel)
                known = known || std::any_of(std::begin(MetaFields), std::end(MetaFields),
                                             [&](const char* meta) { return name == meta; });
            if (!known)
                Fail(Join(path, name), fmt::format("unknown field of {}", schema.Name));
        }
        for (const FieldSchema& field : schema.Fields)
        {
            const std::string fieldPath = Join(path, field.Name);
            auto it = source.find(field.Name);
            if (it == source.end())
            {
                // The default is still written after this error, so the field exists in the output
                // and the walk can go on. An absent developmentEnv, for instance, becomes an
                // object with both bucket IDs empty. The expansion applies the same tests, so a
                // required field inside an absent record would be reported too.
                if (field.Required)
                    Fail(fieldPath, "required field is missing");
                // A missing record is a new record, with every field at its own default. Defaults hold no
                // references except empty ones, so there is nothing to collect.
                out[field.Name] =
                    field.Kind == FieldKind::Object
                        ? Object(Json::object(), *field.Object, fieldPath, pointer / field.Name, false)
                        : field.Default;
                continue;
            }
            out[field.Name] = Value(*it, field, fieldPath, pointer / field.Name);
        }
        return out;
    }

private:
    // The root has an empty path, so its fields get no leading dot: "" and "Colors" give "Colors",
    // and "Colors[2]" and "ID" give "Colors[2].ID".
    static std::string Join(const std::string& path, const std::string& name)
    {
        return path.empty() ? name : path + "." + name;
    }

    void Fail(const std::string& field, const std::string& message)
    {
        m_Diagnostics.Error(m_File, field, message);
    }

    bool IsInt(const Json& value, const FieldSchema& field)
    {
        if (!value.is_number_integer())
            return false;
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(field.Max);
        const std::int64_t number = value.get<std::int64_t>();
        return number >= field.Min && number <= field.Max;
    }

    // The count is exact: a colour with three channels fails just as one with five does.
    bool IsNumbers(const Json& value, std::size_t count)
    {
        return value.is_array() && value.size() == count &&
               std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_number(); });
    }

    // Repeated keys are not merged. Each place that names a target gets its own entry, so a later
    // message can point at the very field. Entry is filled for localised strings alone.
    void AddReference(const std::string& path, const Json::json_pointer& pointer, const std::string& type,
                      const std::string& value, const std::string& entry = "")
    {
        m_References.push_back({path, pointer, type, value, entry});
    }

    // Returns what goes into the output for one field. Cases that leave through break share the
    // kind test and the optional Check below the switch; cases that return early have already
    // reported their own problems and skip both.
    Json Value(const Json& value, const FieldSchema& field, const std::string& path,
               const Json::json_pointer& pointer)
    {
        bool ok = true;
        switch (field.Kind)
        {
        case FieldKind::Bool:
            ok = value.is_boolean();
            break;
        case FieldKind::Int:
            // Separates two mistakes: an integer that IsInt rejects gets the message with the
            // limits, while 1.5 or "5" falls through to "expected an integer". A number written as
            // 1.0 is a float to the JSON library and is refused as well.
            if (value.is_number_integer() && !IsInt(value, field))
            {
                Fail(path, fmt::format("must be between {} and {}", field.Min, field.Max));
                return field.Default;
            }
            ok = value.is_number_integer();
            break;
        case FieldKind::LayerMask:
            // The parser stores non-negative integers as unsigned, so this test refuses -1; a mask
            // with all bits set has to be written as 4294967295.
            ok = value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu;
            break;
        case FieldKind::Float:
            // Integers count as numbers, so 2 is accepted for a float field and is passed on
            // unchanged as an integer.
            ok = value.is_number();
            break;
        case FieldKind::String:
            ok = value.is_string();
            if (ok && field.Required && value.get<std::string>().empty())
            {
                Fail(path, "must not be empty");
                return value;
            }
            break;
        case FieldKind::NullableString:
            // Null and "" are both accepted and stay distinct in the output.
            ok = value.is_string() || value.is_null();
            break;
        case FieldKind::Color:
            ok = IsNumbers(value, 4) &&
                 std::all_of(value.begin(), value.end(),
                             [](const Json& channel)
                             { return channel.get<double>() >= 0 && channel.get<double>() <= 1; });
            break;
        case FieldKind::Vector2:
            ok = IsNumbers(value, 2);
            break;
        case FieldKind::Vector4:
            ok = IsNumbers(value, 4);
            break;
        case FieldKind::Vector2Int:
            ok =
                value.is_array() && value.size() == 2 &&
                std::all_of(value.begin(), value.end(), [&](const Json& item) { return IsInt(item, field); });
            break;
        case FieldKind::IntArray:
            ok = value.is_array() && std::all_of(value.begin(), value.end(),
                                                 [&](const Json& item) { return IsInt(item, field); });
            break;
        case FieldKind::StringArray:
            ok = value.is_array() &&
                 std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); });
            break;
        case FieldKind::Ref:
            if (!value.is_string())
            {
                ok = false;
                break;
            }
            // An empty key is never recorded, so the collected references all have a name to look
            // up.
            if (value.get<std::string>().empty())
            {
                if (field.Required)
                    Fail(path, fmt::format("must name a {}", field.RefType));
            }
            else
            {
                AddReference(path, pointer, field.RefType, value.get<std::string>());
            }
            return value;
        case FieldKind::RefArray:
            if (!value.is_array())
            {
                ok = false;
                break;
            }
            // Goes through the whole array even after a bad item, so the bad entries are reported
            // together, each with its index. The array is returned as it came, which keeps the
            // recorded pointer indexes valid in the output.
            for (std::size_t i = 0; i < value.size(); ++i)
            {
                const std::string itemPath = fmt::format("{}[{}]", path, i);
                if (!value[i].is_string())
                    Fail(itemPath, fmt::format("expected an address key of a {}", field.RefType));
                else if (value[i].get<std::string>().empty())
                {
                    if (!field.AllowEmpty)
                        Fail(itemPath, fmt::format("must name a {}", field.RefType));
                }
                else
                    AddReference(itemPath, pointer / i, field.RefType, value[i].get<std::string>());
            }
            return value;
        case FieldKind::LocalizedString:
        {
            if (!value.is_object())
            {
                ok = false;
                break;
            }
            // Starts with both parts empty, so a part that is absent or of the wrong kind reads as
            // empty below.
            Json out = {{"Table", ""}, {"Entry", ""}};
            for (const auto& [name, part] : value.items())
            {
                if (name != "Table" && name != "Entry")
                    Fail(Join(path, name), "unknown field of a localised string");
                else if (!part.is_string())
                    Fail(Join(path, name), "expected a string");
                else
                    out[name] = part;
            }
            const std::string table = out["Table"].get<std::string>(),
                              entry = out["Entry"].get<std::string>();
            // True when exactly one part is empty. {"Table": "UI"} fails here; with both parts
            // empty the string is simply unset and no reference is recorded. An Entry of 5 beside
            // a filled Table gives two messages, one for the kind and one for the missing half.
            if (table.empty() != entry.empty())
                Fail(path, "names a table without an entry, or an entry without a table");
            else if (!table.empty())
                AddReference(path, pointer, "StringTableEntry", table, entry);
            return out;
        }
        case FieldKind::Enum:
            // The match is exact, including case: "skin" is refused where "Skin" is listed, and
            // the field falls back to its default.
            if (value.is_string() && std::find(field.EnumValues.begin(), field.EnumValues.end(),
                                               value.get<std::string>()) != field.EnumValues.end())
                return value;
            Fail(path, fmt::format("expected one of {}", fmt::join(field.EnumValues, ", ")));
            return field.Default;
        case FieldKind::Object:
            return Object(value, *field.Object, path, pointer, false);
        case FieldKind::ObjectArray:
        {
            if (!value.is_array())
            {
                ok = false;
                break;
            }
            Json out = Json::array();
            // A bad record still adds an element, so the output array keeps its length and the
            // positions in pointers and messages match the source.
            for (std::size_t i = 0; i < value.size(); ++i)
                out.push_back(
                    Object(value[i], *field.Object, fmt::format("{}[{}]", path, i), pointer / i, false));
            return out;
        }
        }
        // Must come before the Check, which converts the value without testing its kind and would
        // throw on a string, for example.
        if (!ok)
        {
            Fail(path, fmt::format("expected {}", KindName(field)));
            return field.Default;
        }
        // A value that fails its Check is kept, not replaced by the default; the reported error is
        // what marks it as unusable.
        if (field.Check)
        {
            if (std::string problem = field.Check(value); !problem.empty())
                Fail(path, problem);
        }
        return value;
    }

    const std::string& m_File;
    Diagnostics& m_Diagnostics;
    std::vector<Reference>& m_References;
};
} // namespace

// Returns null for an unknown name, so callers must test the result. The pointer stays valid until
// the program ends. The map's transparent comparison lets a string_view be looked up without
// building a string.
const TypeSchema* FindType(std::string_view name)
{
    const auto& topLevel = AllSchemas().TopLevel;
    auto it = topLevel.find(name);
    return it == topLevel.end() ? nullptr : it->second;
}

const TypeSchema& SpriteDescriptionSchema()
{
    return AllSchemas().SpriteDescription;
}

// Returns an object even when the source is faulty, so look at the diagnostics before using it.
// References are appended to the list and earlier entries are left alone, which lets a caller
// gather several documents into one; an entry does not carry the file name, so the caller has to
// keep track of that.
Json Normalise(const Json& source, const TypeSchema& schema, const std::string& file,
               Diagnostics& diagnostics, std::vector<Reference>& references)
{
    Normaliser normaliser(file, diagnostics, references);
    return normaliser.Object(source, schema, "", Json::json_pointer(), true);
}
} // namespace contentbuild
