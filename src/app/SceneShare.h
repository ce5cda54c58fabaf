#pragma once
// How an editing screen shares a rendered image of the scene: it says what to frame and at which
// size, and whoever provides the share (the capture layer) renders it off-screen, scales it down,
// hands it to the platform's share service and tells the user where it went. Without a provider
// nothing is shared. A provider may first show a preview in which the user picks the size and,
// where the request allows it, a transparent background.

#include "data/ShareRecipe.h"
#include "platform/device/ServiceRegistry.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>

struct ShareRequest
{
    // The off-screen render: RenderScale output pixels per scene unit, so a capture of
    // (integer part of RenderScale) times the share size is scaled down to ShareWidth x ShareHeight.
    int32_t CaptureWidth = 0;
    int32_t CaptureHeight = 0;
    glm::vec2 Center{0.0f, 0.0f};
    uint32_t LayerMask = 0xFFFFFFFFu;
    float RenderScale = 1.0f;
    float OrthographicSizeOffset = 0.0f;
    int32_t ShareWidth = 0;
    int32_t ShareHeight = 0;
    // Text, title and subject of the share; empty for an image alone.
    std::string Text;
    // The record the picture shows, stored inside the PNG so that it reopens.
    std::optional<ShareRecipe> Recipe;
    // The background may be left out (a character on its own; a photo's background is its work).
    bool TransparentAllowed = false;
};

class SceneShare : public platform::OptionalService<SceneShare>
{
public:
    virtual ~SceneShare() = default;
    // Starts the capture; the share happens frames later. False when nothing was started.
    virtual bool Request(const ShareRequest& /*request*/) { return false; }
};
