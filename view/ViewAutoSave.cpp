#include "view/ViewAutoSave.h"

#include "view/MainView.h"
#include "view/ViewHost.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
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
void CheckExpiredEntries(TMainView& view, TViewAutoSave& autoSave)
{
    TPassFile* database = view.WorkingFile();
    if (!ProgramOptions.CheckExpired || database == nullptr || view.CurFile().Location == flDIZServer)
        return;
    if (std::trunc(view.Host().Now()) - std::trunc(database->LastExpiryCheck) <= 1)
        return;
    if (!autoSave.CountExpiredItems())
        return;
    if (ProgramOptions.StartState == kStartMinimized || ProgramOptions.StartState == kStartInTopBar ||
        view.Host().TopBar() != nullptr)
        return;
    ShowToastNotification(FormatText(kExpiredNotice, {autoSave.ExpiredItems()}), kExpiredNoticeTag);
}

} // namespace

TViewAutoSave::TViewAutoSave(TMainView& view) : m_view(view) {}

namespace {

void CountExpired(const TInfo2Items& items, TDateTime limit, qint32& count)
{
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TInfo2Item& item = *items[i];
        if (item.IsGroup)
            CountExpired(item.SubItems(), limit, count);
        else if (item.EDate > 1 && item.EDate < limit)
            ++count;
    }
}

} // namespace

bool TViewAutoSave::CountExpiredItems()
{
    FExpiredItems = 0;
    if (!m_view.WorkingFile())
        return false;
    const TDateTime now = m_view.Host().Now();
    CountExpired(m_view.WorkingFile()->Passwords(), std::trunc(now) + ProgramOptions.DaysWarnExpired, FExpiredItems);
    m_view.WorkingFile()->LastExpiryCheck = now;
    return FExpiredItems > 0;
}

QTimer& TViewAutoSave::Timer()
{
    if (m_timerAutoSave == nullptr)
        CreateAutoSaveTimer();
    return *m_timerAutoSave;
}

void TViewAutoSave::CreateAutoSaveTimer()
{
    m_timerAutoSave = new QTimer(&m_view);
    m_timerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    m_timerAutoSave->setInterval(kAutoSaveInterval);
    QObject::connect(m_timerAutoSave, &QTimer::timeout, &m_view, [this] { TimerAutoSaveTimer(); });
}

void TViewAutoSave::ResetAutoSaveDelay()
{
    if (m_timerAutoSave != nullptr)
        m_timerAutoSave->setInterval(kAutoSaveInterval);
}

bool TViewAutoSave::IsNameEdited() const
{
    // An open in-place editor is the item view's widget of the index it edits, the current one.
    const auto editing = [](const QTreeView* view) { return view->indexWidget(view->currentIndex()) != nullptr; };
    return editing(m_view.Lists().FoldersTree()) || editing(m_view.Lists().EntriesList());
}

void TViewAutoSave::TimerAutoSaveTimer()
{
    // The timer stays armed: the save follows one tick after the user is done.
    if (IsInModalState() || m_view.Host().IsTerminating() || IsNameEdited())
        return;
    m_timerAutoSave->stop();
    if (SavingDatabase || !m_view.WorkingFile() || !m_view.Modified())
        return;
    try {
        CheckExpiredEntries(m_view, *this);
    } catch (...) {
        // The notice is a courtesy; the save goes on.
    }
    bool saved = false;
    try {
        SilentSave = true;
        const auto loudAgain = qScopeGuard([] { SilentSave = false; });
        saved = m_view.Commands().Database().acSaveListExecute();
    } catch (...) {
        // Nothing the user asked for failed; the database stays modified and is saved later.
    }
    if (saved || !m_view.Modified() || !m_view.WorkingFile())
        return;
    const int waited = m_timerAutoSave->interval();
    m_timerAutoSave->setInterval(waited < kFirstAutoSaveRetry ? kFirstAutoSaveRetry
                                                              : std::min(2 * waited, kLongestAutoSaveRetry));
    m_timerAutoSave->start();
}

} // namespace sv
