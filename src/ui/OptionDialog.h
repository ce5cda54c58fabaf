#pragma once
// The options dialog: the sound switch, the review link and the tutorial. Closing it with its
// cancel or backdrop button saves the user data, so settings changed inside it reach storage;
// accepting does not save.

#include "platform/device/ServiceRegistry.h"
#include "ui/DialogBox.h"

// What the review button opens: the application records that the user reviewed the app, saves the
// user data and opens the review page. Nothing happens while no application provides it.
class ReviewPage : public platform::OptionalService<ReviewPage>
{
public:
    virtual ~ReviewPage() = default;
    virtual void Open() {}
};

class OptionDialog : public DialogBox, public IManagedInstance<OptionDialog>
{
public:
    platform::Ref<platform::Button> ReviewButton;
    platform::Ref<platform::Button> TutorialButton;

    // Shows the first registered options dialog; nothing without one.
    static void Show();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnCancel() override;
};
