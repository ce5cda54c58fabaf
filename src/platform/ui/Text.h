#pragma once
// A text control. The scene sets the raw text field; drawing shows GetText(), which a subclass may
// override (a localised text shows its delivered string or an override instead). The layout sizes
// measure the raw field, so a subclass can measure another string by swapping it in for the call.
//
// Sizes are canvas units. HorizontalOverflow Wrap breaks lines at the rectangle's width; Overflow
// keeps them whole and lets them run past it. VerticalOverflow Truncate shows only the lines that fit
// the rectangle's height; Overflow shows all of them.
// Frame thread only, like every component.

#include "platform/ui/Graphic.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace platform
{
class Text : public Graphic, public ILayoutSizeSource
{
public:
    enum class HorizontalWrapMode
    {
        Wrap,
        Overflow
    };
    enum class VerticalWrapMode
    {
        Truncate,
        Overflow
    };
    using FontStyle = TextLayout::FontStyle;

    Text();
    Text(const Text& other);

    // What is drawn. The base returns the raw text field.
    virtual std::string GetText() const { return m_Text; }
    // The base stores into the raw text field.
    virtual void SetText(std::string value);
    const std::string& RawText() const { return m_Text; }

    const std::string& Font() const { return m_Style.Family; }
    void SetFont(std::string family);
    float FontSize() const { return m_Style.Size; }
    void SetFontSize(float size);
    FontStyle GetFontStyle() const { return m_Style.Weight; }
    void SetFontStyle(FontStyle style);
    BoxAlignment Alignment() const { return m_Style.Alignment; }
    void SetAlignment(BoxAlignment alignment);
    float LineSpacing() const { return m_Style.LineSpacing; }
    void SetLineSpacing(float spacing);
    bool RichText() const { return m_Style.RichText; }
    void SetRichText(bool rich);
    HorizontalWrapMode HorizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);

    // Layout sizes of the raw text field: preferred width unwrapped, preferred height wrapped at
    // the current width (when wrapping); no min, no flexibility.
    float LeastWidth() const override { return 0.0f; }
    float NaturalWidth() const override;
    float StretchWidth() const override { return -1.0f; }
    float LeastHeight() const override { return 0.0f; }
    float NaturalHeight() const override;
    float StretchHeight() const override { return -1.0f; }

    // Drops the rasterised text so the next draw lays it out afresh.
    void Rebuild();

    bool HasContent() const override;
    uint64_t ContentVersion() const override;
    void Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const override;

protected:
    // The raw text, as the scene set it.
    std::string m_Text;

private:
    struct CacheKey
    {
        std::string Content;
        TextLayout::Style Style;
        glm::vec2 Box{0.0f};
        double ScaleX = 0.0, ScaleY = 0.0;
        Color Tint;
        bool Wrap = true, Truncate = true;
        bool operator==(const CacheKey&) const = default;
    };

    TextLayout::Style m_Style;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    mutable CacheKey m_CacheKey;
    mutable TextLayout::Rendered m_Cache;
    mutable bool m_CacheValid = false;
};
} // namespace platform
