#pragma once
// The shapes of the content sources: one schema per configuration type with its fields, their kinds
// and the defaults of a newly created asset. Normalising a source object checks every field against
// its schema, fills in what was left out, and collects the references to other assets so the builder
// can resolve them once every file is known.

#include "Diagnostics.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace contentbuild
{
using Json = nlohmann::json;

struct TypeSchema;

enum class FieldKind
{
    Bool,
    Int,       // 32-bit signed unless Min/Max say otherwise
    LayerMask, // 32-bit unsigned set of render layers
    Float,
    String,
    NullableString, // a string, or null for "let the builder decide"
    Color,          // [r, g, b, a], each 0..1
    Vector2,        // [x, y]
    Vector2Int,     // [x, y], 32-bit integers
    Vector4,        // [x, y, z, w]
    IntArray,
    StringArray,
    Ref, // address key (or GUID, for types that have one) of an asset of RefType
    RefArray,
    LocalizedString, // {"Table": ..., "Entry": ...}, both empty for no text
    Enum,            // one of EnumValues, by name
    Object,          // an inline record of type Object
    ObjectArray,
};

struct FieldSchema
{
    std::string Name{};
    FieldKind Kind = FieldKind::Int;
    Json Default{};                     // what a newly created asset holds
    std::string RefType{};              // Ref, RefArray: the type referred to
    const TypeSchema* Object = nullptr; // Object, ObjectArray
    std::vector<std::string> EnumValues{};
    bool Required = false;  // Ref: must name something; other kinds: must be present in the source
    bool AllowEmpty = true; // RefArray: empty strings allowed (an image absent in a variant)
    std::int64_t Min = std::numeric_limits<std::int32_t>::min(); // Int, Vector2Int, IntArray
    std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    // Extra rule on the value; returns the refusal text, or empty when the value is fine.
    std::function<std::string(const Json&)> Check{};
};

struct TypeSchema
{
    std::string Name{};
    std::vector<FieldSchema> Fields{};
    bool HasGuid = false; // assets of this type can be referred to by their GUID field as well
};

// A reference found while normalising, resolved later against every asset of the content.
struct Reference
{
    std::string Field;          // where it was written, for messages: "Items[2]"
    Json::json_pointer Pointer; // where it sits in the normalised value, to rewrite GUIDs to keys
    std::string Type;           // RefType, or "StringTableEntry" for localised strings
    std::string Value;          // the key or GUID; the table for localised strings
    std::string Entry;          // localised strings only
};

// The schema of a top-level type by name, or nullptr.
const TypeSchema* FindType(std::string_view name);
// The sprite description (*.sprite.json) schema.
const TypeSchema& SpriteDescriptionSchema();

// Fields every top-level source file may carry besides its type's own.
inline constexpr const char* MetaFields[] = {"Type", "Key", "Labels", "Bundle"};

// Checks source against schema and returns the complete value (defaults filled in). Faults are reported
// against file; references are appended to references. Meta fields are skipped at the top level.
Json Normalise(const Json& source, const TypeSchema& schema, const std::string& file,
               Diagnostics& diagnostics, std::vector<Reference>& references);
} // namespace contentbuild
