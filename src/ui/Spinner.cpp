/*
 * Advances an angle by the frame's elapsed time, so the turning rate does not depend on the frame
 * rate.
 */
#include "ui/Spinner.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

#include <cmath>

void Spinner::OnUpdate()
{
    // The remainder keeps the angle within one turn, so it does not lose float precision as it
    // runs.
    m_Angle = std::fmod(m_Angle - Speed * platform::Time::DeltaTime(), 360.0f);
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, m_Angle});
}
