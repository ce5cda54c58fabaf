#include "slots/ThumbnailFile.h"

#include "platform/device/Log.h"
#include "platform/device/RegularFile.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ThumbnailFile
{
namespace
{
// Closes the descriptor it holds.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    // The result of close(2); a failed close can mean the data never reached the disk.
    bool Close()
    {
        if (m_Fd < 0)
            return true;
        const int result = ::close(std::exchange(m_Fd, -1));
        return result == 0;
    }

private:
    int m_Fd;
};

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

bool ReadAll(int fd, uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Opens a path for reading only if it is a regular file. O_NONBLOCK keeps a FIFO planted at the
// path from stalling the frame thread in open(); the type check then refuses it.
int OpenRegularFile(const fs::path& path, bool& missing, uintmax_t& size)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        missing = errno == ENOENT || errno == ENOTDIR;
        return -1;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return -1;
    }
    size = static_cast<uintmax_t>(info.st_size);
    return fd;
}
} // namespace

namespace
{
// One thread that writes thumbnails in order. Created on first use, after the main-thread queue,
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
    ~BackgroundWriter()
    {
        {
            std::lock_guard lock(m_Lock);
            m_Stopping = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    void Add(Job job)
    {
        {
            std::lock_guard lock(m_Lock);
            m_Jobs.push_back(std::move(job));
        }
        m_Wake.notify_one();
    }

private:
    BackgroundWriter() : m_Thread([this] { Work(); }) {}
    void Work()
    {
        std::unique_lock lock(m_Lock);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            if (m_Jobs.empty())
                return; // stopping, and everything asked for is on disk
            Job job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            lock.unlock();
            const bool written = Write(job.Path, job.Width, job.Height, job.Format, job.Data);
            if (job.Done)
                platform::MainThreadQueue::Instance().Post([done = std::move(job.Done), written]
                                                           { done(written); });
            lock.lock();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    bool m_Stopping = false;
    std::thread m_Thread;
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

bool Write(const fs::path& path, int32_t width, int32_t height, int32_t formatCode,
           std::span<const uint8_t> data)
{
    fs::path temp = path;
    temp += ".tmp";
    // errno is taken before anything else runs: the logger's first use changes it.
    auto fail = [&](const char* what)
    {
        const int error = errno;
        platform::Log().warn("Thumbnail \"{}\": cannot {}: {}", path.string(), what, std::strerror(error));
        ::unlink(temp.c_str());
        return false;
    };
    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!file.IsOpen())
    {
        const int error = errno;
        platform::Log().warn("Thumbnail \"{}\": cannot create it: {}", temp.string(), std::strerror(error));
        return false;
    }
    const auto header = Header(width, height, formatCode);
    if (!platform::WriteFully(file.Get(), header.data(), header.size()) ||
        !platform::WriteFully(file.Get(), data.data(), data.size()))
        return fail("write it");
    if (::fsync(file.Get()) != 0)
        return fail("flush it");
    if (!file.Close())
        return fail("close it");
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("replace it");
    // The rename is durable once the directory is on disk; the new file is in place either way.
    fs::path directory = path.parent_path();
    if (directory.empty())
        directory = ".";
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.IsOpen() || ::fsync(dir.Get()) != 0)
    {
        const int error = errno;
        platform::Log().warn("Thumbnail \"{}\": could not flush its directory: {}", path.string(),
                             std::strerror(error));
    }
    return true;
}

namespace
{
// Checks a header against the size of the whole file: null when they fit, else why not. `shape`
// gets size and format.
const char* CheckHeader(const uint8_t* header, uintmax_t fileSize, Image& shape)
{
    if (fileSize < HeaderSize)
        return "shorter than its header";
    if (fileSize > MaxFileSize)
        return "far too big for a thumbnail";
    // The version word is not checked: there is only one layout, and a reader cannot do more.
    const int32_t width = GetInt32(header + 4);
    const int32_t height = GetInt32(header + 8);
    const int32_t format = GetInt32(header + 12);
    if (!platform::Texture2D::CanCreate(width, height, format))
        return "its size or format is not one an image can have";
    if (fileSize - HeaderSize !=
        platform::RawDataSize(static_cast<platform::TextureFormat>(format), width, height))
        return "its data do not fit its size and format";
    shape.Width = width;
    shape.Height = height;
    shape.Format = static_cast<platform::TextureFormat>(format);
    return nullptr;
}
} // namespace

ReadStatus Read(const fs::path& path, Image& out)
{
    bool missing = false;
    uintmax_t size = 0;
    FileDescriptor file(OpenRegularFile(path, missing, size));
    if (!file.IsOpen())
    {
        if (!missing)
            platform::Log().warn("Thumbnail \"{}\": not a regular file that can be read; ignored",
                                 path.string());
        return missing ? ReadStatus::Missing : ReadStatus::Refused;
    }
    auto refuse = [&](const char* why)
    {
        platform::Log().warn("Thumbnail \"{}\": {}; the slot shows no new picture", path.string(), why);
        return ReadStatus::Refused;
    };
    std::array<uint8_t, HeaderSize> header{};
    if (size >= HeaderSize && !ReadAll(file.Get(), header.data(), header.size()))
        return refuse("its header cannot be read");
    Image image;
    if (const char* why = CheckHeader(header.data(), size, image))
        return refuse(why);
    image.Data.resize(static_cast<size_t>(size - HeaderSize));
    if (!ReadAll(file.Get(), image.Data.data(), image.Data.size()))
        return refuse("it ended before its data did");
    out = std::move(image);
    return ReadStatus::Ok;
}

ReadStatus Parse(std::span<const uint8_t> file, Image& out)
{
    Image image;
    uint8_t header[HeaderSize] = {};
    std::copy_n(file.begin(), std::min(file.size(), HeaderSize), header);
    if (CheckHeader(header, file.size(), image))
        return ReadStatus::Refused;
    image.Data.assign(file.begin() + HeaderSize, file.end());
    out = std::move(image);
    return ReadStatus::Ok;
}

std::shared_ptr<platform::Texture2D> ToTexture(const Image& image,
                                               const std::shared_ptr<platform::Texture2D>& reusable)
{
    if (!platform::Texture2D::CanCreate(image.Width, image.Height, static_cast<int32_t>(image.Format)))
        return nullptr;
    std::shared_ptr<platform::Texture2D> texture = reusable;
    if (!texture || texture->Width() != image.Width || texture->Height() != image.Height ||
        texture->Format() != image.Format || !texture->IsReadable())
        texture = std::make_shared<platform::Texture2D>(image.Width, image.Height, image.Format);
    if (!texture->LoadRawTextureData(image.Data))
        return nullptr;
    texture->Apply();
    return texture;
}
} // namespace ThumbnailFile
