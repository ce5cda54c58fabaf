/*
 * Ranges are inclusive and adjoin without gaps: 12 characters give size 40, 13 give 35.
 */
#include "core/DecorationConstants.h"

const std::vector<TextContainerFontData>& DecorationConstants::TextContainerFontDataTable()
{
    static const std::vector<TextContainerFontData> table = {
        {MinMaxInt(0, 3), 50},
        {MinMaxInt(4, 12), 40},
        {MinMaxInt(13, 15), 35},
        {MinMaxInt(16, 24), 27},
    };
    return table;
}
