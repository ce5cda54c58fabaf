#include "character/CharacterStage.h"

namespace
{
CharacterStage* g_Stage = nullptr;
}

CharacterStage* CharacterStage::Current()
{
    return g_Stage;
}

void CharacterStage::SetCurrent(CharacterStage* stage)
{
    g_Stage = stage;
}
