/*
 * Opens an entry either in a remote client or in a browser. OpenInfoItem guards against a null
 * item and turns exceptions into a false result, while OpenTarget does the work: policy check and
 * use stamp, then the choice by entry class, then the browser launch and an optional wait.
 */
#include "entries/OpenInfoItem.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "entries/EntryEditorView.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/launchers/Launchers.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/FormatText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>

namespace sv {
namespace {

constexpr char strSErrorOpening[] = "Error opening \"%s\":%s";

// The command of the entry's custom browser, else of the primary browser.
QString BrowserCommand(const TInfo2Item& item)
{
    if (!item.CustomBrowser.isEmpty())
        if (const TSettingsContainer* settings = dmStorage().AppSettings())
            for (const QString& row : settings->CustomBrowsers) {
                // Rows have the form name=command and split at the first equals sign: "Work=run
                // -x=1" has it at 4, giving the name "Work" and the command "run -x=1". Rows with
                // no sign (-1) or an empty name (0) are passed over. Without a matching row the
                // primary browser is used.
                const qsizetype equals = row.indexOf(u'=');
                if (equals > 0 && row.left(equals).compare(item.CustomBrowser, Qt::CaseInsensitive) == 0)
                    return row.mid(equals + 1);
            }
    return ProgramOptions.PrimaryBrowser;
}

bool OpenTarget(TInfo2Item& item, IEntryEditorView* view, const QString& address, int waitMs)
{
    // The policy check comes before the stamp, so if it raises, the entry is neither marked as
    // used nor opened.
    if (view != nullptr && view->WorkingFile() != nullptr) {
        dmStorage().CheckItemPolicy(view->WorkingFile(), &item, rights::Use, 0, false);
        view->UseItem(&item);
    }
    // Connection entries ignore address and waitMs, and return false even after a launch because
    // no address went to a browser.
    switch (item.InfoClass()) {
    case icRDP:
        LaunchRemoteDesktop(item);
        return false;
    case icPuTTy:
        LaunchPuTTY(item);
        return false;
    case icTeamViewer:
        LaunchTeamViewer(item);
        return false;
    default:
        break;
    }
    const QString target = address.isEmpty() ? item.GetURL() : address;
    if (target.isEmpty())
        return false;
    // A deadline of -1 never expires in Qt, so the loop below also needs its waitMs > 0 test.
    // Events run in slices of at most 100 ms: with 30 ms left, 30 is passed. The loop also ends
    // when the application closes down.
    const QDeadlineTimer waited(waitMs);
    QString errorText;
    if (!OpenURLInBrowser(&item, BrowserCommand(item), errorText, target))
        throw Exception(errorText);
    // The page gets time to load before anything is typed into it.
    while (waitMs > 0 && !waited.hasExpired() && !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        static_cast<int>(std::min<qint64>(100, waited.remainingTime())));
    return true;
}

} // namespace

bool OpenInfoItem(TInfo2Item* item, IEntryEditorView* view, const QString& address, int waitMs)
{
    if (item == nullptr)
        return false;
    // EAbort is caught first and ends silently; other exceptions derived from Exception are shown
    // in a warning. Both paths go on to return false.
    try {
        return OpenTarget(*item, view, address, waitMs);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   FormatText(QString::fromUtf8(strSErrorOpening), {item->GetURL(), error.Message()}));
    }
    return false;
}

} // namespace sv
