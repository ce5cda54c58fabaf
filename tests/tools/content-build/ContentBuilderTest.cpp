/*
 * Runs the content builder on small source trees in temporary folders and checks what comes out. A
 * test starts from a tree that builds, writes or removes a few source files, then calls
 * BuildContent, or in one case runs the command-line tool. Good builds are read back the way a
 * client would: catalogue text, then the hash-named zip bundle, then the entry inside it. Broken
 * trees must give an error naming the file and field, and leave no output folder. Source and
 * output live under one root that the tree's destructor deletes, so nothing read from disk
 * outlives its tree.
 */
#include "ContentBuilder.h"

#include "SpriteBaker.h"
#include "platform/assets/ContentCatalog.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;
using contentbuild::BuildContent;
using contentbuild::BuildOptions;
using contentbuild::BuildReport;
using nlohmann::json;
using platform::ContentCatalog;
using testing::AllOf;
using testing::HasSubstr;

namespace
{
// Binary mode keeps the bytes as they are on disk, which the size and hash checks need. A file
// that cannot be opened gives "" instead of an error, so a missing output shows up as a failed
// comparison.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads one entry of a zip bundle, or "" when it is not there.
std::string ReadEntry(const fs::path& bundle, const std::string& name)
{
    // With no error pointer, a missing file and one that is not a zip look the same here: both
    // give a null archive and so an empty string.
    zip_t* archive = zip_open(bundle.c_str(), ZIP_RDONLY, nullptr);
    if (!archive)
        return {};
    std::string bytes;
    zip_stat_t stat;
    // The lookup comes before the open, so an absent entry skips the read and leaves the result
    // empty. The size it reports is the uncompressed one, so the buffer below holds the whole
    // entry.
    if (zip_stat(archive, name.c_str(), 0, &stat) == 0)
    {
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        bytes.resize(stat.size);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
    }
    zip_close(archive);
    return bytes;
}

// A small but complete content tree in a temporary folder: two variants, a GUID reference, a nine-slice
// sprite, a built-in sound, string tables in two locales.
class ContentTree
{
public:
    ContentTree()
    {
        // The process ID separates test processes running side by side, and the counter separates
        // trees within one process. Process 4321 gets content-build-test-4321-0, then
        // content-build-test-4321-1.
        m_Root = fs::temp_directory_path() /
                 ("content-build-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_Count++));
        // A run that was killed never reached its destructor, and process IDs are reused.
        // Leftovers would spoil the tests that expect no output folder.
        fs::remove_all(m_Root);
        // References are keys, meaning the path under content without its extension, except the
        // default character, which uses a GUID. No Version is given, and the content then counts
        // as release 1.
        Write("config/APPDATA.json", R"({"Type": "AppDataSet", "Key": "APPDATA",
            "HairColors": "config/Hair", "SkinColors": "config/Skin", "DefaultHairColorID": "Brown",
            "ImageLayers": "config/Layers", "DressCatalog": "catalog/Dress", "PhotoAssetCatalog": "catalog/Photo",
            "DefaultCharacterAssets": ["guid-hair"]})");
        Write("config/Hair.json",
              R"({"Type": "ColorTable", "Colors": [{"ID": "Brown", "Offset": {"R": 0, "G": 0, "B": 0}},
            {"ID": "Black", "Offset": {"R": -120, "G": -80, "B": -40}}]})");
        Write("config/Skin.json", R"({"Type": "ColorTable", "Colors": []})");
        Write("config/Layers.json",
              R"({"Type": "DecorationLayers", "Layers": [{"ID": "Back"}, {"ID": "Front"}]})");
        Write(
            "catalog/Dress.json",
            R"({"Type": "DecorationCatalog", "Categories": ["catalog/HairCategory"], "Items": ["catalog/Hair"]})");
        Write("catalog/Photo.json", R"({"Type": "DecorationCatalog"})");
        // The layer IDs must exist in config/Layers.json. Their order here differs from the order
        // there, and the tree still builds.
        Write("catalog/HairCategory.json",
              R"({"Type": "DecorationCategory", "GUID": "guid-cat", "Layers": ["Front", "Back"]})");
        // Two thumbnail icons make this an asset of two variants. The image sets show the accepted
        // forms of Variants: one key per variant, one key shared by both, and a single empty key.
        // A list such as ["sprites/A", ""] is refused, as a case further down shows.
        Write("catalog/Hair.json", R"({"Type": "DecorationAsset", "GUID": "guid-hair", "Category": "guid-cat",
            "ImageSets": [{"Images": [{"Variants": ["sprites/A", "sprites/B"], "Color": "Hair"}]},
                          {"Images": [{"Variants": ["sprites/A"]}, {"Variants": [""]}]}],
            "ThumbnailIcons": ["sprites/A", "sprites/B"]})");
        // A 32 x 32 opaque square at (16, 8) on a 64 x 64 canvas, on pixel edges so no pixel is partly
        // covered.
        Write("sprites/A.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
            <rect x="16" y="8" width="32" height="32" fill="#8c5a33"/></svg>)");
        // Unlike sprites/A, which has only its SVG and takes the default settings, this sprite
        // gets a settings file beside it with the same base name.
        Write("sprites/B.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
            <rect x="0" y="0" width="40" height="20" fill="#ffffff"/></svg>)");
        Write("sprites/B.sprite.json",
              R"({"Scale": 2, "PivotSpace": "Sprite", "Pivot": [0, 1], "Border": [4, 3, 4, 3]})");
        // The null contentRoot is there to be filled in: the build writes the file URL of its own
        // content root in its place. The Key, not the file name, decides the output name, so
        // Depot.json becomes "Depot Data.json".
        Write("resources/Depot.json", R"({"Type": "DepotData", "Key": "Depot Data", "projectID": "p",
            "clientApiHostSuffix": ".example.invalid", "contentRoot": null})");
        Write("resources/Preloaded.json",
              R"({"Type": "PreloadedData", "Key": "PreloadedData", "AcceptSound": "sounds/Click",
            "CriticalErrorText": {"Table": "UI", "Entry": "Broken"}})");
        // The length is passed explicitly because the text holds zero bytes, and a plain C string
        // would end after "RIFF". The sum is 4 + 4 + 8 = 16 bytes, the size checked after the
        // build.
        Write("resources/sounds/Click.wav", std::string("RIFF\0\0\0\0WAVEfmt ", 16));
        Write("strings/UI.en.json", R"({"Broken": "Cannot read", "Size": "Size: {DOWNLOAD_SIZE_FORMAT}"})");
        // The Japanese table leaves out "Broken", which is allowed. An entry that it does have
        // must exist in English and keep the same {NAME} arguments.
        Write("strings/UI.ja.json", R"({"Size": "サイズ：{DOWNLOAD_SIZE_FORMAT}"})");
        // A README is passed over without an error, while an unknown kind of file such as
        // sprites/A.psd is refused.
        Write("README.md", "ignored");
    }

    ~ContentTree() { fs::remove_all(m_Root); }

    // Creates missing folders and replaces an existing file, so a test can override any part of
    // the starting tree. The temporary stream closes at the end of its statement, so the text is
    // on disk before a build starts. It is const because only the disk changes, which lets the
    // case functions take a const tree.
    void Write(const std::string& relative, const std::string& text) const
    {
        const fs::path path = m_Root / "content" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    void Remove(const std::string& relative) const { fs::remove(m_Root / "content" / relative); }

    // The values are given by position, so they must follow the field order of BuildOptions. Both
    // output folders sit beside content, not inside it, so a second build does not meet its own
    // output as source. Release stays at its default; a test that wants an earlier one sets it by
    // name.
    BuildOptions Options(unsigned jobs = 0) const
    {
        return {m_Root / "content", m_Root / "out/resources", m_Root / "out/root", "", jobs};
    }

    BuildReport Build(unsigned jobs = 0) const { return BuildContent(Options(jobs)); }

    fs::path Resources() const { return m_Root / "out/resources"; }
    fs::path ContentRoot() const { return m_Root / "out/root"; }
    fs::path Out() const { return m_Root / "out"; }

    // Every output file and its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keys are paths relative to the output folder with forward slashes, and the map sorts
        // them, so the order in which the directory is walked has no effect on a comparison.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Out()))
        {
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), Out()).generic_string()] = ReadFile(entry.path());
        }
        return files;
    }

private:
    // Goes up for each tree and is never reset, so the trees that a loop creates one after another
    // do not share a folder.
    static inline int s_Count = 0;
    fs::path m_Root;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
} // namespace

// Follows the chain a client follows, each step resting on the one before: the hash file matches
// the catalogue text, the catalogue names the bundles, and each bundle's bytes match the size and
// hash listed for it.
TEST(ContentBuilder, GoodTreeBuildsAndItsCatalogueReadsBack)
{
    ContentTree tree;
    BuildOptions options = tree.Options();
    // Placed inside the output folder so that it goes away with the tree.
    options.ContactSheet = tree.Out() / "sheet.png";
    const BuildReport report = BuildContent(options);
    ASSERT_TRUE(report.Ok()) << Joined(report.Errors);
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(ReadFile(options.ContactSheet).substr(1, 3), "PNG");

    const std::string text = ReadFile(tree.ContentRoot() / "catalog_1.json");
    // The hash file holds the bare hash of the catalogue text, so even an added newline would
    // break the comparison.
    EXPECT_EQ(ReadFile(tree.ContentRoot() / "catalog_1.hash"), ContentCatalog::Hash(text));
    const ContentCatalog catalog = ContentCatalog::Parse(text);
    for (const ContentCatalog::Bundle& bundle : catalog.Bundles())
    {
        // The file name comes from the bundle's hash, and that hash is taken over the finished
        // zip. Changed content therefore lands in a new file instead of overwriting an old one.
        const std::string bytes = ReadFile(tree.ContentRoot() / ContentCatalog::BundleFileName(bundle.Hash));
        EXPECT_EQ(bytes.size(), bundle.Size);
        EXPECT_EQ(ContentCatalog::Hash(bytes), bundle.Hash);
    }

    // Everything APPDATA reaches is preloaded, and APPDATA needs every bundle to load.
    EXPECT_EQ(catalog.KeysWithLabel("Preload").size(), catalog.Entries().size());
    const auto* appData = catalog.FindEntry("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(appData->Type, "AppDataSet");
    EXPECT_EQ(appData->RequiredBundles.size(), catalog.Bundles().size());
    // Dependencies are the direct references only, with GUIDs turned into keys and the list
    // sorted: catalog/Hair is here because of guid-hair. catalog/HairCategory and the sprites are
    // reached only through other entries, so they are absent, although their bundles count in
    // RequiredBundles above.
    EXPECT_EQ(appData->Dependencies,
              (std::vector<std::string>{"catalog/Dress", "catalog/Hair", "catalog/Photo", "config/Hair",
                                        "config/Layers", "config/Skin"}));
    EXPECT_EQ(catalog.FindEntry("sprites/A")->Type, "Sprite");
    EXPECT_EQ(catalog.FindEntry("sounds/Click"), nullptr) << "built-in resources are not in the content root";

    // What a key loads: its entry in its bundle.
    auto load = [&](const std::string& key, const std::string& name = "")
    {
        // An empty name means the entry's own record; a name picks another file in the same
        // bundle, such as a sprite's PNG. The check is EXPECT because ASSERT needs a function that
        // returns void, so the code after it has to cope with a null entry itself.
        const auto* entry = catalog.FindEntry(key);
        EXPECT_NE(entry, nullptr) << key;
        const fs::path bundle =
            tree.ContentRoot() / ContentCatalog::BundleFileName(entry ? entry->Bundle : "");
        return ReadEntry(bundle, name.empty() && entry ? entry->EntryName : name);
    };

    // GUID references are stored as keys; fields left out hold the defaults of a new asset.
    const json hairAsset = json::parse(load("catalog/Hair"));
    EXPECT_EQ(hairAsset["Category"], "catalog/HairCategory");
    EXPECT_EQ(hairAsset["TextColor"], json::array({0, 0, 0, 1}));
    EXPECT_EQ(hairAsset["ThumbnailFace"], "") << "an asset without a face overlay still builds";
    EXPECT_EQ(json::parse(load("catalog/HairCategory"))["Movable"], true);
    EXPECT_EQ(json::parse(load("APPDATA"))["DefaultCharacterAssets"], json::array({"catalog/Hair"}));

    // The square is trimmed out of its canvas and its pivot still marks the canvas centre.
    const json recordA = json::parse(load("sprites/A"));
    // Rect is measured in the trimmed image, so it starts at 0, 0. The pivot counts from the
    // sprite's bottom-left corner. The canvas centre is (32, 32) and the square starts at x = 16,
    // giving 32 - 16 = 16. Its bottom edge is at y = 8 + 32 = 40, giving 40 - 32 = 8.
    EXPECT_EQ(recordA["Rect"], json::array({0, 0, 32, 32}));
    EXPECT_EQ(recordA["Pivot"], json::array({16, 8}));
    EXPECT_EQ(recordA["Texture"], "sprites/A.png");
    EXPECT_EQ(load("sprites/A", "sprites/A.png").substr(1, 3), "PNG");
    // Scale 2, pivot at the sprite's top-left, border scaled with it.
    const json recordB = json::parse(load("sprites/B"));
    // The 40 x 20 drawing doubles to 80 x 40. Pivot [0, 1] is a fraction of the sprite with y
    // going up, so it becomes (0, 40), and the border 4, 3, 4, 3 becomes 8, 6, 8, 6.
    EXPECT_EQ(recordB["Rect"], json::array({0, 0, 80, 40}));
    EXPECT_EQ(recordB["Pivot"], json::array({0, 40}));
    EXPECT_EQ(recordB["Border"], json::array({8, 6, 8, 6}));

    // Built-in resources: the offline default content root, the sound as it was, the string tables.
    const json depot = json::parse(ReadFile(tree.Resources() / "Depot Data.json"));
    EXPECT_EQ(depot["contentRoot"], contentbuild::FileUrl(tree.ContentRoot()));
    // The source file has no productionEnv at all, so this shows that defaults are filled in for
    // nested objects too.
    EXPECT_EQ(depot["productionEnv"]["AndroidBucketID"], "");
    EXPECT_EQ(ReadFile(tree.Resources() / "sounds/Click.wav").size(), 16u);
    EXPECT_EQ(json::parse(ReadFile(tree.Resources() / "strings/UI.ja.json"))["Size"],
              "サイズ：{DOWNLOAD_SIZE_FORMAT}");
    const json index = json::parse(ReadFile(tree.Resources() / "index.json"));
    // dump() without arguments writes no spaces, so the searched text has none after the colon. A
    // string table has no Key field, so its key is the file name without its extension.
    EXPECT_THAT(index.dump(), AllOf(HasSubstr(R"("Key":"Depot Data")"), HasSubstr(R"("Key":"UI.en")"),
                                    HasSubstr(R"("File":"sounds/Click.wav")")));
}

// Each case makes one change to a tree that otherwise builds, so the expected error can be put
// down to that change.
TEST(ContentBuilder, RefusesBrokenContentNamingFileAndField)
{
    struct Case
    {
        std::string Name;
        std::function<void(const ContentTree&)> Break;
        std::vector<std::string> Expected; // all in one error line
    };
    // The two icons fix the number of variants at 2, against which the substituted Variants list
    // is counted.
    const std::string hair = R"({"Type": "DecorationAsset", "GUID": "guid-hair", "Category": "guid-cat",
        "ImageSets": [{"Images": [{"Variants": VARIANTS}]}], "ThumbnailIcons": ["sprites/A", "sprites/B"]})";
    // Returns a Break function with the placeholder filled in; 8 is the length of "VARIANTS". The
    // inner lambda copies the finished text, since it runs long after this call has returned.
    auto hairWith = [hair](const std::string& variants)
    {
        std::string text = hair;
        text.replace(text.find("VARIANTS"), 8, variants);
        return [text](const ContentTree& tree) { tree.Write("catalog/Hair.json", text); };
    };
    // Expected errors read file, field path, message, with array positions counted from zero.
    // Malformed JSON has no field, so it gives line and column instead: in that case the
    // unexpected brace is the first character of the fourth line, hence 4:1.
    const std::vector<Case> cases{
        {"unknown key",
         [](auto& t)
         { t.Write("catalog/Dress.json", R"({"Type": "DecorationCatalog", "Items": ["catalog/Nope"]})"); },
         {"catalog/Dress.json: Items[0]: unknown reference 'catalog/Nope'"}},
        {"unknown GUID",
         [](auto& t) {
             // The reference matches neither a key nor a GUID, and the message has to say that
             // both were possible.
             t.Write("catalog/Photo.json",
                     R"({"Type": "DecorationCatalog", "Categories": ["guid-nowhere"]})");
         },
         {"catalog/Photo.json: Categories[0]: unknown reference 'guid-nowhere'", "key or GUID"}},
        {"duplicate GUID",
         [](auto& t)
         {
             // Both files hold the same GUID. The error is placed on Hair2 and must also name
             // Hair, so that the author can find both ends of the clash.
             t.Write("catalog/Hair2.json",
                     R"({"Type": "DecorationAsset", "GUID": "guid-hair", "Category": "guid-cat",
                 "ThumbnailIcons": ["sprites/A"]})");
         },
         {"catalog/Hair2.json: GUID: duplicate GUID 'guid-hair' (also in catalog/Hair.json)"}},
        {"missing sprite",
         hairWith(R"(["sprites/Gone"])"),
         {"catalog/Hair.json: ImageSets[0].Images[0].Variants[0]: missing sprite 'sprites/Gone'"}},
        {"face overlay of a missing sprite",
         [](auto& t)
         {
             // Has a GUID of its own, so the duplicate check stays out of the way and the missing
             // overlay is the only thing wrong.
             t.Write("catalog/Hair2.json",
                     R"({"Type": "DecorationAsset", "GUID": "guid-hair2", "Category": "guid-cat",
                 "ThumbnailIcons": ["sprites/A"], "ThumbnailFace": "sprites/Gone"})");
         },
         {"catalog/Hair2.json: ThumbnailFace: missing sprite 'sprites/Gone'"}},
        {"missing SVG",
         [](auto& t) { t.Write("sprites/C.sprite.json", R"({"Source": "Nowhere.svg"})"); },
         {"sprites/C.sprite.json: Source: missing SVG 'sprites/Nowhere.svg'"}},
        {"variant keys neither per variant nor one",
         hairWith(R"(["sprites/A", "sprites/B", "sprites/A"])"),
         {"catalog/Hair.json: ImageSets[0].Images[0].Variants: 3 keys", "for 2 variants"}},
        {"a variant without its key",
         hairWith(R"(["sprites/A", ""])"),
         {"catalog/Hair.json: ImageSets[0].Images[0].Variants: 2 keys (1 empty) for 2 variants"}},
        {"malformed JSON",
         [](auto& t)
         { t.Write("catalog/Photo.json", "{\n  \"Type\": \"DecorationCatalog\",\n  \"Items\": [\n}"); },
         {"catalog/Photo.json:4:1: malformed JSON"}},
        {"reference of the wrong type",
         [](auto& t)
         { t.Write("catalog/Dress.json", R"({"Type": "DecorationCatalog", "Categories": ["sprites/A"]})"); },
         {"catalog/Dress.json: Categories[0]: 'sprites/A' is a Sprite, not a DecorationCategory"}},
        {"misspelt field",
         [](auto& t)
         {
             t.Write(
                 "catalog/HairCategory.json",
                 R"({"Type": "DecorationCategory", "GUID": "guid-cat", "Movabel": false, "Layers": ["Front"]})");
         },
         {"catalog/HairCategory.json: Movabel: unknown field of DecorationCategory"}},
        {"value of the wrong kind",
         [](auto& t)
         {
             // Offsets are signed: the starting tree uses -120, while 300 passes the upper limit
             // of 255. The path in the error goes down through the array to the single channel.
             t.Write("config/Hair.json",
                     R"({"Type": "ColorTable", "Colors": [{"ID": "Brown", "Offset": {"R": 300}}]})");
         },
         {"config/Hair.json: Colors[0].Offset.R: must be between -255 and 255"}},
        {"built-in resource using downloadable content",
         [](auto& t)
         {
             // The sound exists, but outside resources/, so it goes into the content root. A
             // built-in resource may not depend on that, even though the key itself is valid.
             t.Write("sounds/Loop.ogg", "OggS....");
             t.Write("resources/Preloaded.json",
                     R"({"Type": "PreloadedData", "Key": "PreloadedData", "BGM": "sounds/Loop"})");
         },
         {"resources/Preloaded.json: BGM: 'sounds/Loop' is in the content root"}},
        {"unknown string entry",
         [](auto& t)
         {
             // The table UI exists, so the error must come from the entry lookup and not from the
             // table lookup.
             t.Write("resources/Preloaded.json",
                     R"({"Type": "PreloadedData", "CriticalErrorText": {"Table": "UI", "Entry": "Nope"}})");
         },
         {"resources/Preloaded.json: CriticalErrorText: unknown entry 'Nope' in string table 'UI'"}},
        {"unknown layer ID",
         [](auto& t)
         {
             // "Front" is declared in config/Layers.json and "Middle" is not, so the error points
             // at index 1.
             t.Write("catalog/HairCategory.json",
                     R"({"Type": "DecorationCategory", "GUID": "guid-cat", "Layers": ["Front", "Middle"]})");
         },
         {"catalog/HairCategory.json: Layers[1]: unknown layer ID 'Middle'"}},
        {"translation with an entry English lacks",
         [](auto& t) { t.Write("strings/UI.ja.json", R"({"Extra": "余分"})"); },
         {"strings/UI.ja.json: Extra: not in the English table"}},
        {"translation losing an argument",
         [](auto& t) { t.Write("strings/UI.ja.json", R"({"Size": "サイズ"})"); },
         {"strings/UI.ja.json: Size: its {NAME} arguments differ"}},
        {"no configuration",
         [](auto& t) { t.Remove("config/APPDATA.json"); },
         {"no AppDataSet under the address key \"APPDATA\""}},
        {"sprite larger than the app ever draws",
         [](auto& t)
         {
             // Only the width passes 2048, which shows that one side is enough. The rectangle
             // fills the canvas, so trimming cannot bring the size back under the limit.
             t.Write("sprites/Wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2100" height="4">
                 <rect x="0" y="0" width="2100" height="4" fill="#000000"/></svg>)");
             t.Write("sprites/Wide.sprite.json", R"({"Source": "Wide.svg"})");
         },
         {"sprites/Wide.sprite.json: Source:", "2100 x 4 pixels", "larger than 2048"}},
        {"stray file",
         [](auto& t) { t.Write("sprites/A.psd", "x"); },
         {"sprites/A.psd: unknown kind of content file"}},
        {"default character of a later release",
         [](auto& t)
         {
             // The configuration still lists guid-hair as a default character asset, but the asset
             // now belongs to release 2 while the content is at release 1. The error goes to
             // APPDATA, which holds the reference, and gives the key instead of the GUID.
             t.Write("catalog/Hair.json",
                     R"({"Type": "DecorationAsset", "GUID": "guid-hair", "Category": "guid-cat",
                 "ThumbnailIcons": ["sprites/A"], "ReleaseVersion": 2})");
         },
         {"config/APPDATA.json:",
          "refers to 'catalog/Hair' (ReleaseVersion 2), which release 1 does not ship"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new tree for each case, so the damage of one does not reach the next.
        ContentTree tree;
        c.Break(tree);
        const BuildReport report = tree.Build();
        ASSERT_FALSE(report.Ok());
        const std::string errors = Joined(report.Errors);
        bool found = false;
        for (const std::string& line : report.Errors)
        {
            // All parts have to occur in the same error line; parts spread over several lines do
            // not count. Further errors are allowed, since one fault can lead to others.
            found = found || std::all_of(c.Expected.begin(), c.Expected.end(),
                                         [&](const std::string& part)
                                         { return line.find(part) != std::string::npos; });
        }
        EXPECT_TRUE(found) << errors;
        EXPECT_FALSE(fs::exists(tree.Out())) << "refused content must not be written";
    }
}

// Goes through the real executable and a shell, which covers what the direct calls do not: the
// option names, the exit status and the text on standard error.
TEST(ContentBuilder, ToolExitsWithOneAndPrintsTheFault)
{
    ContentTree tree;
    tree.Write("catalog/Dress.json", R"({"Type": "DecorationCatalog", "Items": ["catalog/Nope"]})");
    const BuildOptions options = tree.Options();
    // This is the tree's root folder, beside content and out. It already exists, so the shell can
    // create the log there, and the destructor removes it.
    const fs::path log = tree.Out().parent_path() / "stderr.txt";
    const std::string command = std::string(CONTENT_BUILD_EXE) + " --content '" +
                                options.ContentDir.string() + "' --resources '" +
                                options.ResourcesDir.string() + "' --content-root '" +
                                options.ContentRootDir.string() + "' 2>'" + log.string() + "'";
    // On POSIX, system() returns a wait status and not the exit code. WIFEXITED has to hold before
    // WEXITSTATUS means anything; a crash by signal would fail there.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_THAT(ReadFile(log), HasSubstr("catalog/Dress.json: Items[0]: unknown reference 'catalog/Nope'"));
}

// Builds once with one job and once with four, so the bytes must not depend on the order in which
// parallel work finishes.
TEST(ContentBuilder, SameInputsGiveTheSameBytes)
{
    ContentTree tree;
    ASSERT_TRUE(tree.Build(1).Ok());
    const auto first = tree.Snapshot();
    // Without this, files left by the first build could hide a difference in the second.
    fs::remove_all(tree.Out());
    ASSERT_TRUE(tree.Build(4).Ok());
    const auto second = tree.Snapshot();
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first)
    {
        ASSERT_TRUE(second.contains(name)) << name;
        // Compares with == inside EXPECT_TRUE so that a mismatch prints the file name and not two
        // binary bundles.
        EXPECT_TRUE(second.at(name) == bytes) << name << " differs between two builds";
    }
}

TEST(ContentBuilder, RebuildRemovesWhatTheContentNoLongerMakes)
{
    ContentTree tree;
    ASSERT_TRUE(tree.Build().Ok());
    const ContentCatalog before = ContentCatalog::Parse(ReadFile(tree.ContentRoot() / "catalog_1.json"));
    // Bundle is the hash that the file name is made from, so it is enough to find the old file
    // after the rebuild.
    const std::string oldBundle = before.FindEntry("sprites/A")->Bundle;
    // Something beside the outputs that the builder did not write stays.
    std::ofstream(tree.ContentRoot() / "bundles/keep.txt") << "mine";

    // New pixels under the same key: the entry stays, but its bundle gets another hash. No release
    // uses the old bundle any more, so the rebuild must delete it.
    tree.Write("sprites/A.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
        <rect x="0" y="0" width="8" height="8" fill="#000000"/></svg>)");
    ASSERT_TRUE(tree.Build().Ok());
    const ContentCatalog after = ContentCatalog::Parse(ReadFile(tree.ContentRoot() / "catalog_1.json"));
    EXPECT_NE(after.FindEntry("sprites/A")->Bundle, oldBundle);
    EXPECT_FALSE(fs::exists(tree.ContentRoot() / ContentCatalog::BundleFileName(oldBundle)));
    for (const ContentCatalog::Bundle& bundle : after.Bundles())
        EXPECT_TRUE(fs::exists(tree.ContentRoot() / ContentCatalog::BundleFileName(bundle.Hash)));
    EXPECT_TRUE(fs::exists(tree.ContentRoot() / "bundles/keep.txt"));
}

// Release 2 adds a hair style (sharing a sprite with release 1) and a new category with its item. The
// root built with only release 1 moves forward: every release-1 bundle that did not change is the
// same file, the catalogue hash moves, and release 1 keeps its own catalogue.
TEST(ContentBuilder, ASecondReleaseKeepsTheFirstOnesBundlesAndAddsItsOwn)
{
    ContentTree tree;
    tree.Write("config/APPDATA.json", R"({"Type": "AppDataSet", "Key": "APPDATA", "Version": 2,
        "HairColors": "config/Hair", "SkinColors": "config/Skin", "DefaultHairColorID": "Brown",
        "ImageLayers": "config/Layers", "DressCatalog": "catalog/Dress", "PhotoAssetCatalog": "catalog/Photo",
        "DefaultCharacterAssets": ["guid-hair"]})");
    tree.Write("catalog/Dress.json", R"({"Type": "DecorationCatalog",
        "Categories": ["catalog/HairCategory", "catalog/HatCategory"],
        "Items": ["catalog/Hair", "catalog/HairLong", "catalog/Hat"]})");
    tree.Write("catalog/HairLong.json",
               R"({"Type": "DecorationAsset", "GUID": "guid-long", "Category": "guid-cat",
        "ImageSets": [{"Images": [{"Variants": ["sprites/Long"]}]}], "ThumbnailIcons": ["sprites/A"],
        "ReleaseVersion": 2})");
    // Has no ReleaseVersion of its own. It stays out of release 1 only because its single item,
    // catalog/Hat, arrives in release 2.
    tree.Write("catalog/HatCategory.json",
               R"({"Type": "DecorationCategory", "GUID": "guid-hats", "Layers": ["Front"]})");
    tree.Write("catalog/Hat.json", R"({"Type": "DecorationAsset", "GUID": "guid-hat", "Category": "guid-hats",
        "ThumbnailIcons": ["sprites/Hat"], "ReleaseVersion": 2})");
    for (const char* name : {"sprites/Long.svg", "sprites/Hat.svg"})
        tree.Write(name, R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
            <rect x="0" y="0" width="16" height="16" fill="#203040"/></svg>)");

    BuildOptions first = tree.Options();
    // Builds the earlier release from sources that already hold release 2, so the later items have
    // to be filtered out and not merely be absent.
    first.Release = 1;
    const BuildReport one = BuildContent(first);
    ASSERT_TRUE(one.Ok()) << Joined(one.Errors);
    const std::string catalogOne = ReadFile(tree.ContentRoot() / "catalog_1.json");
    const ContentCatalog releaseOne = ContentCatalog::Parse(catalogOne);
    for (const char* key :
         {"catalog/HairLong", "catalog/Hat", "catalog/HatCategory", "sprites/Long", "sprites/Hat"})
        EXPECT_EQ(releaseOne.FindEntry(key), nullptr) << key << " is not in release 1";
    // Reads the JSON record of any key, not just APPDATA. The key must be in the given catalogue,
    // since the result of the lookup is used without a null check.
    const auto appDataOf = [&](const ContentCatalog& catalog, const std::string& key)
    {
        const fs::path bundle =
            tree.ContentRoot() / ContentCatalog::BundleFileName(catalog.FindEntry(key)->Bundle);
        return json::parse(ReadEntry(bundle, key + ".json"));
    };
    EXPECT_EQ(appDataOf(releaseOne, "APPDATA")["Version"], 1) << "release 1 stars its own items";
    EXPECT_EQ(appDataOf(releaseOne, "catalog/Dress")["Categories"], json::array({"catalog/HairCategory"}))
        << "no empty tab for a category whose items all come later";
    // The bytes are kept in memory because the next build writes to the same folder; reading them
    // later would compare the files with themselves.
    std::map<std::string, std::string> bundlesOne;
    for (const ContentCatalog::Bundle& bundle : releaseOne.Bundles())
        bundlesOne[bundle.Hash] = ReadFile(tree.ContentRoot() / ContentCatalog::BundleFileName(bundle.Hash));

    // The output of release 1 is left in place, and without a Release setting the build goes up to
    // Version 2 of the configuration.
    const BuildReport two = tree.Build();
    ASSERT_TRUE(two.Ok()) << Joined(two.Errors);
    // The file is again catalog_1.json, so the 1 in its name is not the release number. The root
    // copy belongs to the newest release built, and the releases folder keeps one copy per
    // release.
    const ContentCatalog releaseTwo = ContentCatalog::Parse(ReadFile(tree.ContentRoot() / "catalog_1.json"));
    EXPECT_NE(ReadFile(tree.ContentRoot() / "catalog_1.hash"), ContentCatalog::Hash(catalogOne));
    EXPECT_EQ(ReadFile(tree.ContentRoot() / "releases/1/catalog_1.json"), catalogOne);
    EXPECT_EQ(ReadFile(tree.ContentRoot() / "releases/2/catalog_1.hash"),
              ReadFile(tree.ContentRoot() / "catalog_1.hash"));
    EXPECT_EQ(appDataOf(releaseTwo, "APPDATA")["Version"], 2);
    EXPECT_EQ(appDataOf(releaseTwo, "catalog/Dress")["Items"].size(), 3u);

    // What release 1 had and release 2 does not change is the same bundle, byte for byte, still there.
    for (const ContentCatalog::Entry& entry : releaseOne.Entries())
    {
        // These two records do change: APPDATA goes from Version 1 to 2, and the dress catalogue
        // gains a category and two items. Their bundles are therefore allowed to differ.
        if (entry.Key == "APPDATA" || entry.Key == "catalog/Dress")
            continue;
        SCOPED_TRACE(entry.Key);
        ASSERT_NE(releaseTwo.FindEntry(entry.Key), nullptr);
        EXPECT_EQ(releaseTwo.FindEntry(entry.Key)->Bundle, entry.Bundle);
    }
    // This includes the old APPDATA and dress catalogue bundles skipped above: release 2 no longer
    // uses them, but the catalogue kept for release 1 still lists them.
    for (const auto& [hash, bytes] : bundlesOne)
        EXPECT_EQ(ReadFile(tree.ContentRoot() / ContentCatalog::BundleFileName(hash)), bytes)
            << "release 1's bundles stay for its clients";
    for (const char* key : {"catalog/HairLong", "catalog/Hat", "sprites/Long", "sprites/Hat"})
    {
        ASSERT_NE(releaseTwo.FindEntry(key), nullptr) << key;
        EXPECT_FALSE(bundlesOne.contains(releaseTwo.FindEntry(key)->Bundle)) << key << " in a new bundle";
    }

    // The figures: what the step to release 2 downloads is exactly the bundles release 1 lacks.
    ASSERT_EQ(two.Releases.size(), 2u);
    // Works out the download independently, as the bundles of release 2 whose hash release 1
    // lacks, and compares it with the builder's own figures.
    std::uint64_t newBytes = 0;
    std::size_t newBundles = 0;
    for (const ContentCatalog::Bundle& bundle : releaseTwo.Bundles())
        if (!bundlesOne.contains(bundle.Hash))
        {
            newBytes += bundle.Size;
            ++newBundles;
        }
    // Releases is ordered from the first release, so index 1 is release 2. Its two new decorations
    // are HairLong and Hat; the new category is not counted.
    EXPECT_EQ(two.Releases[1].NewBundles, newBundles);
    EXPECT_EQ(two.Releases[1].NewBundleBytes, newBytes);
    EXPECT_EQ(two.Releases[1].NewDecorations, 2u);
    EXPECT_EQ(two.Releases[0].BundleBytes, one.BundleBytes);
}

// Parts drawn outside: PNGs on the figure canvas and a manifest become a decoration in the catalogue
// that lists their category, with the tint mask under the lines.
class OutsideParts
{
public:
    // Keeps a reference and not a copy, so the tree must outlive this object.
    explicit OutsideParts(const ContentTree& tree) : m_Tree(tree) {}

    // The default size is the figure canvas that parts must have; icons and the wrong-size cases
    // pass their own. The image starts fully transparent.
    void Png(const std::string& name, int width = 512, int height = 1024) const
    {
        contentbuild::RgbaImage image{width, height,
                                      std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
        // Fills 16 pixels of 4 bytes in row 8 from column 8, alpha included. At width 512 the
        // first byte is 512 * 4 * 8 + 8 * 4 = 16416. The image must be at least 24 pixels wide and
        // 9 high for the row to fit.
        for (std::size_t i = 0; i < 16 * 4; ++i)
            image.Pixels[std::size_t(width) * 4 * 8 + 8 * 4 + i] = 200; // a visible row of 16 pixels
        const std::vector<std::uint8_t> png = contentbuild::EncodePng(image);
        m_Tree.Write("external/pack/" + name, std::string(png.begin(), png.end()));
    }
    // The text goes in as it is, without parsing, so a case can pass a manifest the builder should
    // refuse.
    void Manifest(const std::string& parts) const
    {
        m_Tree.Write("external/pack/parts.json", R"({"Parts": )" + parts + "}");
    }
    // A clip for the hair category that tints with the hair colour.
    void GoodClip() const
    {
        // File names carry the meaning: category, part, then layer, with "_tint" added for a mask,
        // or "icon" in place of the layer. The names must agree with the manifest, where a Tint
        // other than None calls for a mask.
        Manifest(R"([{"Name": "Clip", "Tint": "Hair"}])");
        Png("HairCategory_Clip_Front.png");
        Png("HairCategory_Clip_Front_tint.png");
        Png("HairCategory_Clip_icon.png", 128, 128);
    }

private:
    const ContentTree& m_Tree;
};

TEST(ContentBuilder, OutsidePartsBecomeADecorationOfTheirCategory)
{
    ContentTree tree;
    OutsideParts(tree).GoodClip();
    const BuildReport report = tree.Build();
    ASSERT_TRUE(report.Ok()) << Joined(report.Errors);
    ASSERT_FALSE(report.Notes.empty());
    EXPECT_THAT(report.Notes[0],
                AllOf(HasSubstr("part Clip (HairCategory"), HasSubstr("is external/pack/Clip")));

    const ContentCatalog catalog = ContentCatalog::Parse(ReadFile(tree.ContentRoot() / "catalog_1.json"));
    // An unknown key gives a null JSON value, which the is_object check below turns into a clear
    // failure.
    const auto read = [&](const std::string& key)
    {
        const ContentCatalog::Entry* entry = catalog.FindEntry(key);
        return entry ? json::parse(ReadEntry(
                           tree.ContentRoot() / ContentCatalog::BundleFileName(entry->Bundle), key + ".json"))
                     : json();
    };
    const json clip = read("external/pack/Clip");
    ASSERT_TRUE(clip.is_object());
    EXPECT_EQ(clip["Category"], "catalog/HairCategory");
    // The order of the images matters: the mask comes first, so it lies beneath the lines. Only
    // the mask takes the manifest's Tint; the lines are set to None and keep their drawn colours.
    EXPECT_EQ(clip["ImageSets"], json::parse(R"([{"Images": [
        {"Variants": ["external/pack/HairCategory_Clip_Front_tint"], "Color": "Hair"},
        {"Variants": ["external/pack/HairCategory_Clip_Front"], "Color": "None"}]}])"));
    EXPECT_EQ(clip["ThumbnailIcons"], json::array({"external/pack/HairCategory_Clip_icon"}));
    // The source of the dress catalogue does not mention the clip. The builder adds it there
    // because that catalogue lists HairCategory.
    const json items = read("catalog/Dress")["Items"];
    EXPECT_NE(std::find(items.begin(), items.end(), "external/pack/Clip"), items.end());

    // The GUID is the key's: a rebuild from a fresh checkout gives the same one, so saved characters keep it.
    const std::string guid = clip["GUID"];
    // With the earlier output gone, the second build cannot take the GUID from it and has to
    // derive it again.
    fs::remove_all(tree.Out());
    ASSERT_TRUE(tree.Build().Ok());
    EXPECT_EQ(
        json::parse(ReadEntry(tree.ContentRoot() /
                                  ContentCatalog::BundleFileName(
                                      ContentCatalog::Parse(ReadFile(tree.ContentRoot() / "catalog_1.json"))
                                          .FindEntry("external/pack/Clip")
                                          ->Bundle),
                              "external/pack/Clip.json"))["GUID"],
        guid);
}

// Works like the broken-content test above, but each case starts from a complete clip, and a
// single expected text must occur within one error.
TEST(ContentBuilder, OutsidePartsAreRefusedWithOneLinePerFault)
{
    struct Case
    {
        std::string Name;
        std::function<void(const OutsideParts&, const ContentTree&)> Break;
        std::string Expected;
    };
    const std::vector<Case> cases{
        {"wrong size", [](auto& p, auto&) { p.Png("HairCategory_Clip_Front.png", 256, 512); },
         "external/pack/HairCategory_Clip_Front.png: 256 x 512 pixels; parts, on the figure canvas, are 512 "
         "x 1024"},
        {"icon of the wrong size", [](auto& p, auto&) { p.Png("HairCategory_Clip_icon.png", 64, 64); },
         "external/pack/HairCategory_Clip_icon.png: 64 x 64 pixels; icons are 128 x 128"},
        {"layer the category does not have", [](auto& p, auto&) { p.Png("HairCategory_Clip_Lens.png"); },
         "external/pack/HairCategory_Clip_Lens.png: 'Lens' is not a layer of category 'HairCategory' (its "
         "layers: "
         "Front, Back)"},
        {"tints with no tint mask",
         [](auto&, auto& t) { t.Remove("external/pack/HairCategory_Clip_Front_tint.png"); },
         "external/pack/parts.json: Parts[0].Tint: part 'Clip' tints with Hair but has no tint mask"},
        {"tint mask of a part that does not tint",
         [](auto& p, auto&) { p.Manifest(R"([{"Name": "Clip", "Tint": "None"}])"); },
         "external/pack/HairCategory_Clip_Front_tint.png: a tint mask, but part 'Clip' does not tint"},
        {"unknown category", [](auto& p, auto&) { p.Png("Specs_Clip_Front.png"); },
         "external/pack/Specs_Clip_Front.png: unknown category 'Specs' (one of: HairCategory)"},
        {"part missing from the manifest", [](auto& p, auto&) { p.Png("HairCategory_Pin_Front.png"); },
         "external/pack/HairCategory_Pin_Front.png: part 'Pin' is not in parts.json"},
        {"unknown variant", [](auto& p, auto&) { p.Png("HairCategory_Clip_Front_Gold.png"); },
         "'Gold' is not a variant: part 'Clip' has none in parts.json"},
        {"variant without its PNG",
         [](auto& p, auto&)
         {
             // Declares two variants but adds a Back layer for Gold only, so the error has to name
             // both the layer and the variant that lacks its PNG.
             p.Manifest(R"([{"Name": "Clip", "Tint": "Hair", "Variants": ["Gold", "Silver"]}])");
             p.Png("HairCategory_Clip_Back_Gold.png");
         },
         "external/pack/parts.json: Parts[0]: layer Back of part 'Clip' has no PNG for variant 'Silver'"},
        {"no icon", [](auto&, auto& t) { t.Remove("external/pack/HairCategory_Clip_icon.png"); },
         "external/pack/parts.json: Parts[0]: part 'Clip' has no icon (HairCategory_Clip_icon.png, 128 x "
         "128)"},
        {"no manifest", [](auto&, auto& t) { t.Remove("external/pack/parts.json"); },
         "external/pack/parts.json: missing"},
        {"unknown manifest field",
         [](auto& p, auto&) { p.Manifest(R"([{"Name": "Clip", "Colour": "Hair"}])"); },
         "external/pack/parts.json: Parts[0].Colour: unknown field"},
        {"release the content has not reached",
         [](auto& p, auto&) { p.Manifest(R"([{"Name": "Clip", "Tint": "Hair", "ReleaseVersion": 2}])"); },
         "external/pack/parts.json: Parts[0].ReleaseVersion: release 2 is later than the content version (1"},
        {"badly named PNG", [](auto& p, auto&) { p.Png("clip.png"); },
         "external/pack/clip.png: name it <Category>_<Part>_<Layer>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ContentTree tree;
        const OutsideParts parts(tree);
        // Must come before Break, which overwrites, adds to or removes the files written here.
        parts.GoodClip();
        c.Break(parts, tree);
        const BuildReport report = tree.Build();
        ASSERT_FALSE(report.Ok());
        EXPECT_THAT(report.Errors, testing::Contains(HasSubstr(c.Expected))) << Joined(report.Errors);
        // One bad part stops the whole build: not even the sound content of the starting tree is
        // written.
        EXPECT_FALSE(fs::exists(tree.Out()));
    }
}
