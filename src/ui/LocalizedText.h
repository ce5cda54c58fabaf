#pragma once
// The app's text control: the platform text control showing a string-table entry.
//
// What it shows, by precedence: the override text when not empty; else, with an empty reference,
// the raw text typed into the scene; else the last string the localisation service delivered for
// the reference (nothing until the first delivery). Assigning `SetText` picks another entry of the
// same table by key. The layout sizes measure the delivered string, not the scene's placeholder.
//
// The change handler is attached only while the control is active and enabled; a disabled control
// receives nothing and keeps its last delivered string.

#include "platform/text/LocalizedString.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string>

class LocalizedText : public platform::Text
{
public:
    // Puts the last delivered string into the raw text field for its lifetime and restores the
    // raw text afterwards (also when the measuring call throws).
    class ReplaceText
    {
    public:
        explicit ReplaceText(LocalizedText& text);
        ~ReplaceText();
        ReplaceText(const ReplaceText&) = delete;
        ReplaceText& operator=(const ReplaceText&) = delete;

    private:
        LocalizedText& m_Text;
        std::string m_OldText;
    };

    LocalizedText() = default;
    // The copy gets the reference but no subscription; it attaches its own when enabled.
    LocalizedText(const LocalizedText& other);
    ~LocalizedText() override;

    const platform::LocalizedString& StringReference() const { return m_StringReference; }
    // Detaches from the old reference, takes the new one and attaches if active. Until it
    // delivers, the previous delivered string stays on screen.
    void SetStringReference(platform::LocalizedString reference);
    // Named arguments go on the reference itself; a changed value re-delivers.
    platform::LocalizedString& MutableStringReference() { return m_StringReference; }

    std::string GetText() const override;
    // Treats `value` as an entry key of the current table; the raw text field is left alone.
    void SetText(std::string value) override;
    // A non-empty string wins over everything; empty returns to the localised text.
    void OverrideText(std::string value);
    // The last delivered string; empty until the first delivery.
    const std::string& DeliveredText() const;
    bool IsAttached() const { return m_HandlerId != 0; }

    float LeastWidth() const override;
    float NaturalWidth() const override;
    float StretchWidth() const override;
    float LeastHeight() const override;
    float NaturalHeight() const override;
    float StretchHeight() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Attach();
    void Detach();
    void OnStringChanged(const std::string& value);
    template <class F> float Measure(F measure) const;

    platform::LocalizedString m_StringReference;
    std::string m_OverrideText;
    std::optional<std::string> m_LocalizedText;
    platform::LocalizedString::HandlerId m_HandlerId = 0;
};
