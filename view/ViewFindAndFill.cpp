/*
 * Looks up the entry that matches a window's title and types its login, password, one-time code or
 * whole sequence into that window. A single match is taken at once, several are offered for
 * choice, and none ends with a notification. The window is activated before typing and again when
 * the method is left.
 */
#include "view/ViewBrowserLogins.h"

#include "view/MainView.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/DesktopWindows.h"
#include "services/globals/MainWindowRef.h"
#include "services/notify/Toast.h"
#include "ui/base/TickCount.h"
#include "view/HotKeyFill.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QWidget>

namespace sv {
namespace {

// Window titles are read as Windows keeps them, up to 255 characters.
constexpr int kLongestWindowTitle = 255;

} // namespace

void TViewBrowserLogins::ProcessFindAndFill(TWindowHandle window, int hotKey)
{
    TPassFile* database = m_view.WorkingFile();
    if (!database)
        throw EAbort();
    const QString title = DesktopWindows().WindowTitle(window).left(kLongestWindowTitle);
    if (title.isEmpty())
        throw EAbort();

    // Emptied before the search, so that a fill without a match or choice leaves no entry of an
    // earlier one on record.
    LastFill() = TLastFill{};
    const std::vector<TInfo2Item*> found = database->FindEntriesByTitle(title);
    LastFill().Tick = TickCount();
    TInfo2Item* entry = nullptr;
    if (found.size() == 1) {
        entry = found.front();
    } else if (found.empty()) {
        // The focused entry is typed only by the keys for the selected entry: nothing ties it to this window.
        ShowToastNotification(QStringLiteral("No entry matches the window \"%1\".").arg(title));
        throw EAbort();
    } else {
        entry = ChooseEntryToFill(window, found, &m_view);
    }
    if (!entry)
        throw EAbort();
    LastFill().Database = database;
    LastFill().Fingerprint = entry->FingerPrint;

    // Whatever happens from here, the target ends up in front of the program.
    const auto restoreOrder = qScopeGuard([window] {
        if (auto* main = qobject_cast<QWidget*>(MainWindow()))
            main->lower();
        DesktopWindows().ActivateWindow(window);
    });
    DesktopWindows().ActivateWindow(window);

    // The key chooses what is typed: 216 the login, 217 the password, 219 the one-time code, any
    // other the full sequence.
    switch (hotKey) {
    case 216:
        if (const QString login = entry->GetLogin(); !login.isEmpty())
            SendTextKeys(entry, login);
        break;
    case 217:
        if (!entry->GetPass().isEmpty()) {
            // The right is checked before the first key is sent. A refusal leaves by exception, so
            // nothing is typed, and the guard still brings the target window to the front.
            dmStorage().CheckItemPolicy(database, entry, rights::Read, 0, false);
            SendTextKeys(entry, entry->GetPass());
            m_view.UseItem(entry);
        }
        break;
    case 219:
        if (!entry->Secret.isEmpty()) {
            dmStorage().CheckItemPolicy(database, entry, rights::Read, 0, false);
            SendTextKeys(entry, entry->GetOTP());
            m_view.UseItem(entry);
        }
        break;
    default:
        dmStorage().CheckPolicy(database, rights::AutoComplete, false);
        dmStorage().CheckItemPolicy(database, entry, rights::Read, 0, false);
        dmStorage().CheckLinkedItem(entry, false);
        RunAutoTypeSequence(entry, QPoint());
        m_view.UseItem(entry);
        break;
    }
    // Reached also when the chosen field was empty and nothing was typed, so the user still sees
    // which entry matched.
    m_view.LocateInfoItem(entry);
    QCoreApplication::processEvents();
}

} // namespace sv
