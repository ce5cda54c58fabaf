#include "ui/DebugResetButton.h"

#include "platform/device/DataFolderLock.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <system_error>
#include <vector>

size_t DebugResetButton::DeleteFilesUnder(const std::filesystem::path& directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Collected first: deleting while iterating would invalidate the iterator.
    std::vector<fs::path> files;
    // Without follow_directory_symlink the walk never leaves the directory through a link.
    for (fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
    {
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        // The lock file stays: deleting it while this run holds it would let a second run lock a
        // new file of the same name and open the folder beside this one.
        if (!fs::is_directory(status) && it->path() != platform::DataFolderLock::LockFilePath(directory))
            files.push_back(it->path());
    }
    if (error)
        platform::Log().warn("Listing {} stopped early: {}", directory.generic_string(), error.message());

    size_t deleted = 0;
    for (const fs::path& file : files)
    {
        std::string shown = file.generic_string();
        std::replace(shown.begin(), shown.end(), '\\', '/');
        platform::Log().info("Removing {}", shown);
        std::error_code removeError;
        // remove() deletes a link itself, never its target.
        if (fs::remove(file, removeError))
            ++deleted;
        else if (removeError)
            platform::Log().error("Could not remove {}: {}", shown, removeError.message());
    }
    return deleted;
}

void DebugResetButton::OnCreate()
{
    if (!IsDevelopmentBuild)
    {
        GetSceneObject().SetActive(false);
        return;
    }
    platform::Ref<DebugResetButton> self(this);
    if (auto* button = GetComponent<platform::Button>())
        button->Tapped.Subscribe(
            [self]
            {
                if (DebugResetButton* owner = self.Get())
                    owner->ResetData();
            });
}

void DebugResetButton::ResetData()
{
    DeleteFilesUnder(platform::DataDirectory());
    GetSceneObject().SetActive(false);
}
