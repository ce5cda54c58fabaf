/*
 * Packs a picture's size, format and bytes into one file and unpacks it again, refusing whatever
 * does not add up. Both ways in, Read from disk and Parse from memory, go through Take, which has
 * CheckHeader compare the header with the file's length before the data are handed on; ToTexture
 * then turns the result into a texture. On the way out, WriteInBackground queues a job that calls
 * the same Write a direct caller would use, and sends the outcome back through the main-thread
 * queue.
 */
#include "slots/ThumbnailFile.h"

#include "platform/device/AtomicFile.h"
#include "platform/device/Log.h"
#include "platform/device/RegularFile.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace ThumbnailFile
{
namespace
{
// Shifting an unsigned copy fixes the byte order whatever the machine's own: 640 is stored as 80
// 02 00 00 in hex. GetInt32 reverses it, negative values included.
void PutInt32(uint8_t* out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetInt32(const uint8_t* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Writes thumbnails in order, off the frame thread. Created on first use, after the main-thread queue,
// so it is destroyed first and its last completions still have a queue to go to.
class BackgroundWriter
{
public:
    struct Job
    {
        fs::path Path;
        int32_t Width, Height, Format;
        std::vector<uint8_t> Data;
        std::function<void(bool)> Done;
    };

    static BackgroundWriter& Instance()
    {
        platform::MainThreadQueue::Instance();
        static BackgroundWriter writer;
        return writer;
    }
    void Add(Job job)
    {
        m_Queue.Run(
            [job = std::move(job)]
            {
                const bool written = Write(job.Path, job.Width, job.Height, job.Format, job.Data);
                // Posted rather than called, since this runs on the writer's queue. The callback
                // is copied because the job is const inside the lambda.
                if (job.Done)
                    platform::MainThreadQueue::Instance().Post([done = job.Done, written] { done(written); });
            });
    }

private:
    BackgroundWriter() = default;

    // Its destruction writes everything asked for before it returns.
    platform::SerialQueue m_Queue;
};
} // namespace

void WriteInBackground(fs::path path, int32_t width, int32_t height, int32_t formatCode,
                       std::vector<uint8_t> data, std::function<void(bool written)> done)
{
    BackgroundWriter::Instance().Add(
        {std::move(path), width, height, formatCode, std::move(data), std::move(done)});
}

std::array<uint8_t, HeaderSize> Header(int32_t width, int32_t height, int32_t formatCode)
{
    std::array<uint8_t, HeaderSize> header{};
    PutInt32(header.data(), FormatVersion);
    PutInt32(header.data() + 4, width);
    PutInt32(header.data() + 8, height);
    PutInt32(header.data() + 12, formatCode);
    return header;
}

// The data must already have the length the size and format call for: it is not compared here, and
// CheckHeader refuses a file where the two disagree.
bool Write(const fs::path& path, int32_t width, int32_t height, int32_t formatCode,
           std::span<const uint8_t> data)
{
    try
    {
        platform::AtomicFile file(path);
        const auto header = Header(width, height, formatCode);
        file.Write(header);
        file.Write(data);
        // An error thrown before this point leaves the function through the catch, so a
        // half-written file is not committed.
        file.Commit();
        return true;
    }
    catch (const platform::AtomicFile::Error& error)
    {
        platform::Log().warn("Thumbnail \"{}\": {}; the old thumbnail is kept", path.string(), error.what());
        return false;
    }
}

namespace
{
// Checks a header against the size of the whole file: null when they fit, else why not. `shape`
// gets size and format.
const char* CheckHeader(const uint8_t* header, uintmax_t fileSize, Image& shape)
{
    // Must come first: the sizes are unsigned, so the subtraction further down would wrap round
    // for a shorter file.
    if (fileSize < HeaderSize)
        return "shorter than its header";
    if (fileSize > MaxFileSize)
        return "far too big for a thumbnail";
    // The version word is not checked: there is only one layout, and a reader cannot do more.
    const int32_t width = GetInt32(header + 4);
    const int32_t height = GetInt32(header + 8);
    const int32_t format = GetInt32(header + 12);
    // Checks the raw format code before it is cast to the enum and used to compute a data size.
    if (!platform::Texture2D::CanCreate(width, height, format))
        return "its size or format is not one an image can have";
    // The match must be exact. A 64 × 64 BC1 picture has 16 × 16 blocks of 8 bytes, 2048 in all,
    // so its file must have 2064 bytes.
    if (fileSize - HeaderSize !=
        platform::RawDataSize(static_cast<platform::TextureFormat>(format), width, height))
        return "its data do not fit its size and format";
    shape.Width = width;
    shape.Height = height;
    shape.Format = static_cast<platform::TextureFormat>(format);
    return nullptr;
}

// A whole file as an image: null when it is one (and `out` has it), else why not (`out` untouched).
const char* Take(std::vector<uint8_t>&& file, Image& out)
{
    Image image;
    // Zero-filled and copied only as far as the file goes, so a file under 16 bytes is not read
    // past its end; CheckHeader then refuses it by its length.
    uint8_t header[HeaderSize] = {};
    std::copy_n(file.begin(), std::min(file.size(), HeaderSize), header);
    if (const char* why = CheckHeader(header, file.size(), image))
        return why;
    file.erase(file.begin(), file.begin() + HeaderSize);
    image.Data = std::move(file);
    out = std::move(image);
    return nullptr;
}
} // namespace

ReadStatus Read(const fs::path& path, Image& out)
{
    std::vector<uint8_t> bytes;
    try
    {
        bytes = platform::RegularFile::ReadAll(path, MaxFileSize);
    }
    catch (const platform::RegularFile::Error& error)
    {
        // An absent file is an ordinary case for an empty slot, so it is reported without a log
        // line.
        if (error.Reason() == platform::RegularFile::Error::Kind::Missing)
            return ReadStatus::Missing;
        platform::Log().warn("Thumbnail: {}; the slot shows no new picture", error.what());
        return ReadStatus::Refused;
    }
    if (const char* why = Take(std::move(bytes), out))
    {
        platform::Log().warn("Thumbnail \"{}\": {}; the slot shows no new picture", path.string(), why);
        return ReadStatus::Refused;
    }
    return ReadStatus::Ok;
}

// Works on a copy of the bytes, since Take consumes its input. A non-null result from Take is the
// reason for refusing; it is dropped here, not logged.
ReadStatus Parse(std::span<const uint8_t> file, Image& out)
{
    return Take({file.begin(), file.end()}, out) ? ReadStatus::Refused : ReadStatus::Ok;
}

std::shared_ptr<platform::Texture2D> ToTexture(const Image& image,
                                               const std::shared_ptr<platform::Texture2D>& reusable)
{
    if (!platform::Texture2D::CanCreate(image.Width, image.Height, static_cast<int32_t>(image.Format)))
        return nullptr;
    std::shared_ptr<platform::Texture2D> texture = reusable;
    // A reused texture is filled in place, so everyone holding it gets the new picture. It has to
    // match in size and format and still be readable; otherwise a new one is made and the old one
    // is not touched.
    if (!texture || texture->Width() != image.Width || texture->Height() != image.Height ||
        texture->Format() != image.Format || !texture->IsReadable())
        texture = std::make_shared<platform::Texture2D>(image.Width, image.Height, image.Format);
    if (!texture->LoadRawTextureData(image.Data))
        return nullptr;
    texture->Apply();
    return texture;
}
} // namespace ThumbnailFile
