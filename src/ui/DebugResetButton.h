#pragma once
// A development-build button that deletes every file of the app's data directory (user data,
// thumbnails); the running app keeps its state in memory. In other builds it hides itself.

#include "platform/scene/Component.h"

#include <filesystem>

class DebugResetButton : public platform::Component
{
public:
    // True in builds made for development (assertions on).
    static constexpr bool IsDevelopmentBuild =
#ifdef NDEBUG
        false;
#else
        true;
#endif

    // Deletes every file below `directory`, logging each, going on past failures. Links are
    // removed themselves and never followed, so nothing outside the directory is touched;
    // directories stay, and so does the folder's lock file. Returns how many files were deleted.
    static size_t DeleteFilesUnder(const std::filesystem::path& directory);

protected:
    void OnCreate() override;

private:
    void ResetData();
};
