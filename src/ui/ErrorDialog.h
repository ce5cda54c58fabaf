#pragma once
// The one error dialog of the run: a message, an optional technical line and an accept button that
// reads "OK" or "Retry" or is hidden. It is cloned from the preloaded template the first time an
// error is shown (when no scene provides one) and survives scene loads.
//
// A second Open while an error shows reuses the dialog; the earlier callbacks are dropped, never
// called. Cancelling (backdrop, cancel button) closes without calling the callback; the cancel
// button shows (reading "Back") only when the caller gives somewhere to go back to.

#include "data/UserDataManager.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Text.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

#include <cstdint>
#include <functional>
#include <string>

class ErrorDialog : public DialogBox, public IManagedInstance<ErrorDialog>
{
public:
    enum class ButtonType : int32_t
    {
        None = 0,
        OK = 1,
        Retry = 2
    };

    ErrorDialog() = default;
    ErrorDialog(const ErrorDialog& other)
        : DialogBox(other), Text(other.Text), ErrorCode(other.ErrorCode), OKText(other.OKText),
          RetryText(other.RetryText)
    {
    }

    platform::Ref<LocalizedText> Text;
    platform::Ref<platform::Text> ErrorCode;
    platform::LocalizedString OKText;
    platform::LocalizedString RetryText;

    // `text` null hides the message line; an empty `errorCode` hides the technical line. With
    // `onBack` the Back button shows and calls it after closing. Returns the dialog shown, or null
    // when there is none and none could be cloned.
    static ErrorDialog* Open(const platform::LocalizedString* text, const std::string& errorCode,
                             ButtonType buttonType, std::function<void()> callback,
                             std::function<void()> onBack = {});
    static ErrorDialog* Open(const platform::LocalizedString& text, const std::string& errorCode,
                             ButtonType buttonType, std::function<void()> callback,
                             std::function<void()> onBack = {})
    {
        return Open(&text, errorCode, buttonType, std::move(callback), std::move(onBack));
    }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnAccept() override;
    void OnCancel() override;

private:
    static ErrorDialog* FindOrClone();
    std::function<void()> m_Callback;
    std::function<void()> m_OnBack;
};

// Shows a failed user data load in the error dialog: the critical text, the failure as the
// technical line, and no button, so the user cannot go on with unread data.
class CriticalErrorDialog final : public CriticalErrorSink
{
public:
    void OnCriticalError(const std::string& failure) override;
};
