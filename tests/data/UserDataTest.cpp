#include "data/UserData.h"

#include "DataTestSupport.h"
#include "HandMadeFiles.h"
#include "data/ArchiveError.h"
#include "data/SessionData.h"
#include "data/UserDataManager.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class UserDataFile : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetDataDirectory(Dir.Path()); }
    void TearDown() override { platform::SetDataDirectory({}); }
    std::filesystem::path File() const { return UserData::UserDataPath(); }

    // The failures the app would show in its critical error dialog.
    struct Reporter final : CriticalErrorSink
    {
        std::vector<std::string> Texts;
        void OnCriticalError(const std::string& text) override { Texts.push_back(text); }
    };

    ScratchDirectory Dir;
    Reporter Errors;
    platform::ServiceRegistration Registration = CriticalErrorSink::SetCurrent(Errors);
};

TEST_F(UserDataFile, AFreshInstallStartsEmptyAndSavesAnEmptyVersion3File)
{
    EXPECT_EQ(File(), Dir.Path() / "USERDATA");
    EXPECT_FALSE(UserData::HasSaveData());
    UserData data;
    data.Load();
    EXPECT_FALSE(data.HasError());
    EXPECT_TRUE(data.EnableSound);
    EXPECT_EQ(data.ReviewCondition, 0);
    EXPECT_TRUE(data.Characters().empty() && data.Photos().empty() && data.AssetFlags().empty() &&
                data.TouchedAssets().empty());

    data.Save();
    EXPECT_TRUE(UserData::HasSaveData());
    // The whole file: the version, four zeros, the sound flag, then three more zeros, of which the
    // first is the photo count and the last the review counter.
    EXPECT_EQ(ReadFileBytes(File()),
              Bytes().I32(3).I32(0).I32(0).I32(0).I32(0).Bool(true).I32(0).I32(0).I32(0).Data());
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"USERDATA"});
    EXPECT_TRUE(Errors.Texts.empty());
}

TEST_F(UserDataFile, ReadsVersions1To3AndSavesVersion3)
{
    // Text attachments are read from version 2 on and the review counter from version 3; where an
    // older file lacks them they load as nullopt and 0. Save writes version 3 whatever was read,
    // so loading and saving a version 1 file upgrades it.
    for (std::int32_t version : {1, 2, 3})
    {
        WriteFileBytes(File(), HandMadeFile(version));
        UserData data;
        data.Load();
        ASSERT_FALSE(data.HasError()) << "version " << version;

        ASSERT_EQ(data.Characters().size(), 2u);
        const CharacterData& c = data.Characters()[0];
        EXPECT_TRUE(c.IsValid);
        EXPECT_EQ(c.HairColor, "pink");
        EXPECT_EQ(c.Decorations, std::vector<DecorationRef>{DecorationRef("guid-1", 3, false)});
        EXPECT_EQ(c.Position, glm::vec2(10, 20));
        EXPECT_FALSE(data.IsCharacterValid(1));
        // Both words use the highest bits, so passing them through 32 bits or a double would
        // change them.
        EXPECT_EQ(data.CharacterSlots(),
                  (std::vector<std::uint64_t>{0xFFFFFFFFFFFFFFFF, 0x8000000000000001}));
        EXPECT_EQ(data.AssetFlags().at("guid-1").Flags, 0x0123456789ABCDEFu);
        EXPECT_TRUE(data.IsAssetTouched("guid-2"));
        EXPECT_FALSE(data.EnableSound);
        ASSERT_EQ(data.Photos().size(), 1u);
        EXPECT_EQ(data.Photos()[0].Characters[0].Rotation, 45.0f);
        EXPECT_EQ(data.Photos()[0].GetTextAttachment(0),
                  version >= 2 ? std::optional<std::string>("hello") : std::nullopt);
        EXPECT_EQ(data.PhotoSlots(), std::vector<std::uint64_t>{42});
        EXPECT_EQ(data.ReviewCondition, version >= 3 ? 7 : 0);

        data.Save();
        ByteVector saved = ReadFileBytes(File());
        // Older inputs come out as version 3, so only version 3 can be compared whole; the others
        // are checked by loading the result again.
        if (version == 3)
        {
            EXPECT_EQ(saved, HandMadeFile(3)); // byte for byte
        }
        UserData again;
        again.Load();
        ASSERT_FALSE(again.HasError());
        EXPECT_EQ(again.Photos()[0].Characters, data.Photos()[0].Characters);
        EXPECT_EQ(again.CharacterSlots(), data.CharacterSlots());
    }
    EXPECT_TRUE(Errors.Texts.empty());
}

TEST_F(UserDataFile, UnsupportedVersionsReportTheVersionRead)
{
    for (std::int32_t version : {0, 4, -1})
    {
        Errors.Texts.clear();
        // The 64 zero bytes rule out truncation as the cause: the version alone must be refused.
        WriteFileBytes(File(), Bytes().I32(version).Append(ByteVector(64, 0)));
        UserData data;
        data.Load();
        EXPECT_TRUE(data.HasError());
        EXPECT_EQ(Errors.Texts, std::vector<std::string>{"Unsupported format version\nFormatVersion:" +
                                                         std::to_string(version)});
    }
}

TEST_F(UserDataFile, EveryTruncationFailsCleanly)
{
    const ByteVector full = HandMadeFile(3);
    // Every length short of the full file, 0 included. Cuts of 0 to 3 bytes end inside the
    // version, so it is reported as 0; from 4 on it is known to be 3.
    for (std::size_t cut = 0; cut < full.size(); ++cut)
    {
        Errors.Texts.clear();
        WriteFileBytes(File(), ByteVector(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        UserData data;
        data.Load();
        EXPECT_TRUE(data.HasError()) << "cut at " << cut;
        ASSERT_EQ(Errors.Texts.size(), 1u) << "cut at " << cut;
        const std::string expectedTail = cut < 4 ? "\nFormatVersion:0" : "\nFormatVersion:3";
        EXPECT_TRUE(Errors.Texts[0].ends_with(expectedTail)) << Errors.Texts[0];
        EXPECT_GT(Errors.Texts[0].size(), expectedTail.size()) << "the first line names the failure";
        EXPECT_EQ(ReadFileBytes(File()).size(), cut) << "a failed load leaves the file alone";
    }
}

TEST_F(UserDataFile, CutsAndDamageNameTheirCause)
{
    const ByteVector full = HandMadeFile(3);
    // The causes must be told apart. Two billion fits in an int32, so it does not turn negative,
    // yet only 32 bytes follow it: the count has to be held against the data left, as reading
    // records until the data ran out would give the other text. A count of -3 is damage as well,
    // although nothing follows it.
    struct Case
    {
        const char* Name;
        ByteVector Bytes;
        const char* FirstLineStart;
    } cases[] = {
        // Inside the second character's placement, after the counts have been checked.
        {"cut inside the character array", ByteVector(full.begin(), full.begin() + 70),
         "The data ends unexpectedly"},
        {"two billion characters", Bytes().I32(3).I32(2'000'000'000).Append(ByteVector(32, 0)),
         "The data is damaged"},
        {"negative photo count", Bytes().I32(2).I32(0).I32(0).I32(0).I32(0).Bool(true).I32(-3),
         "The data is damaged"},
    };
    for (const Case& c : cases)
    {
        Errors.Texts.clear();
        WriteFileBytes(File(), c.Bytes);
        UserData data;
        data.Load();
        EXPECT_TRUE(data.HasError()) << c.Name;
        ASSERT_EQ(Errors.Texts.size(), 1u) << c.Name;
        EXPECT_TRUE(Errors.Texts[0].starts_with(c.FirstLineStart)) << c.Name << ": " << Errors.Texts[0];
    }
}

TEST_F(UserDataFile, AFileThatCannotBeOpenedIsAnError)
{
    std::filesystem::create_directory(File()); // exists, but is no file
    UserData data;
    data.Load();
    EXPECT_TRUE(data.HasError());
    ASSERT_EQ(Errors.Texts.size(), 1u);
    EXPECT_TRUE(Errors.Texts[0].starts_with("Cannot open the file")) << Errors.Texts[0];
    EXPECT_TRUE(Errors.Texts[0].ends_with("\nFormatVersion:0")) << Errors.Texts[0];
}

// A FIFO where the file should be would hold a blocking open() until some writer came along, and the
// app would never draw its first frame. The load runs on a thread here so that a regression fails
// instead of hanging: the watchdog opens the pipe for writing, which lets a stuck open() return.
TEST_F(UserDataFile, APipeAtThePathIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    UserData data;
    // launch::async forces a separate thread. A deferred load would run inside get() on this one,
    // where nothing could free a stuck open().
    auto load = std::async(std::launch::async, [&] { data.Load(); });
    bool waited = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         load.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;)
    {
        if (std::chrono::steady_clock::now() < deadline)
            continue;
        waited = true;
        // O_NONBLOCK keeps the watchdog itself from hanging: with no reader the open fails and the
        // loop tries again. With a reader waiting, the open frees it and the close gives it end of
        // file.
        if (const int writer = ::open(File().c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close(writer);
    }
    // Waits for the thread to finish, so data and Errors are read below only after the load is
    // done with them.
    load.get();
    EXPECT_FALSE(waited) << "the load waited for a writer of the pipe";
    EXPECT_TRUE(data.HasError());
    ASSERT_EQ(Errors.Texts.size(), 1u);
    EXPECT_TRUE(Errors.Texts[0].starts_with("Cannot open the file")) << Errors.Texts[0];
    EXPECT_TRUE(std::filesystem::is_fifo(File())) << "the pipe is left where it was";
}

// A file far larger than any user data is refused from its size alone: nothing is read, nothing is
// allocated for it, and the file stays as it was (a valid start followed by a sparse hole here).
TEST_F(UserDataFile, AFileLargerThanAnyUserDataIsRefusedUnread)
{
    // The first size past the limit, and 1 GiB. The cast gives both entries the same type, which
    // the braced list needs.
    for (const std::uint64_t size : {UserData::MaxFileBytes + 1, std::uint64_t(1) << 30})
    {
        Errors.Texts.clear();
        WriteFileBytes(File(), HandMadeFile(3));
        std::filesystem::resize_file(File(), size);
        UserData data;
        data.Load();
        EXPECT_TRUE(data.HasError()) << size;
        EXPECT_TRUE(data.Characters().empty()) << "nothing of the file was read";
        ASSERT_EQ(Errors.Texts.size(), 1u) << size;
        EXPECT_TRUE(Errors.Texts[0].starts_with("Cannot read the file")) << Errors.Texts[0];
        EXPECT_NE(Errors.Texts[0].find(std::to_string(size)), std::string::npos) << Errors.Texts[0];
        // Version 0 although the file starts with a valid 3: the size is checked before the
        // version is read.
        EXPECT_TRUE(Errors.Texts[0].ends_with("\nFormatVersion:0")) << Errors.Texts[0];
        EXPECT_EQ(std::filesystem::file_size(File()), size);
    }
}

// Bytes after a complete file may be something an older or newer build relies on, so the data still
// loads; the log says how many were ignored, once per load.
TEST_F(UserDataFile, TrailingBytesLoadWithOneWarningThatCountsThem)
{
    struct Case
    {
        std::size_t Extra;
        std::size_t Warnings;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}};
    for (const Case& c : cases)
    {
        std::ostringstream log;
        // The sink keeps a reference to log, so it has to be taken out again before log goes out
        // of scope at the end of the round.
        platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
        WriteFileBytes(File(), Bytes().Append(HandMadeFile(3)).Append(ByteVector(c.Extra, 0xEE)));
        UserData data;
        data.Load();
        platform::SetLogSink(nullptr);

        EXPECT_FALSE(data.HasError()) << c.Extra;
        EXPECT_TRUE(Errors.Texts.empty()) << c.Extra;
        EXPECT_EQ(data.ReviewCondition, 7) << "the data before the extra bytes is all there";
        std::size_t warnings = 0, counted = 0;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);)
        {
            if (line.find("[warning]") == std::string::npos)
                continue;
            ++warnings;
            // The spaces make the count a word of its own, so a 5 inside a timestamp does not
            // match.
            if (line.find(" " + std::to_string(c.Extra) + " ") != std::string::npos)
                ++counted;
        }
        EXPECT_EQ(warnings, c.Warnings) << c.Extra << " extra bytes:\n" << log.str();
        EXPECT_EQ(counted, c.Warnings) << "the warning names the count:\n" << log.str();
    }
}

TEST_F(UserDataFile, SetupKeepsTheRecordsThatFit)
{
    UserData written;
    written.Setup(60, 3);
    for (std::int32_t i = 0; i < 60; ++i)
    {
        CharacterData c = CharacterData::CreateEmpty();
        c.HairColor = std::to_string(i);
        written.SetCharacter(i, c);
    }
    written.Save();

    UserData data;
    data.Load();
    // Growing from 60 to 100 keeps 0 to 59 and adds records that are not valid; the later shrink
    // to 40 drops 40 to 59 as well.
    data.Setup(100, 100);
    ASSERT_EQ(data.Characters().size(), 100u);
    EXPECT_EQ(data.GetCharacter(59).HairColor, "59");
    EXPECT_FALSE(data.IsCharacterValid(60));
    EXPECT_FALSE(data.IsPhotoValid(99));
    EXPECT_EQ(data.CharacterSlots().size(), 100u);

    data.Setup(40, 1);
    ASSERT_EQ(data.Characters().size(), 40u);
    EXPECT_EQ(data.GetCharacter(39).HairColor, "39");
    EXPECT_EQ(data.Photos().size(), 1u);
}

TEST_F(UserDataFile, ReviewFlagAndTouchedAssets)
{
    UserData data;
    EXPECT_FALSE(data.HasReviewedApp());
    data.ReviewCondition = 20;
    data.SetHasReviewedApp(true);
    // -1 marks a reviewed app and shares the field with the counter, so setting it discards the
    // 20.
    EXPECT_EQ(data.ReviewCondition, -1);
    EXPECT_TRUE(data.HasReviewedApp());

    data.TouchAsset("a");
    data.TouchAsset("a");
    EXPECT_TRUE(data.IsAssetTouched("a"));
    EXPECT_FALSE(data.IsAssetTouched("b"));
    EXPECT_EQ(data.TouchedAssets().size(), 1u);
}

// The manager reads the file on the first ask, not when it is made (the title asks first), and a
// discard drops what was not saved.
TEST_F(UserDataFile, TheManagerReadsOnTheFirstAskAndADiscardReloads)
{
    UserData saved;
    saved.ReviewCondition = 5;
    saved.Save();
    {
        UserDataManager manager;
        EXPECT_FALSE(UserDataManager::IsLoadedNow()) << "made, nothing read yet";
        EXPECT_EQ(UserData::Current().ReviewCondition, 5);
        EXPECT_TRUE(UserDataManager::IsLoadedNow());
        UserData::Current().ReviewCondition = 6; // not saved
        EXPECT_EQ(&UserData::Current(), &manager.GetUserData());

        manager.Discard();
        EXPECT_FALSE(UserDataManager::IsLoadedNow());
        EXPECT_EQ(UserData::Current().ReviewCondition, 5);

        // A broken file reaches the handler once, when it is read again.
        manager.Discard();
        WriteFileBytes(File(), Bytes().I32(9));
        EXPECT_TRUE(UserData::Current().HasError());
        EXPECT_EQ(Errors.Texts, std::vector<std::string>{"Unsupported format version\nFormatVersion:9"});
    }
    EXPECT_FALSE(UserDataManager::Exists());
#if !defined(PAPERDOLL_NO_ASSERTS)
    EXPECT_DEATH(UserData::Current(), "no UserDataManager: construct one");
#endif
}

// The writer holds the same bound the reader refuses beyond: data that would make a file Load()
// refuses is not saved, the old file stays, and nothing is left behind; the same holds for SESSION.
TEST_F(UserDataFile, ASaveBeyondTheSizeTheReaderTakesIsRefused)
{
    WriteFileBytes(File(), HandMadeFile(3));
    UserData data;
    data.Load();
    data.Setup(100, 100);
    // Texts no reader lets in, set in memory: 66 photos of 1 MB each.
    PhotoData photo;
    photo.IsValid = true;
    photo.Characters = {CharacterData::CreateEmpty()};
    photo.TextAttachments = std::vector<TextAttachmentData>{{0, std::string(1 << 20, 'x')}};
    for (std::int32_t i = 0; i < 66; ++i)
        data.SetPhoto(i, photo);
    EXPECT_THROW(data.Save(), ArchiveTooLargeError);
    EXPECT_EQ(ReadFileBytes(File()), HandMadeFile(3));
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"USERDATA"});

    SessionData session;
    session.Photo = photo;
    session.Photo.TextAttachments->at(0).Text.resize(SessionData::MaxFileBytes);
    EXPECT_THROW(session.SaveTo(Dir.Path() / "SESSION"), ArchiveTooLargeError);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"USERDATA"});
}

// The fullest file the app can write, with room to spare: every slot filled, every photo at its
// character and prop limits, every text at the keyboard's limit in three-byte characters, and far
// more decorations and longer names than today's content has.
TEST_F(UserDataFile, TheFullestLegalFileSavesAndLoads)
{
    const std::string name(127, 'n');
    CharacterData character = CharacterData::CreateEmpty();
    character.HairColor = character.SkinColor = name;
    for (std::int32_t i = 0; i < 64; ++i)
        character.Decorations.emplace_back(name, i, true);
    PhotoData photo;
    photo.IsValid = true;
    photo.Characters.assign(8 + 20, character);
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += "あ";
    photo.TextAttachments.emplace();
    for (std::int32_t i = 0; i < 28; ++i)
        photo.TextAttachments->emplace_back(i, text);

    UserData data;
    data.Setup(100, 100);
    for (std::int32_t i = 0; i < 100; ++i)
    {
        data.SetCharacter(i, character);
        data.SetPhoto(i, photo);
    }
    std::map<std::string, AssetFlagData> flags;
    for (int i = 0; i < 4096; ++i)
    {
        const std::string guid = std::to_string(i) + name;
        flags[guid] = {};
        data.TouchAsset(guid);
    }
    data.SetAssetFlags(std::move(flags));
    data.Save();
    EXPECT_LT(std::filesystem::file_size(File()), UserData::MaxFileBytes / 2);
    UserData read;
    read.Load();
    EXPECT_FALSE(read.HasError());
    EXPECT_EQ(read.GetPhoto(99), photo);
}

// A save that fails for any reason leaves the previous file byte for byte.
TEST_F(UserDataFile, AFailedSaveKeepsTheOldFile)
{
    WriteFileBytes(File(), HandMadeFile(3));
    UserData data;
    data.Load();
    data.Setup(100, 100); // larger than the old file
    for (std::int32_t i = 0; i < 100; ++i)
        data.SetCharacter(i, CharacterData::CreateEmpty());

    // The disk fills up: writes beyond 64 bytes fail with EFBIG.
    {
        // Writing past the limit raises SIGXFSZ, which by default ends the process; when it is
        // ignored, the write returns an error instead.
        auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, but could not raise a lowered hard limit.
        rlimit small = previous;
        small.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_THROW(data.Save(), ArchiveFileError);
        // The limit holds for the whole process, so it goes back before anything else is written.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_EQ(ReadFileBytes(File()), HandMadeFile(3));
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"USERDATA"});

    // The data directory has gone.
    EXPECT_THROW(data.SaveTo(Dir.Path() / "gone" / "USERDATA"), ArchiveFileError);
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"USERDATA"});

    // Something else sits where the file should go: the rename fails after the whole write.
    const std::filesystem::path blocked = Dir.Path() / "blocked";
    std::filesystem::create_directories(blocked / "USERDATA" / "inside");
    EXPECT_THROW(data.SaveTo(blocked / "USERDATA"), ArchiveFileError);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "USERDATA" / "inside"));
    // One entry, the directory itself: the fully written temporary file is removed when the rename
    // fails.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(blocked), {}), 1);

    // And once the disk has room again, the same data saves.
    data.Save();
    // The failed saves must also have left the data in memory whole, all 100 characters.
    UserData again;
    again.Load();
    EXPECT_EQ(again.Characters().size(), 100u);
}
} // namespace
