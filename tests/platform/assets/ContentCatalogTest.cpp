/*
 * Tests the content catalogue on one small hand-made example: what it derives from entries and
 * dependencies, how it is written and read back, and which texts it refuses. SmallCatalog builds
 * the valid catalogue, and the rejection tests start from its JSON, damaging one thing at a time
 * or cutting the text short. The remaining tests check entry names and hashing without a
 * catalogue.
 */
#include "platform/assets/ContentCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using platform::ContentCatalog;
using testing::HasSubstr;

namespace
{
// Sixty-four hex letters have the shape of a SHA-256 digest, so these pass as bundle hashes while
// staying easy to tell apart.
const std::string BundleA(64, 'a');
const std::string BundleB(64, 'b');
const std::string BundleC(64, 'c');

// APPDATA -> catalog -> {body, hair}; two categories that hide each other form a cycle.
ContentCatalog SmallCatalog()
{
    // Listed out of order on purpose of the checks below, which expect BundleA before BundleB in
    // the derived lists.
    std::vector<ContentCatalog::Bundle> bundles{{BundleB, 200}, {BundleA, 100}, {BundleC, 300}};
    // "catalog" leads to sprites/body and into the cat/a, cat/b cycle. No entry depends on
    // sprites/hair, so BundleC is needed by that entry alone. The doubled "Preload" on
    // sprites/body checks that a repeated label does not repeat the key.
    std::vector<ContentCatalog::Entry> entries{
        {"APPDATA", "AppDataSet", BundleA, "APPDATA.json", {"Preload"}, {"catalog"}, {}, {}},
        {"catalog",
         "DecorationCatalog",
         BundleA,
         "catalog.json",
         {"Preload"},
         {"sprites/body", "cat/a"},
         {},
         {}},
        {"cat/a", "DecorationCategory", BundleA, "cat/a.json", {}, {"cat/b"}, {}, {}},
        {"cat/b", "DecorationCategory", BundleA, "cat/b.json", {}, {"cat/a"}, {}, {}},
        {"sprites/body", "Sprite", BundleB, "sprites/body.sprite.json", {"Preload", "Preload"}, {}, {}, {}},
        {"sprites/hair", "Sprite", BundleC, "sprites/hair.sprite.json", {}, {}, {}, {}},
    };
    return ContentCatalog(std::move(bundles), std::move(entries));
}
} // namespace

TEST(ContentCatalog, DerivesRequiredBundlesThroughCyclesAndRoundTrips)
{
    const ContentCatalog catalog = SmallCatalog();

    const auto* appData = catalog.FindEntry("APPDATA");
    ASSERT_NE(appData, nullptr);
    // APPDATA reaches catalog in BundleA, then sprites/body in BundleB and the two categories in
    // BundleA. Each bundle appears once, the entry's own included, and the cycle must not keep the
    // walk from ending.
    EXPECT_EQ(appData->RequiredBundles, (std::vector<std::string>{BundleA, BundleB}));
    EXPECT_EQ(catalog.FindEntry("cat/a")->RequiredBundles, std::vector<std::string>{BundleA});
    EXPECT_EQ(catalog.FindEntry("sprites/hair")->RequiredBundles, std::vector<std::string>{BundleC});
    // Same bundle set, same dependency hash; a different set, a different one.
    EXPECT_EQ(appData->DependencyHash, catalog.FindEntry("catalog")->DependencyHash);
    // APPDATA needs bundles A and B, cat/a only A, so their hashes must differ.
    EXPECT_NE(appData->DependencyHash, catalog.FindEntry("cat/a")->DependencyHash);
    EXPECT_EQ(catalog.KeysWithLabel("Preload"),
              (std::vector<std::string>{"APPDATA", "catalog", "sprites/body"}));
    EXPECT_TRUE(catalog.KeysWithLabel("Nothing").empty());
    EXPECT_EQ(catalog.FindEntry("missing"), nullptr);
    EXPECT_EQ(catalog.FindBundle(BundleC)->Size, 300u);

    const std::string text = catalog.ToJson();
    const ContentCatalog reread = ContentCatalog::Parse(text);
    // Comparing the written text covers every field that ToJson writes, without a separate
    // comparison for each.
    EXPECT_EQ(reread.ToJson(), text);
    EXPECT_EQ(reread.FindEntry("APPDATA")->DependencyHash, appData->DependencyHash);
}

TEST(ContentCatalog, RejectsMalformedAndInconsistentCatalogues)
{
    const nlohmann::json good = nlohmann::json::parse(SmallCatalog().ToJson());
    // Each edit works on a fresh copy of the valid document, so a case carries only its own fault
    // and cannot affect the next one.
    auto edited = [&](auto edit)
    {
        nlohmann::json copy = good;
        edit(copy);
        return copy.dump();
    };
    struct Case
    {
        std::string Text;
        std::string Expected;
    };
    // Expected is a piece of the error message, which ties each refusal to its cause. In the first
    // case the stray comma stands on the third line of the text. The number 1e999 is well-formed
    // JSON but too large for a double; nlohmann reports that with a different exception than a
    // syntax error, and it too must come out as FormatError.
    const std::vector<Case> cases{
        {"{\n  \"FormatVersion\": 1,\n  \"Bundles\": [,]\n}", "line 3, column"},
        {"", "not valid JSON"},
        {R"({"FormatVersion": 1e999})", "not valid JSON"},
        {"[]", "top level"},
        {edited([](auto& j) { j["FormatVersion"] = 2; }), "FormatVersion"},
        {edited([](auto& j) { j.erase("Bundles"); }), "'Bundles'"},
        {edited([](auto& j) { j["Bundles"][0]["Hash"] = "ABC"; }), "hex digest"},
        {edited([](auto& j) { j["Bundles"][0]["Size"] = -1; }), "Size"},
        {edited([](auto& j) { j["Bundles"].push_back(j["Bundles"][0]); }), "listed twice"},
        {edited([](auto& j) { j["Entries"][0]["Bundle"] = std::string(64, 'd'); }), "unknown bundle"},
        {edited([](auto& j) { j["Entries"][0]["Dependencies"].push_back("nowhere"); }),
         "unknown dependency 'nowhere'"},
        {edited([](auto& j) { j["Entries"].push_back(j["Entries"][0]); }), "listed twice"},
        {edited([](auto& j) { j["Entries"][0]["Entry"] = "../../etc/passwd"; }), "unsafe entry name"},
        {edited([](auto& j) { j["Entries"][0]["Labels"] = {1}; }), "Labels[0]"},
        {edited([](auto& j) { j["Entries"][0]["DependencyHash"] = std::string(64, '0'); }), "DependencyHash"},
        {edited([](auto& j) { j["Entries"][1]["Entry"] = j["Entries"][0]["Entry"]; }), "used twice"},
        {edited([](auto& j) { j["Entries"][0].erase("Type"); }), "'Type'"},
    };
    for (const Case& c : cases)
    {
        // Only FormatError is caught, so an exception of another type leaves the test body and
        // fails the test.
        try
        {
            ContentCatalog::Parse(c.Text);
            ADD_FAILURE() << "accepted: " << c.Text;
        }
        catch (const ContentCatalog::FormatError& error)
        {
            EXPECT_THAT(error.what(), HasSubstr(c.Expected)) << c.Text;
        }
    }
}

TEST(ContentCatalog, EveryTruncationFailsCleanly)
{
    const std::string text = SmallCatalog().ToJson();
    // Adding 1 on the left avoids subtracting from an unsigned size. For a text of 10 bytes the
    // lengths run from 0 to 8.
    for (std::size_t length = 0; length + 1 < text.size(); ++length)
    {
        // The last byte is a newline, so only the full text minus it can still parse.
        EXPECT_THROW(ContentCatalog::Parse(std::string_view(text).substr(0, length)),
                     ContentCatalog::FormatError)
            << "length " << length;
    }
}

TEST(ContentCatalog, SafeEntryNames)
{
    // Dots are refused only as a whole path component: "..a/b.." is an ordinary name, while "a/.."
    // below is not.
    for (const char* name : {"APPDATA.json", "sprites/body/Body.png", "a b/c.d", "..a/b..", ".hidden"})
        EXPECT_TRUE(ContentCatalog::IsSafeEntryName(name)) << name;
    for (const char* name :
         {"", "/etc/passwd", "../x", "a/../b", "a/..", "a\\b", "C:/x", "a//b", "a/./b", "dir/", "a\nb"})
        EXPECT_FALSE(ContentCatalog::IsSafeEntryName(name)) << name;
}

TEST(ContentCatalog, HashIsSha256InPiecesOrWhole)
{
    // This is the well-known SHA-256 digest of "abc". It ties Hash to the standard, where the
    // comparison below only ties Hasher to Hash.
    EXPECT_EQ(ContentCatalog::Hash(std::string_view("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ContentCatalog::Hasher hasher;
    hasher.Update(std::string_view("a"));
    hasher.Update(std::string_view("bc"));
    EXPECT_EQ(hasher.Finish(), ContentCatalog::Hash(std::string_view("abc")));
    // This is a second Finish on the same hasher, and only the shape of its result is checked, not
    // its value.
    EXPECT_TRUE(ContentCatalog::IsHash(hasher.Finish()));
}
