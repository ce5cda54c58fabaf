/*
 * Turns normalised configuration values into lists of placed, tinted sprite layers, and groups
 * those figures into the sections of the review pictures. Compose does the placing; OutfitSection
 * and CategorySections choose what to give it, then derive a common view from the finished
 * figures. ReadOutfits checks the sample outfits source and yields the Outfit values that
 * OutfitSection takes. Assets are found by key through the lookup, and a key that leads nowhere is
 * skipped when composing but reported when reading outfits. The layer order is read once in the
 * constructor and shared by later calls.
 */
#include "FigureComposer.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>

namespace contentbuild
{
namespace
{
// Applied only to the layers of the default body drawn behind a catalogue item, so the item itself
// keeps its full strength.
constexpr double ContextOpacity = 0.35;
constexpr double CellMargin = 8;
// A catalogue cell is at most this big, so a category of small pieces (eyes) shows them 1:1 and one
// of whole-figure pieces (dresses) still fits many to a row.
constexpr double MaxCellWidth = 190, MaxCellHeight = 250;
// Fixed for the outfit section, whereas each category section works out its own scale from the
// size of its view.
constexpr double FigureScale = 0.375;

// The part after the last slash, so "A/B/C" gives "C"; a key without a slash is returned whole.
std::string ShortName(const std::string& key)
{
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// A missing member, or a value that is not an object, gives a shared null instead of throwing.
// Null has size 0 and iterates as empty, so callers can chain calls and loop over the result
// without checking first. Otherwise the reference points into value and lives only as long as it
// does.
const Json& Field(const Json& value, const char* name)
{
    static const Json Null;
    if (!value.is_object())
        return Null;
    auto it = value.find(name);
    return it == value.end() ? Null : *it;
}

// Missing and non-string members both become an empty string, so the caller cannot tell them from
// a member that really is empty.
std::string String(const Json& value, const char* name)
{
    const Json& field = Field(value, name);
    return field.is_string() ? field.get<std::string>() : std::string();
}

// The number of thumbnails decides the number of variants, not the key lists of the images. It is
// 0 for an asset without thumbnails, which callers raise to 1 so that variant 0 still exists.
int CountVariants(const Json& asset)
{
    return static_cast<int>(Field(asset, "ThumbnailIcons").size());
}
} // namespace

// Keeps a reference to appData, which must therefore outlive the composer. The body looks up the
// layer table through m_Lookup, because the parameter has already been moved from.
FigureComposer::FigureComposer(ContentLookup lookup, const Json& appData)
    : m_Lookup(std::move(lookup)), m_AppData(appData)
{
    if (const Json* layers = Value(Field(m_AppData, "ImageLayers")))
    {
        // The position in this list becomes the layer's rank in Compose, so the order of the
        // source array must be kept.
        for (const Json& layer : Field(*layers, "Layers"))
            m_LayerOrder.push_back(String(layer, "ID"));
    }
}

// Accepts whatever Field returned: null or another non-string gives nullptr without reaching the
// lookup.
const Json* FigureComposer::Value(const Json& key) const
{
    return key.is_string() ? m_Lookup.Value(key.get<std::string>()) : nullptr;
}

std::string FigureComposer::DefaultColor(const char* field) const
{
    return String(m_AppData, field);
}

std::array<int, 3> FigureComposer::ColorOffset(const std::string& tableField, const std::string& id) const
{
    const Json* table = Value(Field(m_AppData, tableField.c_str()));
    if (!table)
        return {0, 0, 0};
    const Json& colors = Field(*table, "Colors");
    if (colors.empty())
        return {0, 0, 0};
    // Starting from the first entry makes it the answer when no ID matches. With IDs A and B,
    // asking for C yields A's offset. If an ID occurs twice, the earlier entry wins.
    const Json* chosen = &colors[0];
    for (const Json& color : colors)
    {
        if (String(color, "ID") == id)
        {
            chosen = &color;
            break;
        }
    }
    // Unlike the lookups above, nothing stands in for a missing component: R, G and B must be
    // numbers, or get throws.
    const Json& offset = Field(*chosen, "Offset");
    return {Field(offset, "R").get<int>(), Field(offset, "G").get<int>(), Field(offset, "B").get<int>()};
}

SheetFigure FigureComposer::Compose(const std::string& label, const std::vector<WornDecoration>& decorations,
                                    const std::string& hairColor, const std::string& skinColor) const
{
    const std::array<int, 3> hair = ColorOffset("HairColors", hairColor);
    const std::array<int, 3> skin = ColorOffset("SkinColors", skinColor);

    // Holds pointers obtained from the lookup, which must stay valid until the second loop below
    // has finished.
    struct Placed
    {
        const Json* Asset;
        const Json* Category;
        std::string CategoryKey;
        int Variant;
    };
    // Two passes are needed because a decoration can hide the category of one that came earlier in
    // the list. The hidden set is complete before any layer is made. A decoration that is itself
    // hidden still hides others, so two categories that name each other both disappear.
    std::vector<Placed> placed;
    std::set<std::string> hidden;
    for (const WornDecoration& worn : decorations)
    {
        const Json* asset = m_Lookup.Value(worn.Asset);
        const std::string categoryKey = asset ? String(*asset, "Category") : std::string();
        const Json* category = asset ? m_Lookup.Value(categoryKey) : nullptr;
        // An unknown asset or category is dropped without a message here; ReadOutfits is where an
        // unknown decoration is reported.
        if (!category)
            continue;
        placed.push_back({asset, category, categoryKey, worn.Variant});
        for (const Json& hides : Field(*category, "HideCategories"))
            hidden.insert(hides.get<std::string>());
    }

    SheetFigure figure{label, {}, nullptr};
    for (const Placed& decoration : placed)
    {
        if (hidden.contains(decoration.CategoryKey))
            continue;
        const Json& categoryLayers = Field(*decoration.Category, "Layers");
        const Json& sets = Field(*decoration.Asset, "ImageSets");
        const Json& origin = Field(*decoration.Category, "Origin");
        const bool centred = Field(*decoration.Category, "IsSpriteCenterOrigin").get<bool>();
        // Image sets and category layers pair up by index, and the shorter list ends the loop:
        // with three sets and two layers, the third set is not drawn.
        for (std::size_t i = 0; i < sets.size() && i < categoryLayers.size(); ++i)
        {
            auto found =
                std::find(m_LayerOrder.begin(), m_LayerOrder.end(), categoryLayers[i].get<std::string>());
            // A layer ID missing from the configured order gets -1, so its images are numbered
            // from -256 upwards, below those of the first layer.
            const int layerIndex =
                found == m_LayerOrder.end() ? -1 : static_cast<int>(found - m_LayerOrder.begin());
            // Restarts for each image set, so two decorations on the same layer can produce equal
            // order values.
            int number = 0;
            for (const Json& image : Field(sets[i], "Images"))
            {
                const Json& keys = Field(image, "Variants");
                if (keys.empty())
                    continue;
                // A negative variant becomes a huge unsigned number, fails the range test below
                // and ends up at the first key like any other variant out of range. An image with
                // one key thus serves all variants: variant 2 of a single-key list uses keys[0].
                const std::size_t variant = static_cast<std::size_t>(decoration.Variant);
                const std::string key = (variant < keys.size() ? keys[variant] : keys[0]).get<std::string>();
                // An empty key means that this variant lacks the image, so the lookup is not
                // asked.
                const BakedSprite* sprite = key.empty() ? nullptr : m_Lookup.Sprite(key);
                if (!sprite)
                    continue;
                // The last value combines layer rank and image position: on layer 2 the first two
                // drawn images get 512 and 513. Skipped images use up no number. A set has room
                // for 256 drawn images before its values run into those of the next layer.
                SheetLayer layer{sprite, origin[0].get<double>(), origin[1].get<double>(),
                                 layerIndex * 256 + number++};
                if (centred)
                {
                    // The origin names the sprite's centre here, so the position moves by half the
                    // baked size. A 100 x 40 sprite with origin (10, 20) is placed at (-40, 40).
                    // The size is the one after trimming.
                    layer.X -= sprite->Geometry.Width * 0.5;
                    layer.Y += sprite->Geometry.Height * 0.5;
                }
                // Any other value, including none, leaves the layer's offset as it was
                // initialised.
                const std::string color = String(image, "Color");
                if (color == "Hair")
                    layer.ColorOffset = hair;
                else if (color == "Skin")
                    layer.ColorOffset = skin;
                figure.Layers.push_back(layer);
            }
        }
    }
    return figure;
}

// The default character is always the first figure, at variant 0 of each asset, even when outfits
// is empty.
SheetSection FigureComposer::OutfitSection(const std::vector<Outfit>& outfits) const
{
    std::vector<WornDecoration> defaults;
    for (const Json& key : Field(m_AppData, "DefaultCharacterAssets"))
        defaults.push_back({key.get<std::string>(), 0});
    SheetSection section;
    section.Title = "Default character and sample outfits";
    section.Figures.push_back(Compose("default character", defaults, DefaultColor("DefaultHairColorID"),
                                      DefaultColor("DefaultSkinColorID")));
    for (const Outfit& outfit : outfits)
    {
        // The default must be filled in before calling Compose: an empty ID there would make
        // ColorOffset take the table's first entry, which need not be the configured default. It
        // also lets the label show the colour actually used.
        const std::string hair =
            outfit.HairColor.empty() ? DefaultColor("DefaultHairColorID") : outfit.HairColor;
        const std::string skin =
            outfit.SkinColor.empty() ? DefaultColor("DefaultSkinColorID") : outfit.SkinColor;
        section.Figures.push_back(
            Compose(fmt::format("{} ({}, {})", outfit.Label, hair, skin), outfit.Decorations, hair, skin));
    }
    // Computed from all figures at once, so it has to follow the last push_back.
    section.View = FramingBox(section.Figures, 16);
    section.Scale = FigureScale;
    return section;
}

// For each category, walks all items of its catalogue and composes one figure per variant. Section
// order follows the catalogue's categories, and figure order follows its items.
std::vector<SheetSection>
FigureComposer::CategorySections(const std::function<bool(const std::string&)>& only) const
{
    const std::string hair = DefaultColor("DefaultHairColorID"), skin = DefaultColor("DefaultSkinColorID");
    std::set<std::string> skinCategories;
    for (const Json& key : Field(m_AppData, "SkinCategories"))
        skinCategories.insert(key.get<std::string>());
    // The faded body consists of those default assets whose category is listed in SkinCategories;
    // other default assets, such as clothing, stay out.
    std::vector<WornDecoration> body;
    for (const Json& key : Field(m_AppData, "DefaultCharacterAssets"))
    {
        const Json* asset = Value(key);
        if (asset && skinCategories.contains(String(*asset, "Category")))
            body.push_back({key.get<std::string>(), 0});
    }

    std::vector<SheetSection> sections;
    for (const char* catalogField : {"DressCatalog", "PhotoAssetCatalog"})
    {
        const Json* catalog = Value(Field(m_AppData, catalogField));
        if (!catalog)
            continue;
        const bool dressing = std::string_view(catalogField) == "DressCatalog";
        for (const Json& categoryKey : Field(*catalog, "Categories"))
        {
            const Json* category = Value(categoryKey);
            if (!category)
                continue;
            SheetSection section;
            section.Title = ShortName(categoryKey.get<std::string>());
            section.Icon = m_Lookup.Sprite(String(*category, "CategoryIcon"));
            // Skin categories get no body behind them, since the body is made of those same
            // categories; neither do items of the photo catalogue.
            const bool withBody = dressing && !skinCategories.contains(categoryKey.get<std::string>());
            for (const Json& itemKey : Field(*catalog, "Items"))
            {
                const Json* item = Value(itemKey);
                // Unknown items are passed over silently. The filter is asked last, so it sees
                // only keys that exist and belong to this category.
                if (!item || Field(*item, "Category") != categoryKey ||
                    (only && !only(itemKey.get<std::string>())))
                    continue;
                const int variants = CountVariants(*item);
                // An item without thumbnails still gets one figure, for variant 0. The "#n" suffix
                // appears only when there is more than one variant.
                for (int v = 0; v < std::max(1, variants); ++v)
                {
                    const std::string name = ShortName(itemKey.get<std::string>());
                    SheetFigure figure = Compose(variants > 1 ? fmt::format("{} #{}", name, v) : name,
                                                 {{itemKey.get<std::string>(), v}}, hair, skin);
                    if (withBody)
                    {
                        // Composed separately from the item, so the item's HideCategories cannot
                        // remove parts of the body and the fading touches the body's layers alone.
                        SheetFigure context = Compose("", body, hair, skin);
                        for (SheetLayer& layer : context.Layers)
                            layer.Opacity = ContextOpacity;
                        figure.Layers.insert(figure.Layers.begin(), context.Layers.begin(),
                                             context.Layers.end());
                    }
                    const Json& icons = Field(*item, "ThumbnailIcons");
                    // Guards the index: an item without thumbnails runs the loop once with v = 0
                    // and has no icon to read.
                    if (v < variants)
                        figure.Icon = m_Lookup.Sprite(icons[static_cast<std::size_t>(v)].get<std::string>());
                    section.Figures.push_back(std::move(figure));
                }
            }
            // Also keeps FramingBox and the division below from working on a section without
            // figures.
            if (section.Figures.empty())
                continue;
            section.View = FramingBox(section.Figures, CellMargin);
            // The tighter limit wins and nothing is enlarged. A view of 380 x 400 gives 190/380 =
            // 0.5 and 250/400 = 0.625, so 0.5 is used; one of 100 x 100 stays at 1.
            section.Scale =
                std::min({1.0, MaxCellWidth / section.View.Width(), MaxCellHeight / section.View.Height()});
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

// Reading goes on after a fault so that one run reports as many as possible. A bad label or colour
// keeps the outfit, a bad decoration drops only itself, and an entry that is no object or has no
// Decorations array is dropped whole. A returned list therefore does not mean success; diagnostics
// tells that.
std::vector<Outfit> FigureComposer::ReadOutfits(const Json& source, const std::string& file,
                                                Diagnostics& diagnostics) const
{
    std::vector<Outfit> outfits;
    const Json& list = Field(source, "Outfits");
    if (!source.is_object() || !list.is_array())
    {
        diagnostics.Error(file, "Outfits", "expected {\"Outfits\": [...]}");
        return outfits;
    }
    for (const auto& [name, value] : source.items())
    {
        if (name != "Outfits")
            diagnostics.Error(file, name, "unknown field");
    }
    // A missing table gives an empty set, and then every colour an outfit names is reported.
    auto colorIds = [&](const char* tableField)
    {
        std::set<std::string> ids;
        if (const Json* table = Value(Field(m_AppData, tableField)))
        {
            for (const Json& color : Field(*table, "Colors"))
                ids.insert(String(color, "ID"));
        }
        return ids;
    };
    const std::set<std::string> hairIds = colorIds("HairColors"), skinIds = colorIds("SkinColors");

    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const Json& entry = list[i];
        const std::string where = fmt::format("Outfits[{}]", i);
        if (!entry.is_object())
        {
            diagnostics.Error(file, where, "expected an object");
            continue;
        }
        Outfit outfit;
        for (const auto& [name, value] : entry.items())
        {
            const std::string field = where + "." + name;
            if (name == "Label" || name == "HairColor" || name == "SkinColor")
            {
                if (!value.is_string())
                {
                    diagnostics.Error(file, field, "expected a string");
                    continue;
                }
                const std::string text = value.get<std::string>();
                if (name == "Label")
                    outfit.Label = text;
                else if (name == "HairColor")
                    outfit.HairColor = text;
                else
                    outfit.SkinColor = text;
                const std::set<std::string>* ids = name == "HairColor"   ? &hairIds
                                                   : name == "SkinColor" ? &skinIds
                                                                         : nullptr;
                // Only colours that are present get checked; leaving the field out is how an
                // outfit asks for the default.
                if (ids && !ids->contains(text))
                    diagnostics.Error(file, field,
                                      fmt::format("colour '{}' is not in {}", text,
                                                  name == "HairColor" ? "HairColors" : "SkinColors"));
            }
            else if (name != "Decorations")
                diagnostics.Error(file, field, "unknown field");
        }
        // Catches a missing label as well as an empty one. A label of the wrong kind is reported
        // twice, once above and once here.
        if (outfit.Label.empty())
            diagnostics.Error(file, where + ".Label", "every outfit needs a label");

        const Json& worn = Field(entry, "Decorations");
        if (!worn.is_array())
        {
            diagnostics.Error(file, where + ".Decorations", "expected an array of decorations");
            continue;
        }
        // Maps each category to the index of the decoration that took it. An entry is added only
        // after the other checks pass, so a refused decoration does not block a later one of the
        // same category. Indices count refused entries too and so match the source array.
        std::map<std::string, std::size_t> categories;
        for (std::size_t d = 0; d < worn.size(); ++d)
        {
            const std::string field = fmt::format("{}.Decorations[{}]", where, d);
            WornDecoration decoration;
            const Json& item = worn[d];
            // The size test refuses extra members: with Asset and Variant present, a third member
            // makes the size 3 instead of 2. Variant must be written as an integer, so 1.0 is
            // refused.
            if (item.is_string())
                decoration.Asset = item.get<std::string>();
            else if (item.is_object() && Field(item, "Asset").is_string() &&
                     (!item.contains("Variant") || item["Variant"].is_number_integer()) &&
                     item.size() == (item.contains("Variant") ? 2u : 1u))
            {
                decoration.Asset = item["Asset"].get<std::string>();
                decoration.Variant = item.value("Variant", 0);
            }
            else
            {
                diagnostics.Error(file, field,
                                  "expected an asset key or {\"Asset\": key, \"Variant\": index}");
                continue;
            }
            const Json* asset = m_Lookup.Value(decoration.Asset);
            if (!asset || String(*asset, "Type") != "DecorationAsset")
            {
                diagnostics.Error(file, field, fmt::format("unknown decoration '{}'", decoration.Asset));
                continue;
            }
            const int variants = CountVariants(*asset);
            // Raising the count to 1 lets an asset without thumbnails be worn as variant 0 and
            // nothing else.
            if (decoration.Variant < 0 || decoration.Variant >= std::max(1, variants))
            {
                diagnostics.Error(file, field,
                                  fmt::format("variant {} of '{}', which has {} variant{}",
                                              decoration.Variant, decoration.Asset, variants,
                                              variants == 1 ? "" : "s"));
                continue;
            }
            // A character keeps one decoration per category: a second would replace the first.
            const std::string category = String(*asset, "Category");
            if (auto [it, added] = categories.emplace(category, d); !added)
            {
                diagnostics.Error(
                    file, field,
                    fmt::format("a second decoration of category '{}' (the first is Decorations[{}])",
                                category, it->second));
                continue;
            }
            outfit.Decorations.push_back(std::move(decoration));
        }
        outfits.push_back(std::move(outfit));
    }
    return outfits;
}
} // namespace contentbuild
