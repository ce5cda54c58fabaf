#pragma once
// The fixed back-to-front order of image layers. An image on layer index L is drawn above every image
// on a lower index of the same character.

#include <string>
#include <vector>

struct DecorationLayerData
{
    std::string ID;
};

struct DecorationLayers
{
    std::vector<DecorationLayerData> Layers;

    // The first position whose ID equals `id`, else -1.
    int IndexOfLayer(const std::string& id) const;
};
