#pragma once
// The localisation service: the string tables of every locale from the built-in resources
// ("<resources>/strings/<table>.<locale>.json"), the selected locale (an override such as --locale,
// else the system's; English when the selected one has no tables) and delivery of texts to
// subscribed LocalizedString references.
//
// Initialize reads the tables on a worker thread; the operation completes on the frame thread, and
// every reference subscribed in the meantime then gets its text. A missing entry logs one line per
// locale, table and entry and shows the English text, else the entry name, so a gap is visible but
// never empty. Frame thread only, except where noted.

#include "platform/scene/AsyncOperation.h"
#include "platform/text/LocalizedString.h"
#include "platform/text/StringTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace platform
{
class LocalizationService
{
public:
    static constexpr std::string_view FallbackLocale = "en";

    static LocalizationService& Current();

    // (Re)loads every table below `stringsDirectory` (default: <resources>/strings). A second call
    // replaces the tables when it completes; until then the old ones serve.
    std::shared_ptr<AsyncOperation> Initialize(std::filesystem::path stringsDirectory = {});
    // The running or finished initialisation; starts one with the default directory if none was.
    std::shared_ptr<AsyncOperation> InitializationOperation();
    bool IsReady() const { return m_Ready; }
    // Forgets tables, override and initialisation, as at start-up; a load in flight is ignored.
    void Reset();

    // The locale texts come from: the override if it has tables, else the system's if it has, else
    // English.
    const std::string& SelectedLocale() const { return m_Selected; }
    // Overrides the system locale ("" returns to it); re-delivers every subscribed reference when
    // the selected locale changes.
    void SetLocale(std::string_view code);
    std::vector<std::string> AvailableLocales() const;

    // The text of an entry in the selected locale with arguments filled in (see the fallbacks
    // above); empty while the tables are not ready.
    std::string GetString(std::string_view table, std::string_view entry,
                          const StringTable::Arguments& arguments = {});

    // The font family for the selected locale from the built-in font list ("Fonts.json" beside the
    // strings folder): the locale's family, else the default family, else "Sans".
    std::string FontFamily() const;

    // References with handlers, so a locale change or the end of loading reaches them.
    void Track(const std::shared_ptr<LocalizedString::State>& state);

private:
    using Tables = std::map<std::string, std::map<std::string, StringTable, std::less<>>, std::less<>>;
    struct Loaded;

    void Select();
    void DeliverAll();

    Tables m_Tables;                                                // locale -> table name -> table
    std::map<std::string, std::string, std::less<>> m_FontFamilies; // locale -> family
    std::string m_DefaultFontFamily;
    std::string m_Override;
    std::string m_Selected = std::string(FallbackLocale);
    bool m_Ready = false;
    std::shared_ptr<AsyncOperation> m_Initialization;
    std::uint64_t m_Generation = 0;
    std::vector<std::weak_ptr<LocalizedString::State>> m_Tracked;
    std::set<std::tuple<std::string, std::string, std::string>, std::less<>> m_Reported;
};
} // namespace platform
