/*
 * Checks the thumbnail file format and its failure behaviour against real files in a folder of the
 * process's own. The fixture's helpers build and read raw bytes apart from ThumbnailFile's reader
 * and writer, taking only the header from it, so a layout mistake cannot cancel itself out between
 * Write and Read. The tests cover a round trip into a texture, contents that do not fit their
 * header, paths that are no regular file, and a write that fails halfway.
 */
#include "slots/ThumbnailFile.h"

#include "platform/render/Texture2D.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ThumbnailFile::ReadStatus;

namespace
{
// Files this process writes can grow to `bytes` only; a write past it fails (EFBIG) instead of
// raising SIGXFSZ. Restores both on leaving.
class ScopedFileSizeLimit
{
public:
    // The signal is ignored before the limit drops, since SIGXFSZ ends the process by default.
    // Both settings are process-wide, so keep the scope down to the write under test.
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_Before);
        m_Signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Before;
        // Only the soft limit changes; an unprivileged process could not raise a lowered hard
        // limit again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Before);
        std::signal(SIGXFSZ, m_Signal);
    }
    // A copy would restore the limit and the handler a second time.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_Before{};
    void (*m_Signal)(int) = SIG_DFL;
};

class ThumbnailFileTest : public ::testing::Test
{
protected:
    // The process id keeps test programs running side by side out of each other's folder.
    fs::path m_Dir = fs::temp_directory_path() / ("paperdoll-thumb-test-" + std::to_string(::getpid()));
    ThumbnailFileTest() { fs::create_directories(m_Dir); }
    ~ThumbnailFileTest() override { fs::remove_all(m_Dir); }

    std::vector<uint8_t> Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that cannot be opened also gives
        // an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Put(const fs::path& path, const std::vector<uint8_t>& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a test reads them.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Builds a file whose data length need not agree with its header, which Write is not asked to
    // do here.
    static std::vector<uint8_t> File(int32_t w, int32_t h, int32_t format, size_t dataBytes)
    {
        const auto header = ThumbnailFile::Header(w, h, format);
        std::vector<uint8_t> file(header.begin(), header.end());
        for (size_t i = 0; i < dataBytes; ++i)
            file.push_back(static_cast<uint8_t>(i * 7));
        return file;
    }
};
} // namespace

TEST_F(ThumbnailFileTest, WrittenFileIsTheLittleEndianHeaderThenTheBytesAsTheyAre)
{
    // BC1 stores each 4x4 block in 8 bytes, so 256x512 is 64 * 128 * 8 = 65536 bytes.
    const std::vector<uint8_t> blocks(65536, 0xA5);
    const fs::path path = m_Dir / "THUMB_0_3";
    ASSERT_TRUE(ThumbnailFile::Write(path, 256, 512, 10, blocks));
    const std::vector<uint8_t> file = Slurp(path);
    ASSERT_EQ(file.size(), 16u + 65536u);
    // Width 256 is 0x100, low byte first: 00 01 00 00. Height 512 gives 00 02 00 00.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16),
              (std::vector<uint8_t>{1, 0, 0, 0, 0x00, 0x01, 0, 0, 0x00, 0x02, 0, 0, 10, 0, 0, 0}));
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), file.begin() + 16));
    EXPECT_FALSE(fs::exists(m_Dir / "THUMB_0_3.tmp"));

    ThumbnailFile::Image image;
    ASSERT_EQ(ThumbnailFile::Read(path, image), ReadStatus::Ok);
    EXPECT_EQ(image.Width, 256);
    EXPECT_EQ(image.Height, 512);
    EXPECT_EQ(image.Format, platform::TextureFormat::BC1);
    EXPECT_EQ(image.Data, blocks);
    auto texture = ThumbnailFile::ToTexture(image, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ThumbnailFile::ToTexture(image, texture), texture) << "same size and format: reused";
}

TEST_F(ThumbnailFileTest, FilesThatAreNotThumbnailsAreRefusedAndLeftAlone)
{
    struct Case
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        ReadStatus Expected;
        size_t DataBytes;
    };
    // The data must match the header's size exactly. RGB24 at 4x2 needs 4 * 2 * 3 = 24 bytes, so
    // 23 is refused. BC1 rounds up to whole blocks: 5x6 takes 2x2 blocks of 8 bytes, 32 in all, so
    // 33 is refused.
    const std::vector<Case> cases = {
        {"header only, empty image", File(0, 0, 3, 0), ReadStatus::Ok, 0},
        {"header only, 256x512", File(256, 512, 10, 0), ReadStatus::Refused, 0},
        {"shorter than the header", std::vector<uint8_t>(15, 1), ReadStatus::Refused, 0},
        {"empty file", {}, ReadStatus::Refused, 0},
        {"RGB24 one byte short", File(4, 2, 3, 23), ReadStatus::Refused, 0},
        {"RGB24 exact", File(4, 2, 3, 24), ReadStatus::Ok, 24},
        {"BC1 one byte long", File(5, 6, 10, 33), ReadStatus::Refused, 0},
        {"BC1 of an odd size", File(5, 6, 10, 32), ReadStatus::Ok, 32},
        {"unknown format", File(4, 4, 7, 48), ReadStatus::Refused, 0},
        {"negative width", File(-4, 4, 3, 0), ReadStatus::Refused, 0},
        {"huge size, little data", File(16384, 16384, 4, 64), ReadStatus::Refused, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const fs::path path = m_Dir / "THUMB_1_0";
        Put(path, c.Bytes);
        ThumbnailFile::Image image;
        image.Width = 99; // a refused read leaves the output as it was
        EXPECT_EQ(ThumbnailFile::Read(path, image), c.Expected);
        if (c.Expected == ReadStatus::Ok)
            EXPECT_EQ(image.Data.size(), c.DataBytes);
        else
            EXPECT_EQ(image.Width, 99);
        // Whatever the verdict, reading must neither delete nor rewrite the file.
        EXPECT_EQ(Slurp(path), c.Bytes);
    }
}

TEST_F(ThumbnailFileTest, NonRegularFilesAreRefusedWithoutBlockingAndAMissingFileIsMissing)
{
    ThumbnailFile::Image image;
    EXPECT_EQ(ThumbnailFile::Read(m_Dir / "THUMB_0_9", image), ReadStatus::Missing);
    // A plain blocking open of a FIFO for reading waits for a writer, so a mistake here shows as a
    // hanging test.
    ASSERT_EQ(::mkfifo((m_Dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ThumbnailFile::Read(m_Dir / "fifo", image), ReadStatus::Refused) << "a FIFO with no writer";
    fs::create_directories(m_Dir / "dir");
    EXPECT_EQ(ThumbnailFile::Read(m_Dir / "dir", image), ReadStatus::Refused);
    // A device that never runs out of bytes: reading to its end would not finish.
    EXPECT_EQ(ThumbnailFile::Read("/dev/zero", image), ReadStatus::Refused);
}

TEST_F(ThumbnailFileTest, AFailedWriteKeepsThePreviousThumbnail)
{
    const fs::path path = m_Dir / "THUMB_0_1";
    ASSERT_TRUE(ThumbnailFile::Write(path, 4, 2, 3, std::vector<uint8_t>(24, 1)));
    const std::vector<uint8_t> before = Slurp(path);
    {
        // A file size limit below the new file's makes its write fail (as a full disk would).
        const ScopedFileSizeLimit limit(16);
        // The new file would be 16 + 24 = 40 bytes, so the header fits under the limit and the
        // data does not. The fill of 2 instead of 1 makes any replaced data visible in the
        // comparison below.
        EXPECT_FALSE(ThumbnailFile::Write(path, 4, 2, 3, std::vector<uint8_t>(24, 2)));
    }
    EXPECT_EQ(Slurp(path), before);
}
