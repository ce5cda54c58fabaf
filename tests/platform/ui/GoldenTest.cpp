// Renders of text and sliced images through the whole path (canvas, renderer, screen frame),
// compared with goldens and checked at pixels that show the usual faults: seams between slices,
// stretched corners, text outside its box.

#include "UITestScene.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "render/GoldenImage.h"

#include <cmath>

using namespace platform;
using render_test::Near;
using render_test::PixelAt;
using render_test::Rgba;

namespace
{
// A 24 x 24 rounded panel: 3-pixel dark outline, light fill; nine-slice borders of 8 pixels.
std::shared_ptr<Sprite> PanelSprite()
{
    Surface surface(24, 24);
    cairo_t* cr = cairo_create(surface.Get());
    const double r = 7.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24 - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, 24 - r, 24 - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, 24 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.15, 0.20, 0.45);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 3, 3, 18, 18);
    cairo_set_source_rgb(cr, 0.85, 0.90, 1.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    surface.MarkDirty();
    auto texture = Texture2D::FromSurface(surface);
    return Sprite::Create(texture, Rect(0, 0, 24, 24), {0.5f, 0.5f}, 1.0f, glm::vec4(8.0f));
}

class Golden : public ui_test::UITestScene
{
protected:
    Golden() : UITestScene(200, 120), m_Renderer(Settings()) { ScaledSpriteCache::Instance().Clear(); }

    static Renderer::Settings Settings()
    {
        Renderer::Settings settings;
        settings.TileThreads = 0;
        return settings;
    }

    const Surface& Render()
    {
        Frame();
        return Screen::Frame();
    }

    Text& MakeText(Transform& parent, const std::string& content, float x, float y, float w, float h,
                   float size)
    {
        auto& rect = MakeRect("Text", parent, {0, 0}, {0, 0}, {x, y}, {x + w, y + h});
        auto& text = rect.GetSceneObject().AddComponent<Text>();
        text.SetText(content);
        text.SetFontSize(size);
        return text;
    }

    Renderer m_Renderer;
};

TEST_F(Golden, SlicedButtonWithLabelAndTextsInTwoScripts)
{
    Canvas& canvas = MakeCanvas();
    Transform& root = canvas.GetTransform();
    MakeImage("Background", root, 0, 0, 200, 120).SetColor(Color(0.96f, 0.93f, 0.88f));

    Image& button = MakeImage("Button", root, 10, 70, 110, 40);
    button.SetSprite(PanelSprite());
    button.SetDrawing(Image::Drawing::NineSlice);
    Text& label = MakeText(button.GetTransform(), "Save", 0, 0, 110, 40, 16);
    label.GetRectTransform()->SetAnchors({0, 0}, {1, 1});
    label.GetRectTransform()->SetSizeDelta({0, 0});
    label.GetRectTransform()->SetAnchoredPosition({0, 0});
    label.SetAlignment(BoxAlignment::Middle);

    MakeText(root, "こんにちは世界", 10, 36, 120, 26, 16).SetColor(Color(0.6f, 0.1f, 0.2f));
    Text& wrapped = MakeText(root, "The quick brown fox jumps over the lazy dog", 128, 10, 66, 100, 11);
    wrapped.SetAlignment(BoxAlignment::TopRight);

    const Surface& frame = Render();
    EXPECT_TRUE(render_test::MatchesGolden("ui_text_and_sliced", frame, 8));

    // The outline keeps its 3 pixels on every side of the stretched panel (rows from the top):
    // the button spans x 10..120 and rows 10..50.
    const Rgba outline{38, 51, 115, 255}, fill{217, 230, 255, 255};
    EXPECT_TRUE(Near(PixelAt(frame, 60, 11), outline, 6));
    EXPECT_TRUE(Near(PixelAt(frame, 60, 14), fill, 6));
    EXPECT_TRUE(Near(PixelAt(frame, 11, 30), outline, 6));
    EXPECT_TRUE(Near(PixelAt(frame, 14, 30), fill, 6));
    EXPECT_TRUE(Near(PixelAt(frame, 118, 30), outline, 6));
    // Where the stretched centre meets the edges there is no seam.
    for (int x = 14; x < 116; ++x)
        ASSERT_TRUE(Near(PixelAt(frame, x, 18), fill, 6)) << "column " << x;
    for (int y = 14; y < 46; ++y)
        ASSERT_TRUE(Near(PixelAt(frame, 18, y), fill, 6)) << "row " << y;
    // Outside the button the background shows.
    EXPECT_TRUE(Near(PixelAt(frame, 5, 30), {245, 237, 224, 255}, 3));
}

// Weights and slants (drawn from their own files, or synthesised where the family has none), rich
// text, colour emoji among Latin and Japanese, and markup that is not valid shown as it is.
TEST_F(Golden, StylesRichTextAndColourEmoji)
{
    Canvas& canvas = MakeCanvas();
    Transform& root = canvas.GetTransform();
    MakeImage("Background", root, 0, 0, 200, 120).SetColor(Color::White());
    MakeText(root, "Bold 太字", 4, 98, 190, 22, 14).SetFontStyle(TextLayout::FontStyle::Bold);
    MakeText(root, "Italic 斜体", 4, 76, 190, 22, 14).SetFontStyle(TextLayout::FontStyle::Italic);
    Text& rich =
        MakeText(root, "<b>Rich</b> <span foreground=\"#1a55c0\">blue</span> <i>it</i>", 4, 54, 190, 22, 14);
    rich.SetRichText(true);
    Text& invalid = MakeText(root, "<b>open", 110, 54, 90, 22, 14);
    invalid.SetRichText(true);
    invalid.SetColor(Color::Black());
    MakeText(root, "Hi 😀 やあ ❤️ 👍🏽", 4, 26, 190, 28, 18).SetColor(Color::Black());
    // Right-to-left words among left-to-right ones: each word reads from its own side.
    Text& mixed = MakeText(root, "1 שלום 2 مرحبا 3", 4, 0, 190, 26, 14);
    mixed.SetColor(Color::Black());
    mixed.SetVerticalOverflow(Text::VerticalWrapMode::Overflow); // Arabic's lines are tall
    const Surface& frame = Render();
    EXPECT_TRUE(render_test::MatchesGolden("ui_text_styles", frame, 8));

    // The emoji keep their own colours whatever the text's colour: the smiley's yellow shows.
    // Rows from the top: the emoji line is at 66..94, the rich text at 44..66.
    int yellow = 0;
    for (int y = 66; y < 94; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const Rgba p = PixelAt(frame, x, y);
            yellow += p.R > 200 && p.G > 150 && p.B < 100 ? 1 : 0;
        }
    EXPECT_GT(yellow, 20);
    // The span's blue is drawn, and the invalid markup's tag is shown as text, in the text's colour.
    int blue = 0, tagInk = 0;
    for (int y = 44; y < 66; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const Rgba p = PixelAt(frame, x, y);
            blue += x < 110 && p.B > 150 && p.R < 100 ? 1 : 0;
            tagInk += x >= 110 && x < 125 && p.R < 100 ? 1 : 0;
        }
    EXPECT_GT(blue, 10);
    EXPECT_GT(tagInk, 5) << "the '<b>' of invalid markup";
}

TEST_F(Golden, TruncatedTextShowsOnlyWholeLinesAndStaysInItsBox)
{
    Canvas& canvas = MakeCanvas();
    Transform& root = canvas.GetTransform();
    MakeImage("Background", root, 0, 0, 200, 120).SetColor(Color::White());
    // Four lines of 12-unit text in a 30-unit box: two lines fit, the rest is cut.
    Text& text = MakeText(root, "one\ntwo\nthree\nfour", 20, 50, 100, 30, 12);
    text.SetColor(Color::Black());
    const Surface& frame = Render();
    auto inkRows = [&](int y0, int y1)
    {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x)
                ink += PixelAt(frame, x, y).R < 128 ? 1 : 0;
        return ink;
    };
    // The box spans rows 40..70 from the top; nothing is drawn below it, and two lines are.
    EXPECT_GT(inkRows(40, 70), 40);
    EXPECT_EQ(inkRows(70, 120), 0);
    EXPECT_EQ(inkRows(0, 40), 0);

    text.SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
    const Surface& overflowing = Render();
    int below = 0;
    for (int y = 70; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            below += PixelAt(overflowing, x, y).R < 128 ? 1 : 0;
    EXPECT_GT(below, 20);
}

TEST_F(Golden, CanvasesSortAmongSpritesAndNestedCanvasesByTheirOwnOrder)
{
    // A camera showing the world 1:1 with its origin at the screen centre.
    auto& camera = SceneObject::Create("Camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.SetOrthographicSize(60);
    camera.SetBackgroundColor(Color::White());
    auto square = [](const char* name, glm::vec2 at, int order, Color color)
    {
        auto& sprite = SceneObject::Create(name).AddComponent<SpriteDrawer>();
        Surface pixels(40, 40);
        pixels.Fill(Color::ToByte(color.R), Color::ToByte(color.G), Color::ToByte(color.B), 255);
        sprite.SetSprite(
            Sprite::Create(Texture2D::FromSurface(pixels), Rect(0, 0, 40, 40), {0.5f, 0.5f}, 1.0f));
        sprite.GetTransform().SetPosition({at, 0});
        sprite.SetSortingOrder(order);
    };
    square("red", {-20, 0}, 0, {1, 0, 0});
    square("blue", {20, 0}, 2, {0, 0, 1});
    // A world-space canvas (a speech bubble) at sorting order 1: over red, under blue.
    Canvas& world = MakeCanvas("Bubble", 1);
    world.SetPlacement(Canvas::Placement::InScene);
    RectTransform& bubble = *world.GetRectTransform();
    bubble.SetSizeDelta({40, 40});
    bubble.SetAnchoredPosition({0, 0}); // it was made as a screen overlay, centred on the screen
    MakeRect("Fill", bubble.GetTransform(), {0, 0}, {1, 1})
        .GetSceneObject()
        .AddComponent<Image>()
        .SetColor({0, 1, 0});

    // An overlay whose nested canvas sorts itself below its parent: the child's image, drawn later
    // in the hierarchy, ends up underneath.
    Canvas& overlay = MakeCanvas("Overlay", 0);
    MakeImage("Top", overlay.GetTransform(), 160, 80, 30, 30).SetColor({1, 1, 0});
    auto& nestedRect = MakeRect("Nested", overlay.GetTransform(), {0, 0}, {1, 1});
    Canvas& nested = nestedRect.GetSceneObject().AddComponent<Canvas>();
    nested.SetOwnSortingOrder(true);
    nested.SetSortingOrder(-1);
    MakeImage("Under", nestedRect.GetTransform(), 170, 70, 30, 30).SetColor({1, 0, 1});

    const Surface& frame = Render();
    // Rows from the top: the world origin is at (100, 60).
    EXPECT_TRUE(Near(PixelAt(frame, 70, 60), {255, 0, 0, 255}, 2));    // red alone
    EXPECT_TRUE(Near(PixelAt(frame, 90, 60), {0, 255, 0, 255}, 2));    // the canvas over red
    EXPECT_TRUE(Near(PixelAt(frame, 110, 60), {0, 0, 255, 255}, 2));   // blue over the canvas
    EXPECT_TRUE(Near(PixelAt(frame, 175, 25), {255, 255, 0, 255}, 2)); // parent over its nested canvas
    EXPECT_TRUE(Near(PixelAt(frame, 195, 45), {255, 0, 255, 255}, 2)); // the nested canvas alone

    // The renderer skips a frame in which nothing changed, and redraws when a graphic does.
    const uint64_t version = Screen::FrameVersion();
    Render();
    EXPECT_EQ(Screen::FrameVersion(), version);
    bubble.GetSceneObject().GetTransform().GetChild(0).GetSceneObject().GetComponent<Image>()->SetColor(
        {0, 0.5f, 0});
    EXPECT_TRUE(Near(PixelAt(Render(), 90, 60), {0, 128, 0, 255}, 2));
    EXPECT_NE(Screen::FrameVersion(), version);
}
} // namespace
