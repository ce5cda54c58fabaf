#include "platform/ui/SystemTextInput.h"

#include <utility>

namespace platform
{
namespace
{
HandlerSlot<SystemTextInput()>& Provided()
{
    static auto* inputs = new HandlerSlot<SystemTextInput()>(); // outlives every registration
    return *inputs;
}

SystemTextInput Current()
{
    const auto provided = Provided().Current();
    return provided ? provided() : SystemTextInput{};
}
} // namespace

ServiceRegistration RegisterSystemTextInput(SystemTextInput input)
{
    return Provided().Register([input = std::move(input)] { return input; });
}

void StartSystemTextInput(float x, float y, float width, float height)
{
    if (const SystemTextInput input = Current(); input.Start)
        input.Start(x, y, width, height);
}

void StopSystemTextInput()
{
    if (const SystemTextInput input = Current(); input.Stop)
        input.Stop();
}
} // namespace platform
