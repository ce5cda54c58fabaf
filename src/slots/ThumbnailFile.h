#pragma once
// One slot's thumbnail on disk: a 16-byte header of four little-endian 32-bit signed integers
// (format version 1, width, height, texture-format code) and then the capture's bytes exactly as
// they were handed out (RGB24 rows or BC1 blocks, bottom first). The data length is not stored: it
// is the file size minus 16, and it must be what the size and format call for.
//
// Reading never blocks and never trusts the file: a FIFO, a device or a directory at the path, a
// file shorter than its header, or data that do not fit the header are refused, and the file is
// left as it is. Writing goes to a temporary file of its own beside it, is flushed and renamed over the old
// file, so a crash or a full disk leaves the previous thumbnail intact.

#include "platform/render/TextureFormat.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform
{
class Texture2D;
}

namespace ThumbnailFile
{
inline constexpr int32_t FormatVersion = 1;
inline constexpr size_t HeaderSize = 16;
// Thumbnails are a few dozen kilobytes; anything far bigger is not one of ours and is not read
// on the frame thread.
inline constexpr uintmax_t MaxFileSize = uintmax_t(64) << 20;

struct Image
{
    int32_t Width = 0;
    int32_t Height = 0;
    platform::TextureFormat Format = platform::TextureFormat::RGB24;
    std::vector<uint8_t> Data;
};

std::array<uint8_t, HeaderSize> Header(int32_t width, int32_t height, int32_t formatCode);

// Writes header and data atomically. False (logged) when the file could not be written; the old
// file is then unchanged.
bool Write(const std::filesystem::path& path, int32_t width, int32_t height, int32_t formatCode,
           std::span<const uint8_t> data);

// The same on the thumbnail writer thread, so the flush to disk (often longer than a frame) never
// holds up the frame thread. Writes run one at a time in the order asked, so two writes of one
// slot end with the later one; `done` runs on the frame thread at the start of a later frame.
// Writes still queued when the process ends are finished first.
void WriteInBackground(std::filesystem::path path, int32_t width, int32_t height, int32_t formatCode,
                       std::vector<uint8_t> data, std::function<void(bool written)> done);

enum class ReadStatus
{
    Ok,
    Missing, // no file there: the slot keeps what it shows
    Refused  // something is there but it is not a thumbnail we can show
};
ReadStatus Read(const std::filesystem::path& path, Image& out);
// The same checks on a whole file already in memory (tools, fuzzing).
ReadStatus Parse(std::span<const uint8_t> file, Image& out);

// Loads the image into `texture` when it has the same size and format, else into a new texture.
// The texture is uploaded. Null when the image cannot make a texture.
std::shared_ptr<platform::Texture2D> ToTexture(const Image& image,
                                               const std::shared_ptr<platform::Texture2D>& reusable);
} // namespace ThumbnailFile
