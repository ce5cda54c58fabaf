/*
 * Loads string tables and a font list on a background job, then swaps them in on the frame thread
 * and answers text lookups from them. Initialize gathers everything into a Loaded object and posts
 * it back; the posted step replaces the maps, lets Select choose the locale and has DeliverAll
 * push texts to the tracked references. A generation counter decides whether a finished load may
 * still be applied. GetString looks in the selected locale first, then in English, and uses a set
 * of reported keys to log each gap once.
 */
#include "platform/text/LocalizationService.h"

#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"
#include "platform/text/Locale.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform
{
namespace fs = std::filesystem;

// What one load produces. The background job fills it and hands it over through the queue, so the
// service's own members are touched on the frame thread alone.
struct LocalizationService::Loaded
{
    Tables Result;
    std::map<std::string, std::string, std::less<>> FontFamilies;
    std::string DefaultFontFamily;
    // Messages are collected here and logged in the posted step, not by the job that finds them.
    std::vector<std::string> Problems;
};

namespace
{
// Runs on the worker: every "<table>.<locale>.json" of the folder. Broken files are reported and
// skipped; the rest still load.
void ReadTables(const fs::path& directory,
                std::map<std::string, std::map<std::string, StringTable, std::less<>>, std::less<>>& tables,
                std::vector<std::string>& problems)
{
    std::error_code error;
    if (!fs::is_directory(directory, error))
    {
        problems.push_back("localisation: no string tables at " + directory.string());
        return;
    }
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& file : fs::directory_iterator(directory, error))
    {
        const fs::path& path = file.path();
        if (path.extension() != ".json" || !file.is_regular_file(error))
            continue;
        const std::string stem = path.stem().string(); // "UI.en"
        // The last dot separates the locale, so a table name may contain dots: "Menu.Main.en" is
        // table "Menu.Main", locale "en". A dot at index 0 would leave the table name empty.
        const size_t dot = stem.rfind('.');
        if (dot == std::string::npos || dot == 0)
        {
            problems.push_back("localisation: " + path.filename().string() +
                               " is not named <table>.<locale>.json");
            continue;
        }
        std::string table = stem.substr(0, dot);
        std::string locale = stem.substr(dot + 1);
        // Only codes already in reduced form pass, because Select looks tables up by reduced
        // codes. "UI.pt-BR.json" is refused since "pt-BR" reduces to "pt", and so is an upper-case
        // "EN".
        if (NormalizeLocale(locale) != locale)
        {
            problems.push_back("localisation: " + path.filename().string() + ": '" + locale +
                               "' is not a locale code");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        try
        {
            // Parsed before the map is touched: if Parse throws, no empty locale entry is left
            // behind for Select to mistake for a usable locale.
            StringTable parsed = StringTable::Parse(table, locale, bytes.str());
            tables[locale][table] = std::move(parsed);
        }
        catch (const StringTable::FormatError& e)
        {
            problems.push_back(std::string("localisation: ") + e.what());
        }
    }
}
// The font list is optional: without it text uses the default family.
void ReadFonts(const fs::path& file, std::map<std::string, std::string, std::less<>>& families,
               std::string& defaultFamily, std::vector<std::string>& problems)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    try
    {
        const auto list = nlohmann::json::parse(in);
        defaultFamily = list.value("DefaultFamily", std::string());
        // A missing list counts as empty. An entry without "Locale" or "Family" throws and ends
        // the reading, but the families stored before it stay.
        for (const auto& entry : list.value("LocaleFamilies", nlohmann::json::array()))
            families[entry.at("Locale").get<std::string>()] = entry.at("Family").get<std::string>();
    }
    catch (const nlohmann::json::exception& e)
    {
        problems.push_back("localisation: the font list " + file.string() + " is broken (" + e.what() + ")");
    }
}
} // namespace

LocalizationService& LocalizationService::Current()
{
    static LocalizationService service;
    return service;
}

std::shared_ptr<AsyncOperation> LocalizationService::Initialize(fs::path stringsDirectory)
{
    if (stringsDirectory.empty())
        stringsDirectory = ResourcesDirectory() / "strings";
    auto operation = std::make_shared<AsyncOperation>();
    m_Initialization = operation;
    // Each call takes a new number. If a second call starts before the first load is applied, the
    // first holds 1 while m_Generation is 2, so its tables are discarded.
    const std::uint64_t generation = ++m_Generation;
    RunInBackground(
        [this, generation, operation, directory = std::move(stringsDirectory)]
        {
            auto loaded = std::make_shared<Loaded>();
            ReadTables(directory, loaded->Result, loaded->Problems);
            ReadFonts(directory.parent_path() / "Fonts.json", loaded->FontFamilies, loaded->DefaultFontFamily,
                      loaded->Problems);
            MainThreadQueue::Instance().Post(
                [this, generation, operation, loaded]
                {
                    for (const auto& problem : loaded->Problems)
                        Log().error("{}", problem);
                    // A newer Initialize wins; this one still completes so nobody waits forever.
                    if (generation == m_Generation)
                    {
                        m_Tables = std::move(loaded->Result);
                        m_FontFamilies = std::move(loaded->FontFamilies);
                        m_DefaultFontFamily = std::move(loaded->DefaultFontFamily);
                        m_Reported.clear();
                        // Must be set before the two calls below: Select warns about an override
                        // without tables only when ready, and Deliver does nothing until then.
                        m_Ready = true;
                        Select();
                        DeliverAll();
                    }
                    // Comes last, so whoever waits on the operation finds the new tables in place
                    // and the texts delivered.
                    operation->Complete();
                });
        });
    return operation;
}

// Raising the generation makes a load in flight skip its swap, though its operation still
// completes. Tracked references are kept and get their texts after the next Initialize; no handler
// is called here.
void LocalizationService::Reset()
{
    ++m_Generation;
    m_Tables.clear();
    m_FontFamilies.clear();
    m_DefaultFontFamily.clear();
    m_Override.clear();
    m_Selected = std::string(FallbackLocale);
    m_Ready = false;
    m_Initialization.reset();
    m_Reported.clear();
}

std::shared_ptr<AsyncOperation> LocalizationService::InitializationOperation()
{
    if (!m_Initialization)
        return Initialize();
    return m_Initialization;
}

// An override without tables leads to English, not to the system locale. Before the first load the
// table map is empty, so the result is English and the override waits for the next call.
void LocalizationService::Select()
{
    const std::string system = SystemLocale();
    std::string chosen(FallbackLocale);
    if (!m_Override.empty() && m_Tables.contains(m_Override))
        chosen = m_Override;
    else if (m_Override.empty() && m_Tables.contains(system))
        chosen = system;
    else if (!m_Override.empty() && m_Ready)
        Log().warn("localisation: no string tables for locale '{}'; using '{}'", m_Override, chosen);
    m_Selected = chosen;
}

void LocalizationService::SetLocale(std::string_view code)
{
    // Reduced like the file names, so "ja_JP.UTF-8" selects the "ja" tables. An unusable code
    // becomes an override of "en", not a return to the system locale.
    m_Override = code.empty() ? std::string() : NormalizeLocale(code);
    const std::string before = m_Selected;
    Select();
    if (m_Ready && m_Selected != before)
        DeliverAll();
}

std::vector<std::string> LocalizationService::AvailableLocales() const
{
    std::vector<std::string> locales;
    for (const auto& [locale, tables] : m_Tables)
        locales.push_back(locale);
    return locales;
}

std::string LocalizationService::GetString(std::string_view table, std::string_view entry,
                                           const StringTable::Arguments& arguments)
{
    if (!m_Ready)
        return {};
    auto find = [&](std::string_view locale) -> const std::string*
    {
        const auto tables = m_Tables.find(locale);
        if (tables == m_Tables.end())
            return nullptr;
        const auto found = tables->second.find(table);
        return found == tables->second.end() ? nullptr : found->second.Find(entry);
    };
    const std::string* text = find(m_Selected);
    if (!text)
    {
        // No second lookup when English is already selected, as it would fail the same way.
        const std::string* english = m_Selected == FallbackLocale ? nullptr : find(FallbackLocale);
        // emplace reports true only for a key not seen before, which limits the warning to one per
        // gap. Initialize empties the set when it swaps tables, so gaps in new tables are logged
        // afresh.
        if (m_Reported.emplace(m_Selected, std::string(table), std::string(entry)).second)
            Log().warn("localisation: table '{}' has no entry '{}' for locale '{}'; showing {}", table, entry,
                       m_Selected, english ? "the English text" : "the entry name");
        if (!english)
            return std::string(entry);
        text = english;
    }
    std::string missing;
    std::string formatted = StringTable::Format(*text, arguments, &missing);
    // The "{" keeps this key apart from the one for a missing entry: entry "Greeting" without
    // argument "name" is stored as "Greeting{name".
    if (!missing.empty() &&
        m_Reported.emplace(m_Selected, std::string(table), std::string(entry) + "{" + missing).second)
        Log().warn("localisation: {}/{} uses the argument {{{}}}, which was not given", table, entry,
                   missing);
    return formatted;
}

std::string LocalizationService::FontFamily() const
{
    if (const auto found = m_FontFamilies.find(m_Selected); found != m_FontFamilies.end())
        return found->second;
    // Also the answer before any font list is loaded, when both the map and the default are empty.
    return m_DefaultFontFamily.empty() ? std::string("Sans") : m_DefaultFontFamily;
}

void LocalizationService::Track(const std::shared_ptr<LocalizedString::State>& state)
{
    // Tracking is weak, so a dropped reference just expires and is swept here. The search below
    // keeps a state with several handlers in the list once; otherwise DeliverAll would call its
    // handlers repeatedly.
    std::erase_if(m_Tracked, [](const auto& tracked) { return tracked.expired(); });
    for (const auto& tracked : m_Tracked)
        if (tracked.lock() == state)
            return;
    m_Tracked.push_back(state);
}

void LocalizationService::DeliverAll()
{
    // Handlers may subscribe or drop references while we deliver: walk a snapshot.
    const auto snapshot = m_Tracked;
    // lock keeps the state alive while its handlers run, and skips one that an earlier handler has
    // released.
    for (const auto& tracked : snapshot)
        if (auto state = tracked.lock(); state && !state->Handlers.empty())
            state->Deliver();
    std::erase_if(m_Tracked, [](const auto& tracked) { return tracked.expired(); });
}
} // namespace platform
