#include "platform/device/Log.h"

int main()
{
    platform::Log().info("paperdoll");
    return 0;
}
