/*
 * Finds a layer's index with a linear, exact, case-sensitive comparison of IDs.
 */
#include "core/DecorationLayers.h"

int DecorationLayers::IndexOfLayer(const std::string& id) const
{
    for (size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i].ID == id)
            return static_cast<int>(i);
    return -1;
}
