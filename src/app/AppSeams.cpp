/*
 * Empties the static provider slots; the raw pointers own nothing, so no screen or content is
 * destroyed.
 */
#include "app/AppSeams.h"

void AppSeams::Clear()
{
    Content = nullptr;
    DressScreen = PhotoScreen = nullptr;
    CharacterSlotWindow = PhotoSlotWindow = nullptr;
    SetAppViewActive = nullptr;
    AppViewHeight = nullptr;
    ShowLoading = nullptr;
    ShowLoadingFor = nullptr;
    BlockInput = nullptr;
    OpenDialog = nullptr;
    Localize = nullptr;
}
