#pragma once
// The app's UI event system: the platform's event system as it is. Its per-frame update is the
// platform's own (ray tests and pointer event delivery), so the app adds nothing but the name the
// scenes use.

#include "platform/ui/UIEventRouter.h"

using AppEventSystem = platform::UIEventRouter;
