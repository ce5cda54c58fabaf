#pragma once
// The few assets needed from the title screen on, before the main configuration exists: the error
// dialog template, the critical error text and the sounds. The platform loads it with the app and
// keeps it loaded; `Current` is the first instance loaded.

#include <memory>
#include <string>

namespace platform
{
class AudioClip;
}

// A string-table entry whose text the localisation service delivers.
struct StringTableEntryRef
{
    std::string Table;
    std::string Entry;
};

class PreloadedData
{
public:
    // The name of the registered template cloned to show an error dialog.
    std::string ErrorDialogTemplate;
    StringTableEntryRef CriticalErrorText;
    std::shared_ptr<platform::AudioClip> BGM;
    std::shared_ptr<platform::AudioClip> AcceptSound;
    std::shared_ptr<platform::AudioClip> CancelSound;
    float BGMVolume = 1.0f;

    // The instance in use, or null (callers on the title screen check).
    static PreloadedData* Current();

    // Called when the instance is loaded: it becomes Current unless another one is.
    void OnLoaded();
    // Called when it is unloaded: Current returns to null if it was this one.
    void OnUnloaded();
    ~PreloadedData();
};
