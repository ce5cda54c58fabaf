#pragma once
// The desktop's share sheet. A phone hands the image to another app; here it is kept where the
// user looks for pictures: <xdg-user-dir PICTURES>/Paperdoll (or ~/Pictures/Paperdoll), or the
// folder given by --share-dir. Every share is a new file with a time-stamped name, so nothing the
// user shared before is replaced; the share text and title travel inside the PNG as text chunks
// (what image viewers show as its description and title). The caller learns the path and can
// offer to open it (OpenSharedFile in UrlOpener.h).
// ShareFolder, OverrideShareFolder and SharedFileName may be called from any thread (the override
// slot is locked); Share blocks on the disk and is called from the frame thread.

#include "platform/device/ServiceRegistry.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace platform
{
// The folder shares are written into, created on first use. With an override it is the override
// itself; otherwise the pictures folder (asked of xdg-user-dir through argv, never a shell) with
// "Paperdoll" below it.
std::filesystem::path ShareFolder();
// Shares go into `dir` until the registration ends (the newest live one applies).
[[nodiscard]] ServiceRegistration OverrideShareFolder(std::filesystem::path dir);

struct ShareContent
{
    std::string Text;
    std::string Title;
    std::string Subject;
    // The attachment's own name; the file on disk is this name with the time inserted before the
    // extension ("Image-20261225-150207.png").
    std::string FileName = "Image.png";
    std::vector<uint8_t> Png; // a complete PNG file
};

struct ShareResult
{
    bool Shared = false;
    std::filesystem::path Path; // the file written, when shared
    std::string Error;          // why not, when not
};

// Writes the attachment into the share folder: temporary file, flushed, then renamed to a name no
// other file has. Title and text are inserted as UTF-8 text chunks ("Title", "Description") right
// after the PNG header. Frame thread.
ShareResult Share(const ShareContent& content);

// The file name of a share made at `time` (local time), with `attempt` > 1 appended for the
// attempts after a name was taken: "Image-20261225-150207.png", "Image-20261225-150207-2.png".
std::string SharedFileName(const std::string& attachmentName, std::time_t time, int attempt);
} // namespace platform
