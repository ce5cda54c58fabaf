/*
 * Scans the colours in table order, so the first of two equal IDs wins.
 */
#include "core/ColorTable.h"

ColorOffset ColorTable::GetOffset(const std::string& id) const
{
    for (const auto& color : Colors)
        if (color.ID == id)
            return color.Offset;
    return Colors.empty() ? ColorOffset{} : Colors.front().Offset;
}
