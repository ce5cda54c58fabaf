/*
 * Counts saves toward a review prompt, opens its dialog when a configured count is hit and records
 * that the user accepted. IncrementCondition runs during a slot-window visit and ConditionalOpen
 * at its end; two flags link them, and ConditionalOpen resets both.
 */
#include "app/ReviewPrompt.h"

#include "core/AppDataSet.h"
#include "data/ArchiveError.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "ui/DialogBox.h"
#include "ui/OpenURLOnClick.h"

#include <algorithm>

void ReviewPrompt::IncrementCondition()
{
    UserData& user = UserData::Current();
    // The flag is true once this visit has been counted, so further saves change nothing until
    // ConditionalOpen clears it.
    if (user.HasReviewedApp() || m_ShouldIncrementCondition)
        return;
    m_ShouldIncrementCondition = true;
    ++user.ReviewCondition;
    // Only an exact match counts: with thresholds 3 and 10 the prompt comes due at 3, not at 4.
    if (m_AppData && std::find(m_AppData->AppReviewConditions.begin(), m_AppData->AppReviewConditions.end(),
                               user.ReviewCondition) != m_AppData->AppReviewConditions.end())
        m_OpenDialog = true;
}

void ReviewPrompt::ConditionalOpen(int32_t dialogId)
{
    DialogBox* dialog = nullptr;
    if (!UserData::Current().HasReviewedApp() && m_OpenDialog &&
        DialogBox::TryFindDialog<DialogBox>(dialogId, dialog))
    {
        // The answer may come after the prompt is gone: it goes to whoever provides the page then.
        dialog->Show(
            [](bool accepted)
            {
                if (accepted)
                    ReviewPage::Current().Open();
            });
    }
    // Both are cleared even when no dialog was found, so a missed prompt waits for the next
    // threshold.
    m_ShouldIncrementCondition = false;
    m_OpenDialog = false;
}

void ReviewPrompt::OpenReviewURL()
{
    UserData& user = UserData::Current();
    user.SetHasReviewedApp(true);
    if (user.HasError())
        platform::Log().warn("review noted for this run only: the user data file could not be read "
                             "at start and is kept as it is");
    else
    {
        try
        {
            user.Save();
        }
        catch (const ArchiveError& error)
        {
            platform::Log().error("review not saved: {}", error.what());
        }
    }
    if (m_AppData)
        OpenURLOnClick::Open(m_AppData->AppReviewURL()); // tells the user when no browser opens it
}
