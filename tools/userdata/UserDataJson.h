#pragma once
// The user data file as JSON, for support and tests. Keys are the record field names; 64-bit words
// are exact JSON integers and floats print in their shortest exact form.

#include "data/UserData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace UserDataJson
{
// A JSON document that does not describe user data; the message names the key.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

nlohmann::ordered_json ToJson(const UserData& data, std::int32_t formatVersion);
// Fills `data` from `json`. Missing keys keep their values; unknown keys and wrong types throw Error.
void FromJson(const nlohmann::ordered_json& json, UserData& data);
} // namespace UserDataJson
