#include "screens/SafeAreaPadding.h"

#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

void SafeAreaPadding::OnCreate()
{
    auto* rect = GetComponent<platform::RectTransform>();
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    if (!rect || width <= 0.0f || height <= 0.0f)
        return;
    const platform::Rect safe = platform::Screen::SafeArea();
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchors({safe.XMin() / width, safe.YMin() / height},
                     {safe.XMax() / width, safe.YMax() / height});
    rect->SetAnchoredPosition({0.0f, 0.0f});
}
