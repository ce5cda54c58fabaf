#pragma once
// Sits in the main scene and makes sure the UI scene is loaded beside it.

#include "platform/scene/Component.h"

class Bootstrap final : public platform::Component
{
public:
    static constexpr const char* UIScene = "UIScene";

    // Loads the UI scene additively and at once unless it is already loaded.
    static void Setup();

protected:
    void OnStart() override { Setup(); }
};
