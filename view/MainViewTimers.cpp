#include "view/MainView.h"

#include "view/ViewHost.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/ViewCommands.h"

#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/globals/ModalState.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"

#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

constexpr int kAutoSaveInterval = 2000;
// A failed automatic save is tried again after a minute, then after twice as long each time: every
// failure shows the save's warning, which must not come back at the pace of the timer.
constexpr int kFirstAutoSaveRetry = 60 * 1000;
constexpr int kLongestAutoSaveRetry = 16 * 60 * 1000;

const QString kExpiredNotice =
    QStringLiteral("%d of your entries have expired or will expire soon. Click here to review them.");
// The notice's click opens the clean-up of old passwords.
constexpr int kExpiredNoticeTag = -4;
constexpr std::uint8_t kStartMinimized = 1;
constexpr std::uint8_t kStartInTopBar = 2;

// Counts the expired entries at most once in two calendar days, and tells the user when the program was
// not started out of sight.
void CheckExpiredEntries(TMainView& view)
{
    TPassFile* database = view.WorkingFile();
    if (!ProgramOptions.CheckExpired || database == nullptr || view.CurFile().Location == flDIZServer)
        return;
    if (std::trunc(view.Host().Now()) - std::trunc(database->LastExpiryCheck) <= 1)
        return;
    if (!view.CountExpiredItems())
        return;
    if (ProgramOptions.StartState == kStartMinimized || ProgramOptions.StartState == kStartInTopBar ||
        view.Host().TopBar() != nullptr)
        return;
    ShowToastNotification(FormatText(kExpiredNotice, {view.ExpiredItems()}), kExpiredNoticeTag);
}

} // namespace

void TMainView::CreateAutoSaveTimer()
{
    TimerAutoSave = new QTimer(this);
    TimerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    TimerAutoSave->setInterval(kAutoSaveInterval);
    connect(TimerAutoSave, &QTimer::timeout, this, &TMainView::TimerAutoSaveTimer);
}

void TMainView::ResetAutoSaveDelay()
{
    if (TimerAutoSave != nullptr)
        TimerAutoSave->setInterval(kAutoSaveInterval);
}

bool TMainView::IsNameEdited() const
{
    // An open in-place editor is the item view's widget of the index it edits, the current one.
    const auto editing = [](const QTreeView* view) { return view->indexWidget(view->currentIndex()) != nullptr; };
    return editing(vtFolders) || editing(vtEntries);
}

void TMainView::TimerAutoSaveTimer()
{
    // The timer stays armed: the save follows one tick after the user is done.
    if (IsInModalState() || m_host->IsTerminating() || IsNameEdited())
        return;
    TimerAutoSave->stop();
    if (SavingDatabase || !FWorkingFile || !Modified())
        return;
    try {
        CheckExpiredEntries(*this);
    } catch (...) {
        // The notice is a courtesy; the save goes on.
    }
    bool saved = false;
    try {
        SilentSave = true;
        const auto loudAgain = qScopeGuard([] { SilentSave = false; });
        saved = m_commands->Database().acSaveListExecute();
    } catch (...) {
        // Nothing the user asked for failed; the database stays modified and is saved later.
    }
    if (saved || !Modified() || !FWorkingFile)
        return;
    const int waited = TimerAutoSave->interval();
    TimerAutoSave->setInterval(waited < kFirstAutoSaveRetry ? kFirstAutoSaveRetry
                                                            : std::min(2 * waited, kLongestAutoSaveRetry));
    TimerAutoSave->start();
}

} // namespace sv
