#pragma once
// The prompt that asks the user to rate the app. Saves made during one visit of a slot window
// count once toward the persistent count in the user data; when the count reaches one of the
// configured thresholds, the review dialog opens as the window closes. Accepting it, or the
// options dialog's review button, records the review, saves and opens the review page.
//
// The application component owns one and registers it as the options dialog's review page.

#include "ui/OptionDialog.h"

#include <cstdint>

struct AppDataSet;

class ReviewPrompt final : public ReviewPage
{
public:
    // The review dialog's own ID. The options dialog and the tutorial keep the default 0, so the
    // prompt must not use it or it would open one of those instead.
    static constexpr int32_t DialogID = 100;

    // The thresholds and the review URL. Without them (none loaded) saves still count, but the
    // dialog never comes due and no page opens. The data must outlive the prompt's use of it.
    void SetAppData(const AppDataSet* data) { m_AppData = data; }

    // Counts a save toward the prompt, once per slot-window visit; nothing once the user reviewed.
    void IncrementCondition();
    // When a slot window closes: shows the dialog with `dialogId` if a threshold was reached (and
    // the user has not reviewed yet), then ends the visit.
    void ConditionalOpen(int32_t dialogId);
    // Marks the app as reviewed, saves the user data and opens the review URL. User data that
    // could not be read at start are not written over (the damaged file is kept for the user);
    // the review is then remembered for this run only.
    void OpenReviewURL();

    void Open() override { OpenReviewURL(); }

private:
    const AppDataSet* m_AppData = nullptr;
    bool m_ShouldIncrementCondition = false; // not yet counted during this visit
    bool m_OpenDialog = false;               // a threshold was reached during this visit
};
