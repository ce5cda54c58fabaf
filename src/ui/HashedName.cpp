#include "ui/HashedName.h"

#include "platform/ui/Animator.h"

int32_t ui::HashName(std::string_view name)
{
    // The animation controller's own hash, so parameter names set in scenes match at run time.
    return platform::Animator::NameHash(name);
}
