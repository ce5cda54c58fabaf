/*
 * Subscribes to a string-table reference and keeps the last delivered string, refreshing the
 * layout on each delivery. Enabling attaches the handler; disabling, destroying or replacing the
 * reference detaches it, and a non-zero handler id marks the attached state. GetText chooses
 * between override, raw and delivered text, while the six size queries run the base measurement
 * with the delivered string swapped into the raw field.
 */
#include "ui/LocalizedText.h"

#include <utility>

LocalizedText::ReplaceText::ReplaceText(LocalizedText& text) : m_Text(text), m_OldText(text.m_Text)
{
    // The initialiser list has already copied the raw text, so overwriting it here loses nothing.
    m_Text.m_Text = text.DeliveredText();
}

LocalizedText::ReplaceText::~ReplaceText()
{
    m_Text.m_Text = std::move(m_OldText);
}

LocalizedText::LocalizedText(const LocalizedText& other)
    : Text(other), m_StringReference(other.m_StringReference), m_OverrideText(other.m_OverrideText),
      m_LocalizedText(other.m_LocalizedText)
{
}

LocalizedText::~LocalizedText()
{
    // The handler captures this, so it must be gone before the members are destroyed.
    Detach();
}

void LocalizedText::SetStringReference(platform::LocalizedString reference)
{
    // Must precede the move: the handler id belongs to the old reference, and afterwards
    // Unsubscribe would go to the new one.
    Detach();
    m_StringReference = std::move(reference);
    if (IsActiveAndEnabled())
        Attach();
    SetVerticesDirty();
    SetLayoutDirty();
}

std::string LocalizedText::GetText() const
{
    if (!m_OverrideText.empty())
        return m_OverrideText;
    if (m_StringReference.IsEmpty())
        return m_Text;
    return DeliveredText();
}

void LocalizedText::SetText(std::string value)
{
    // SetEntry re-delivers to the attached handler, which is the refresh.
    m_StringReference.SetEntry(std::move(value));
    SetVerticesDirty();
    SetLayoutDirty();
}

void LocalizedText::OverrideText(std::string value)
{
    m_OverrideText = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

const std::string& LocalizedText::DeliveredText() const
{
    // Gives the returned reference something lasting to point at before the first delivery.
    static const std::string none;
    return m_LocalizedText ? *m_LocalizedText : none;
}

void LocalizedText::OnEnable()
{
    Text::OnEnable();
    Attach();
}

void LocalizedText::OnDisable()
{
    Text::OnDisable();
    Detach();
}

void LocalizedText::OnDestroy()
{
    Text::OnDestroy();
    Detach();
}

void LocalizedText::Attach()
{
    // A second subscription would overwrite the stored id, leaving the first one impossible to
    // remove.
    if (m_HandlerId != 0)
        return;
    // The reference delivers at once when the tables are ready, so the id is stored first.
    m_HandlerId = m_StringReference.Subscribe([this](const std::string& value) { OnStringChanged(value); });
}

void LocalizedText::Detach()
{
    if (m_HandlerId == 0)
        return;
    // The id is zeroed as it is passed on, so disable, destroy and the destructor can each call
    // Detach and only the first unsubscribes.
    m_StringReference.Unsubscribe(std::exchange(m_HandlerId, 0));
}

void LocalizedText::OnStringChanged(const std::string& value)
{
    m_LocalizedText = value;
    SetLayoutDirty();
    Rebuild();
}

template <class F> float LocalizedText::Measure(F measure) const
{
    // Measuring swaps the raw field and puts it back; the control is logically unchanged.
    ReplaceText scope(const_cast<LocalizedText&>(*this));
    return measure();
}

float LocalizedText::LeastWidth() const
{
    return Measure([this] { return Text::LeastWidth(); });
}
float LocalizedText::NaturalWidth() const
{
    return Measure([this] { return Text::NaturalWidth(); });
}
float LocalizedText::StretchWidth() const
{
    return Measure([this] { return Text::StretchWidth(); });
}
float LocalizedText::LeastHeight() const
{
    return Measure([this] { return Text::LeastHeight(); });
}
float LocalizedText::NaturalHeight() const
{
    return Measure([this] { return Text::NaturalHeight(); });
}
float LocalizedText::StretchHeight() const
{
    return Measure([this] { return Text::StretchHeight(); });
}
