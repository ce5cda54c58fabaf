// Every way the content server can fail, met by the title flow with the real HTTP client and one
// server on 127.0.0.1 for the reachability check, the catalogue and the bundles, as in the app. Each
// row says what the user meets (the step that gave up, the waiting notice, the retry dialog or the
// next scene), then checks that the cache holds only what verified, and that a later good start
// over the same cache reaches the next scene. Each row also writes its observations as a line of
// a table to $PAPERDOLL_TEST_OUT/title-matrix/.

#include "TitleFlowFixture.h"
#include "platform/assets/BundleCache.h"

#include <algorithm>
#include <csignal>
#include <fmt/format.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/resource.h>

namespace
{
using namespace title_test;
using Fault = ContentServer::Fault;

constexpr std::string_view HashFile = "catalog_1.hash";
constexpr std::string_view CatalogFile = "catalog_1.json";

// The bundles of the built content root, largest first, with their sizes.
std::vector<std::pair<std::string, std::uint64_t>> BuiltBundles()
{
    std::ifstream in(ContentRoot / CatalogFile);
    const nlohmann::json catalog = nlohmann::json::parse(in);
    std::vector<std::pair<std::string, std::uint64_t>> bundles;
    for (const auto& bundle : catalog["Bundles"])
        bundles.emplace_back(bundle["Hash"].get<std::string>(), bundle["Size"].get<std::uint64_t>());
    std::sort(bundles.begin(), bundles.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return bundles;
}

// What one start looked like to the user.
struct Seen
{
    bool Confirmation = false;
    bool Progress = false; // the download step ran, with its bar
    bool Waiting = false;  // "Waiting for the network…"
    State GaveUpAt = State::Init;
    std::string Dialog; // the error dialog's message entry; empty when none showed
    std::string Button; // the entry of its button's label: "Retry", or "OK" where a retry cannot help
    bool NextScene = false;
};

std::string_view Name(State state)
{
    switch (state)
    {
    case State::CheckNetwork:
        return "reachability check";
    case State::CatalogUpdate:
        return "catalogue check";
    case State::CheckDownloadContent:
        return "size query";
    case State::ContentUpdate:
        return "download";
    default:
        return "-";
    }
}

class TitleFaultMatrix : public TitleFlowTest
{
public:
    void SetUp() override
    {
        TitleFlowTest::SetUp();
        // One server for everything, as the app has.
        DepotData depot;
        depot.contentRoot = m_Content->BaseUrl();
        m_DepotData = DepotData::SetCurrent(depot);
    }

    fs::path Cache() const { return m_Dir / "cache"; }

    // Taps Start, accepts any confirmation, and follows the title until it shows the retry dialog or
    // the next scene is up.
    Seen Start()
    {
        Seen seen;
        TitleUI& loaded = LoadTitle();
        // The title's own client (the reachability check) gives up on silence as quickly as the
        // asset service's does.
        loaded.Http.StallTimeout = std::chrono::seconds(1);
        Tap(*loaded.StartButton);
        for (int frame = 0; frame < 6000; ++frame)
        {
            if (m_NextSceneBuilt)
            {
                seen.NextScene = Until([&] { return NextSceneUp(); });
                break;
            }
            TitleUI* title = InstanceList<TitleUI>::FirstOrNull();
            if (!title)
                break;
            if (title->CurrentState() == State::Error)
            {
                Frame(10);
                for (ErrorDialog* dialog : ShownErrors())
                {
                    seen.Dialog = dialog->Text->StringReference().Entry();
                    if (auto* label =
                            dialog->Yes->GetSceneObject().GetComponentInChildren<LocalizedText>(true))
                        seen.Button = label->StringReference().Entry();
                }
                EXPECT_FALSE(title->StatusText->GetSceneObject().ActiveInHierarchy() &&
                             title->StatusText->StringReference().Entry() == "WaitingForNetwork")
                    << "no notice of waiting behind the dialog that says the wait is over";
                break;
            }
            seen.GaveUpAt = title->CurrentState();
            seen.Progress = seen.Progress || title->CurrentState() == State::ContentUpdate;
            seen.Waiting = seen.Waiting || title->IsWaitingForNetwork();
            if (ConfirmShown())
            {
                seen.Confirmation = true;
                Tap(*Confirm()->Yes);
            }
            Frame();
            usleep(1000);
        }
        if (seen.NextScene)
            seen.GaveUpAt = State::Init;
        EXPECT_LE(ShownErrors().size(), 1u) << "one retry dialog at most";
        return seen;
    }

    // The next launch over the same cache, with the server healthy.
    Seen StartAgain()
    {
        m_Content->ClearFaults();
        m_Content->Resume();
        // The retry dialog outlives scene loads; the user closes it by its button as they leave.
        for (ErrorDialog* dialog : ShownErrors())
            Tap(*dialog->Yes);
        m_NextSceneBuilt = false;
        ResetUserData();
        MakeAssets();
        return Start();
    }

    // Everything in the cache verified: bundles carry the hash they are named by and the size the
    // catalogue gives, the staging folder holds only partial downloads shorter than their bundle,
    // and a cached catalogue matches its hash file and the server's. Returns a description.
    std::string ExpectOnlyVerifiedContent()
    {
        std::map<std::string, std::uint64_t> sizes;
        for (const auto& [hash, size] : BuiltBundles())
            sizes[hash] = size;
        size_t bundles = 0;
        std::uint64_t partialBytes = 0;
        for (const auto& entry : fs::directory_iterator(Cache() / "bundles"))
        {
            const std::string hash = entry.path().stem().string();
            EXPECT_EQ(entry.path().extension(), ".zip") << entry.path();
            EXPECT_EQ(platform::BundleCache::HashFile(entry.path()), hash) << "unverified bytes cached";
            EXPECT_EQ(entry.file_size(), sizes[hash]) << entry.path();
            ++bundles;
        }
        for (const auto& entry : fs::directory_iterator(Cache() / "staging"))
        {
            const std::string name = entry.path().filename().string();
            const std::string hash = name.substr(0, name.find('.'));
            EXPECT_EQ(name, hash + ".partial") << "a staging leftover";
            EXPECT_TRUE(sizes.contains(hash)) << name;
            EXPECT_LT(entry.file_size(), sizes[hash]) << name;
            partialBytes += entry.file_size();
        }
        const bool catalogue = fs::exists(Cache() / CatalogFile);
        if (catalogue)
        {
            const auto read = [](const fs::path& path)
            {
                std::ifstream in(path, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            };
            const std::string hash = read(Cache() / HashFile);
            EXPECT_EQ(platform::ContentCatalog::Hash(read(Cache() / CatalogFile)), hash);
            EXPECT_EQ(hash, read(ContentRoot / HashFile)) << "only the server's verified catalogue";
        }
        std::string text = fmt::format("{}, {} of {} bundles", catalogue ? "catalogue" : "no catalogue",
                                       bundles, sizes.size());
        if (partialBytes > 0)
            text += fmt::format(", {} bytes kept to resume", partialBytes);
        return text;
    }

    // One line of the results table.
    static void Record(const std::string& name, const Seen& seen, const std::string& cache, const Seen& next)
    {
        std::string sees;
        if (seen.Confirmation)
            sees += "confirmation, ";
        if (seen.Progress)
            sees += "progress, ";
        if (seen.Waiting)
            sees += "\"Waiting for the network…\", ";
        sees += seen.NextScene
                    ? "next scene, no dialog"
                    : fmt::format("{} dialog ({})", seen.Button == "Retry" ? "retry" : "error", seen.Dialog);
        const char* out = std::getenv("PAPERDOLL_TEST_OUT");
        const fs::path dir = fs::path(out ? out : "/tmp/paperdoll-test-out") / "title-matrix";
        fs::create_directories(dir);
        std::ofstream(dir / (name + ".md"))
            << fmt::format("| {} | {} | {} | {} | {} |\n", name, seen.NextScene ? "-" : Name(seen.GaveUpAt),
                           sees, cache, next.NextScene ? "reaches the next scene" : "FAILS");
    }
};

// Where a fault is aimed.
enum class Target
{
    Hash,
    Catalogue,
    Bundle, // the largest bundle
    Server, // Refused only: the whole server
};

struct Row
{
    const char* Name;
    Target Where;
    std::optional<Fault> What; // none: a redirect to the file:// URL of the same file
    // What the user must meet.
    State GaveUpAt;    // Init: nothing gave up, the next scene came
    bool Confirmation; // asked before the failure
    bool Waiting = false;
    const char* Dialog = "NetworkError"; // when something gave up
};

// What arrived is not what the catalogue promises: no retry would fetch anything else.
constexpr const char* Damaged = "DownloadDamaged";

constexpr State Network = State::CheckNetwork;
constexpr State Check = State::CatalogUpdate;
constexpr State Download = State::ContentUpdate;
constexpr State None = State::Init;

const Row Rows[] = {
    {"refused", Target::Server, Fault::None, Network, false},
    {"hash_404", Target::Hash, Fault::NotFound, Check, false},
    {"hash_500", Target::Hash, Fault::ServerError, Check, false},
    {"catalogue_404", Target::Catalogue, Fault::NotFound, Check, false},
    {"catalogue_500", Target::Catalogue, Fault::ServerError, Check, false},
    {"bundle_404", Target::Bundle, Fault::NotFound, Download, true},
    {"bundle_500", Target::Bundle, Fault::ServerError, Download, true},
    {"hash_drop_mid_body", Target::Hash, Fault::DropMidBody, Network, false},
    {"catalogue_drop_mid_body", Target::Catalogue, Fault::DropMidBody, Check, false},
    {"bundle_drop_mid_body", Target::Bundle, Fault::DropMidBody, Download, true},
    {"hash_corrupt", Target::Hash, Fault::Corrupt, Check, false, false, Damaged},
    {"catalogue_corrupt", Target::Catalogue, Fault::Corrupt, Check, false, false, Damaged},
    {"bundle_corrupt", Target::Bundle, Fault::Corrupt, Download, true, false, Damaged},
    {"hash_short_body", Target::Hash, Fault::ShortBody, Check, false, false, Damaged},
    {"catalogue_short_body", Target::Catalogue, Fault::ShortBody, Check, false, false, Damaged},
    {"bundle_short_body", Target::Bundle, Fault::ShortBody, Download, true},
    {"hash_long_body", Target::Hash, Fault::LongBody, Check, false, false, Damaged},
    {"catalogue_long_body", Target::Catalogue, Fault::LongBody, Check, false, false, Damaged},
    {"bundle_long_body", Target::Bundle, Fault::LongBody, Download, true},
    {"hash_stall", Target::Hash, Fault::Stall, Network, false, true},
    {"catalogue_stall", Target::Catalogue, Fault::Stall, Check, false, true},
    {"bundle_stall", Target::Bundle, Fault::Stall, Download, true, true},
    {"hash_redirect_to_file", Target::Hash, std::nullopt, Check, false},
    {"catalogue_redirect_to_file", Target::Catalogue, std::nullopt, Check, false},
    {"bundle_redirect_to_file", Target::Bundle, std::nullopt, Download, true},
    {"hash_flaky", Target::Hash, Fault::FailOnce, None, true},
    {"catalogue_flaky", Target::Catalogue, Fault::FailOnce, None, true},
    {"bundle_flaky", Target::Bundle, Fault::FailOnce, None, true},
    {"bundle_dropped_once", Target::Bundle, Fault::DropOnce, None, true},
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.Name;
}

class TitleFaultRow : public TitleFaultMatrix, public ::testing::WithParamInterface<Row>
{
};

TEST_P(TitleFaultRow, TheUserMeetsTheRetryDialogOrNothingAndTheCacheHoldsOnlyVerifiedContent)
{
    const Row& row = GetParam();
    const std::string file = row.Where == Target::Hash ? std::string(HashFile)
                             : row.Where == Target::Catalogue
                                 ? std::string(CatalogFile)
                                 : platform::ContentCatalog::BundleFileName(BuiltBundles().front().first);
    if (row.Where == Target::Server)
        m_Content->Refuse();
    else if (row.What)
        m_Content->SetFault(file, *row.What);
    else
        m_Content->SetRedirect(file, "file://" + (ContentRoot / file).string());

    const Seen seen = Start();
    EXPECT_EQ(seen.NextScene, row.GaveUpAt == None);
    EXPECT_EQ(seen.GaveUpAt, row.GaveUpAt) << Name(seen.GaveUpAt);
    EXPECT_EQ(seen.Dialog, row.GaveUpAt == None ? "" : row.Dialog);
    EXPECT_EQ(seen.Button, row.GaveUpAt == None                             ? ""
                           : std::string_view(row.Dialog) == "NetworkError" ? "Retry"
                                                                            : "OK");
    EXPECT_EQ(seen.Confirmation, row.Confirmation);
    if (row.Waiting)
    {
        EXPECT_TRUE(seen.Waiting) << "a silent server is said to be waited for";
    }
    if (row.Where == Target::Bundle && !seen.NextScene)
    {
        EXPECT_FALSE(m_Assets->IsBundleCached(BuiltBundles().front().first));
    }
    const std::string cache = ExpectOnlyVerifiedContent();

    const Seen next = StartAgain();
    EXPECT_TRUE(next.NextScene) << "a later good start recovers";
    EXPECT_EQ(next.Dialog, "");
    EXPECT_EQ(m_Assets->GetDownloadSize(m_Assets->GetLocations(TitleUI::PreloadLabel)), 0u);
    ExpectOnlyVerifiedContent();
    Record(row.Name, seen, cache, next);
}

INSTANTIATE_TEST_SUITE_P(Faults, TitleFaultRow, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info)
                         { return std::string(info.param.Name); });

// The device, not the network, stops the download: the dialog says which, offers no retry, and its
// OK goes back to the title, where a Start once the cause is gone gets everything.
TEST_F(TitleFaultMatrix, LocalFailuresSayWhatHappenedAndOfferNoRetry)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Cause;
        std::function<void()> Cure;
        const char* Dialog;
    };
    const auto small = std::make_shared<rlimit>();
    const Case cases[] = {
        {"the disk is full",
         [small]
         {
             // Every file write past 64 KiB fails as on a full disk; the largest bundle is larger.
             std::signal(SIGXFSZ, SIG_IGN);
             getrlimit(RLIMIT_FSIZE, small.get());
             rlimit limited = *small;
             limited.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &limited);
         },
         [small]
         {
             setrlimit(RLIMIT_FSIZE, small.get());
             std::signal(SIGXFSZ, SIG_DFL);
         },
         "DownloadNoSpace"},
        {"the cache folder cannot be written",
         [this]
         {
             fs::remove_all(Cache() / "staging");
             std::ofstream(Cache() / "staging") << "not a folder";
         },
         [this]
         {
             fs::remove(Cache() / "staging");
             fs::create_directories(Cache() / "staging");
         },
         "DownloadCacheNotWritable"},
    };
    ASSERT_GT(BuiltBundles().front().second, 64u * 1024);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_NextSceneBuilt = false;
        ResetUserData();
        fs::remove_all(Cache());
        MakeAssets();
        c.Cause();
        const Seen seen = Start();
        c.Cure();
        EXPECT_EQ(seen.GaveUpAt, State::ContentUpdate);
        EXPECT_EQ(seen.Dialog, c.Dialog);
        EXPECT_EQ(seen.Button, "OK");
        const std::vector<ErrorDialog*> shown = ShownErrors();
        ASSERT_EQ(shown.size(), 1u);
        Tap(*shown[0]->Yes);
        TitleUI* title = InstanceList<TitleUI>::FirstOrNull();
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(Until([&] { return title->CurrentState() == State::Title; }));
        EXPECT_TRUE(title->StartButton->Interactable) << "Start tries again";
        ExpectOnlyVerifiedContent();

        const Seen next = StartAgain();
        EXPECT_TRUE(next.NextScene) << "with the cause gone, the next start gets everything";
    }
}

// 404 and 500 on each bundle in turn: from a complete cache, that one bundle is missing, the
// question names its size, the download fails at it alone, and the next start fetches it.
class TitleFaultEachBundle : public TitleFaultMatrix, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(TitleFaultEachBundle, AFailingBundleGivesTheRetryDialogAndIsFetchedByTheNextStart)
{
    ASSERT_TRUE(StartAgain().NextScene);
    const auto bundles = BuiltBundles();
    size_t recovered = 0;
    for (const auto& [hash, size] : bundles)
    {
        SCOPED_TRACE(hash);
        const std::string file = platform::ContentCatalog::BundleFileName(hash);
        ASSERT_TRUE(fs::remove(Cache() / file));
        m_NextSceneBuilt = false;
        ResetUserData();
        MakeAssets();
        m_Content->SetFault(file, GetParam());
        const Seen seen = Start();
        EXPECT_TRUE(seen.Confirmation);
        EXPECT_EQ(seen.GaveUpAt, State::ContentUpdate);
        EXPECT_EQ(seen.Dialog, "NetworkError");
        EXPECT_FALSE(m_Assets->IsBundleCached(hash));
        ExpectOnlyVerifiedContent();
        const Seen next = StartAgain();
        EXPECT_TRUE(next.NextScene);
        recovered += next.NextScene && m_Assets->IsBundleCached(hash);
    }
    EXPECT_EQ(recovered, bundles.size());
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path dir = fs::path(out ? out : "/tmp/paperdoll-test-out") / "title-matrix";
    fs::create_directories(dir);
    const char* name = GetParam() == Fault::NotFound ? "each_bundle_404" : "each_bundle_500";
    std::ofstream(dir / (std::string(name) + ".md")) << fmt::format(
        "| {} | download | confirmation, progress, retry dialog (NetworkError), for each of the {} "
        "bundles | the other {} bundles, not the failed one | fetches the failed one, "
        "reaches the next scene ({} of {}) |\n",
        name, bundles.size(), bundles.size() - 1, recovered, bundles.size());
}

INSTANTIATE_TEST_SUITE_P(Faults, TitleFaultEachBundle, ::testing::Values(Fault::NotFound, Fault::ServerError),
                         [](const ::testing::TestParamInfo<Fault>& info)
                         { return std::string(info.param == Fault::NotFound ? "NotFound" : "ServerError"); });
} // namespace
