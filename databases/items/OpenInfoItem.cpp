/*
 * Opens an entry's address in a browser, or hands remote desktop, PuTTY and TeamViewer entries to
 * their launchers. OpenInfoItem is the way in: it calls OpenTarget, which may throw, and turns a
 * std::exception into a message and false. The policy check and the use notice come before any
 * launch, so an exception from either leaves nothing opened. True means only that the browser call
 * succeeded; the launcher classes give false even after a normal launch.
 */
#include "databases/items/ItemOperations.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "databases/items/ItemHost.h"
#include "databases/items/ItemTexts.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/launchers/Launchers.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/FormatText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace sv {

namespace {

constexpr int kWaitStepMs = 100;

QString BrowserCommandFor(const TInfo2Item& item)
{
    // A named custom browser that has no row, or missing settings, gives an empty command here,
    // not the primary browser's.
    if (!item.CustomBrowser.isEmpty()) {
        const TSettingsContainer* settings = dmStorage().AppSettings();
        return BrowserValue(settings ? settings->CustomBrowsers : QStringList(), item.CustomBrowser);
    }
    return ItemHost().PrimaryBrowserCommand();
}

// Serves events until waitMs have passed since the start, in steps of at most 100 ms.
void WaitServingEvents(const QElapsedTimer& started, int waitMs)
{
    while (!QCoreApplication::closingDown()) {
        const qint64 remaining = waitMs - started.elapsed();
        if (remaining <= 0)
            return;
        // Short steps let closingDown() be looked at again: a wait of 250 ms runs as about 100,
        // 100 and 50.
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(remaining, kWaitStepMs)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool OpenTarget(TInfo2Item& item, const QString& address, int waitMs)
{
    IItemHost& host = ItemHost();
    if (host.HasActiveView()) {
        dmStorage().CheckItemPolicy(host.ActiveDatabase(), &item, rights::Use, 0, false);
        host.UseItem(item);
    }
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
    const QString browser = BrowserCommandFor(item);
    // The clock starts before the browser call, so its duration counts: of waitMs 3000, a call of
    // 500 ms leaves 2500.
    QElapsedTimer started;
    started.start();
    QString errorText;
    if (!OpenURLInBrowser(&item, browser, errorText, target))
        throw Exception(errorText);
    if (waitMs > 0)
        WaitServingEvents(started, waitMs);
    return true;
}

} // namespace

QString BrowserValue(const QStringList& rows, const QString& name)
{
    for (const QString& row : rows) {
        const qsizetype equals = row.indexOf(u'=');
        // The first matching row wins and only its first '=' splits it: "Work=/opt/b --p=1" gives
        // "/opt/b --p=1". Rows with no '=' or nothing before it are skipped.
        if (equals > 0 && row.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return row.mid(equals + 1);
    }
    return {};
}

bool OpenInfoItem(TInfo2Item* item, const QString& address, int waitMs)
{
    if (!item)
        return false;
    try {
        return OpenTarget(*item, address, waitMs);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(
            mtWarning, kProgramTitle,
            FormatText(QString::fromUtf8(itemtexts::kErrorOpening), {item->GetURL(), ExceptionText(error)}));
        return false;
    }
}

} // namespace sv
