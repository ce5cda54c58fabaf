// content-build: turns content/ into the built-in resources and the content root. Exit code 0 when
// the content built, 1 when it was refused (each fault on its own line of stderr) or could not be written.

#include "ContentBuilder.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fmt/format.h>

// Binds the command line to one options struct, hands that to BuildContent in a single call and
// prints the report it returns. Building and checking happen behind that call, so this function
// only parses, reports and picks the exit code. Errors go to stderr and the figures of a
// successful build to stdout.
int main(int argc, char** argv)
{
    // Declared before the app because add_option keeps references to these fields, which are
    // written only during parsing; an option left out keeps its initial value here.
    contentbuild::BuildOptions options;
    CLI::App app{"Builds Paperdoll's content: built-in resources and the content root"};
    app.add_option("--content", options.ContentDir, "the content sources")->required();
    app.add_option("--resources", options.ResourcesDir, "where the built-in resources go")->required();
    app.add_option("--content-root", options.ContentRootDir, "where the content root goes")->required();
    app.add_option(
        "--content-root-url", options.ContentRootUrl,
        "URL written into \"Depot Data\" where contentRoot is null (default: file:// URL of --content-root)");
    app.add_option("--jobs", options.Jobs, "sprite rasterising threads (default: from the machine)");
    app.add_option("--contact-sheet", options.ContactSheet,
                   "also write a PNG of the default character, the sample outfits and every decoration");
    app.add_option("--review-dir", options.ReviewDir,
                   "also write the same pictures one PNG per section into this folder");
    app.add_option("--release", options.Release,
                   "publish releases 1 up to this one (default: APPDATA's Version, the newest)");
    // Returns from main on a parse error or --help, with CLI11's own exit code, so nothing is
    // built without the three required paths.
    CLI11_PARSE(app, argc, argv);

    const contentbuild::BuildReport report = contentbuild::BuildContent(options);
    // Leaves before the notes and figures below, so a refused build prints no totals.
    if (!report.Ok())
    {
        for (const std::string& error : report.Errors)
            fmt::print(stderr, "content-build: error: {}\n", error);
        fmt::print(stderr, "content-build: refused the content ({} error{})\n", report.Errors.size(),
                   report.Errors.size() == 1 ? "" : "s");
        return 1;
    }
    for (const std::string& note : report.Notes)
        fmt::print("content-build: {}\n", note);
    // Each release is compared with the number just below it: release 3 prints "over release 2".
    for (const contentbuild::ReleaseFigures& release : report.Releases)
        fmt::print("content-build: release {}: {} decorations in {} bundles ({} bytes); {} new decorations, "
                   "{} new bundles ({} bytes) over release {}\n",
                   release.Release, release.Decorations, release.Bundles, release.BundleBytes,
                   release.NewDecorations, release.NewBundles, release.NewBundleBytes, release.Release - 1);
    fmt::print("content-build: {} assets in {} bundles ({} bytes), {} built-in resources\n", report.Assets,
               report.Bundles, report.BundleBytes, report.Resources);
    return 0;
}
