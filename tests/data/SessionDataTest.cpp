#include "data/SessionData.h"

#include "DataTestSupport.h"
#include "data/ArchiveError.h"
#include "data/ArchiveExtension.h"
#include "data/ShareRecipe.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "platform/render/PngCodec.h"

#include <csignal>
#include <functional>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
SessionData SampleSession()
{
    SessionData session;
    session.CurrentScreen = SessionData::Screen::Photo;
    session.Character = CharacterData::CreateEmpty();
    session.Character.HairColor = "Black";
    session.Character.SkinColor = "Tan";
    session.Character.Scale = 1.5f;
    session.Character.Decorations = {{"hair-bob", 1, true}, {"shirt", 0, false}};
    session.Photo.IsValid = true;
    session.Photo.Characters = {session.Character, CharacterData::CreateEmpty()};
    session.Photo.Characters[1].Position = {120.0f, -40.0f};
    session.Photo.TextAttachments = std::vector<TextAttachmentData>{{1, "こんにちは"}};
    session.TouchedAssets = {"hair-bob", "shirt"};
    session.LockedCategories = {"cat-hair", "cat-shoes"};
    return session;
}

ByteVector SessionBytes(SessionData session)
{
    return WriteWith([&](Archive& archive) { session.Serialize(archive); });
}

class SessionFile : public ::testing::Test
{
protected:
    std::filesystem::path File() const { return Dir.Path() / "SESSION"; }
    ScratchDirectory Dir;
};

TEST_F(SessionFile, RoundTripsEveryFieldAndLeavesOnlyTheFile)
{
    const SessionData written = SampleSession();
    written.SaveTo(File());
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"SESSION"}) << "no temporary file stays behind";
    EXPECT_EQ(SessionData::LoadFrom(File()), written);

    // A dress session with an empty photo and no text reads back the same too.
    SessionData dress;
    dress.Character = CharacterData::CreateEmpty();
    dress.Photo.IsValid = true;
    dress.SaveTo(File());
    EXPECT_EQ(SessionData::LoadFrom(File()), dress);

    EXPECT_EQ(SessionData::LoadFrom(Dir.Path() / "none"), std::nullopt) << "no session: a fresh start";
}

TEST_F(SessionFile, ANewerSessionReadsByTheFieldsThisBuildKnows)
{
    // A later version appends fields: this build reads its own and ignores the rest.
    const SessionData known = SampleSession();
    ByteVector bytes = SessionBytes(known);
    bytes[0] = SessionData::SerializedVersion + 1; // the session version is the first little-endian word
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    WriteFileBytes(File(), bytes);
    EXPECT_EQ(SessionData::LoadFrom(File()), known);

    // Records of a layout this build does not know cannot be read; the file is not damaged, so it
    // stays where it is.
    WriteFileBytes(File(), Bytes().I32(1).I32(UserData::SerializedVersion + 1).I32(0));
    EXPECT_EQ(SessionData::LoadFrom(File()), std::nullopt);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"SESSION"});

    // An unknown screen resumes in the dress screen.
    bytes = SessionBytes(known);
    bytes[8] = 7;
    WriteFileBytes(File(), bytes);
    const std::optional<SessionData> read = SessionData::LoadFrom(File());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->CurrentScreen, SessionData::Screen::Dress);
}

TEST_F(SessionFile, AFirstVersionSessionStillResumesWithNothingLocked)
{
    // Version 1 ended after the touched assets; the locks came with version 2.
    SessionData old = SampleSession();
    old.LockedCategories.clear();
    ByteVector bytes = SessionBytes(old);
    bytes[0] = 1;
    const ByteVector noLocks = WriteWith(
        [](Archive& archive)
        {
            std::set<std::string> none;
            StringSerializer keys;
            ArchiveExtension::Serialize(archive, none, keys);
        });
    ASSERT_GE(bytes.size(), noLocks.size());
    bytes.resize(bytes.size() - noLocks.size());
    WriteFileBytes(File(), bytes);
    EXPECT_EQ(SessionData::LoadFrom(File()), old);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"SESSION"}) << "not taken for damaged";
}

TEST_F(SessionFile, ADamagedFileIsSetAsideWithALogLine)
{
    const ByteVector good = SessionBytes(SampleSession());
    struct Case
    {
        const char* What;
        std::function<void(const std::filesystem::path&)> Make;
    } cases[] = {
        {"empty", [](const auto& path) { WriteFileBytes(path, {}); }},
        {"cut short",
         [&](const auto& path) { WriteFileBytes(path, ByteVector(good.begin(), good.end() - 3)); }},
        {"version 0", [&](const auto& path) { WriteFileBytes(path, Bytes().I32(0).Append(good)); }},
        {"impossible count",
         [](const auto& path)
         {
             SessionData untouched = SampleSession();
             untouched.TouchedAssets.clear();
             untouched.LockedCategories.clear();
             ByteVector bytes = SessionBytes(untouched);
             bytes.resize(bytes.size() - 8); // the touched count and the lock count come last
             WriteFileBytes(path, Bytes().Append(bytes).I32(0x7FFFFFFF));
         }},
        {"larger than any session", [](const auto& path)
         { std::filesystem::resize_file((WriteFileBytes(path, {1}), path), SessionData::MaxFileBytes + 1); }},
        {"a directory", [](const auto& path) { std::filesystem::create_directory(path); }},
        // A pipe with no writer would block a plain open for ever.
        {"a pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(File());
        c.Make(File());
        std::ostringstream log;
        platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
        const std::optional<SessionData> read = SessionData::LoadFrom(File());
        platform::SetLogSink(nullptr);

        EXPECT_EQ(read, std::nullopt) << c.What;
        EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"SESSION.damaged"}) << c.What;
        EXPECT_NE(log.str().find("SESSION.damaged"), std::string::npos) << c.What << ": " << log.str();
        std::filesystem::remove_all(SessionData::DamagedPathFor(File()));
    }

    // A second damaged file replaces the one set aside before, and the next write starts afresh.
    WriteFileBytes(SessionData::DamagedPathFor(File()), {9});
    WriteFileBytes(File(), {1, 2});
    EXPECT_EQ(SessionData::LoadFrom(File()), std::nullopt);
    EXPECT_EQ(ReadFileBytes(SessionData::DamagedPathFor(File())), (ByteVector{1, 2}));
    SampleSession().SaveTo(File());
    EXPECT_EQ(SessionData::LoadFrom(File()), SampleSession());
}

// A child writes edit after edit, reporting each one that is committed; it is killed at some
// point between (or in the middle of) two writes. What the next start reads is the last committed
// edit, or the one whose commit finished just before the kill, and never a damaged file.
TEST_F(SessionFile, SurvivesAKillBetweenTwoEdits)
{
    for (int round = 0; round < 6; ++round)
    {
        std::filesystem::remove_all(File());
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(report[0]);
            SessionData session = SampleSession();
            for (std::int32_t edit = 1;; ++edit)
            {
                session.Character.Position.x = static_cast<float>(edit);
                session.Character.Decorations.resize(static_cast<std::size_t>(edit % 40) + 1);
                try
                {
                    session.SaveTo(File());
                }
                catch (...)
                {
                    ::_exit(2);
                }
                if (::write(report[1], &edit, sizeof edit) != sizeof edit)
                    ::_exit(3);
            }
        }
        ::close(report[1]);
        std::int32_t last = 0, edit = 0;
        const int before = 20 + round * 37; // kill at a different edit each round
        while (last < before && ::read(report[0], &edit, sizeof edit) == sizeof edit)
            last = edit;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(report[0], &edit, sizeof edit) == sizeof edit)
            last = edit;
        ::close(report[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;

        const std::optional<SessionData> read = SessionData::LoadFrom(File());
        ASSERT_TRUE(read) << "round " << round;
        const auto resumed = static_cast<std::int32_t>(read->Character.Position.x);
        EXPECT_TRUE(resumed == last || resumed == last + 1) << "read " << resumed << ", committed " << last;
        EXPECT_EQ(read->Character.Decorations.size(), static_cast<std::size_t>(resumed % 40) + 1);
        EXPECT_FALSE(std::filesystem::exists(SessionData::DamagedPathFor(File())));
    }
}
// A bubble text longer than the keyboard allows can only come from a hand-made file; every reader
// cuts it to the limit, counted in UTF-16 units, so no frame ever lays out half a megabyte of lines.
TEST_F(SessionFile, EveryReaderCutsBubbleTextsToTheKeyboardLimit)
{
    const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    std::string emojis;
    for (int i = 0; i < 13; ++i)
        emojis += emoji;
    const struct
    {
        const char* name;
        std::string text;
        std::string kept;
    } texts[] = {
        {"half a megabyte of newlines", "a" + std::string(1 << 19, '\n'), "a" + std::string(23, '\n')},
        {"combining marks",
         "e" +
             []
             {
                 std::string m;
                 for (int i = 0; i < 5000; ++i)
                     m += "\xCC\x81";
                 return m;
             }(),
         "e" +
             []
             {
                 std::string m;
                 for (int i = 0; i < 23; ++i)
                     m += "\xCC\x81";
                 return m;
             }()},
        {"a surrogate pair at the limit stays whole or goes", "x" + emojis, "x" + emojis.substr(0, 11 * 4)},
        {"exactly at the limit", std::string(24, 'z'), std::string(24, 'z')},
        {"short", "こんにちは", "こんにちは"},
    };
    const std::function<std::string(const PhotoData&)> readers[] = {
        [&](const PhotoData& photo)
        {
            SessionData session = SampleSession();
            session.Photo = photo;
            session.SaveTo(File());
            return SessionData::LoadFrom(File())->Photo.TextAttachments->at(0).Text;
        },
        [&](const PhotoData& photo)
        {
            UserData user;
            user.Setup(1, 1);
            user.SetPhoto(0, photo);
            user.SaveTo(Dir.Path() / "USERDATA");
            UserData read;
            read.LoadFrom(Dir.Path() / "USERDATA");
            return read.GetPhoto(0).TextAttachments->at(0).Text;
        },
        [&](const PhotoData& photo)
        {
            const std::vector<uint8_t> pixels(4 * 4 * 3, 0x40);
            const std::vector<platform::png::Text> chunks = {
                {ShareRecipe::PngKeyword, ShareRecipe::Of(photo).ToText(), true}};
            const std::vector<uint8_t> png = platform::png::Encode(pixels.data(), 4 * 3, 4, 4, 3, {}, chunks);
            return ShareRecipe::FromPng(png).Recipe->Photo.TextAttachments->at(0).Text;
        },
    };
    const char* readerNames[] = {"SESSION", "USERDATA", "recipe"};
    for (const auto& text : texts)
        for (std::size_t r = 0; r < std::size(readers); ++r)
        {
            PhotoData photo = SampleSession().Photo;
            photo.TextAttachments = std::vector<TextAttachmentData>{{1, text.text}};
            EXPECT_EQ(readers[r](photo), text.kept) << text.name << " from " << readerNames[r];
        }
}
} // namespace
