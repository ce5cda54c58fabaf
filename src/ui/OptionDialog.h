#pragma once
// The options dialog: the sound switch, the review link and the tutorial. Closing it with its
// cancel or backdrop button saves the user data, so settings changed inside it reach storage;
// accepting does not save.

#include "ui/DialogBox.h"

#include <functional>

class OptionDialog : public DialogBox, public IManagedInstance<OptionDialog>
{
public:
    platform::Ref<platform::Button> ReviewButton;
    platform::Ref<platform::Button> TutorialButton;

    // What the review button does: the application layer records the review, saves and opens the
    // review page. Empty: the button does nothing.
    static inline std::function<void()> OpenReview;

    // Shows the first registered options dialog; nothing without one.
    static void Show();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnCancel() override;
};
