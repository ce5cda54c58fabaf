/*
 * Hands the creation hook straight to the scene object, without registering anything.
 */
#include "core/MakePersistent.h"

#include "platform/scene/SceneObject.h"

void MakePersistent::OnCreate()
{
    GetSceneObject().KeepAcrossSceneLoads();
}
