#pragma once

#include <cstdint>

// The click sounds a button can ask for.
enum class PredefinedSound : int32_t
{
    None = 0,
    Accept = 1,
    Cancel = 2
};
