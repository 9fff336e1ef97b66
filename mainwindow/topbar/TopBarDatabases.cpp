/*
 * Fills the bar's database box and carries out a choice made in it. A line stands either for an
 * open view or for a server database that no open view shows, and then its view is null. Choosing
 * a line of the second kind opens the database through the host before the bar switches its
 * working file and rebuilds its trees. FLoading is shared by these steps and keeps changes made by
 * code from being handled as a user's choice.
 */
#include "mainwindow/topbar/TopBarNavigation.h"

#include "core/common/FileLocation.h"
#include "core/model/PassFile.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/EntryImages.h"
#include "services/images/SvgImages.h"
#include "services/settings/StorageLocationIds.h"
#include "services/urls/DatabaseAddress.h"
#include "ui_TopBar.h"

#include <QCollator>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace sv {

std::vector<TTopBarDatabase> CollectTopBarDatabases(const std::vector<IDatabaseView*>& views,
                                                    const IServerSession& server)
{
    std::vector<TTopBarDatabase> lines;
    for (IDatabaseView* view : views)
        if (view && view->WorkingFile())
            lines.push_back({QFileInfo(view->CurFile().LocalFileName).fileName(), view,
                             FileLocationToImageIndex(view->CurFile().Location)});
    if (server.Connected())
        for (const TServerDatabase& database : server.Databases()) {
            // Fingerprints are compared without regard to case, so "AB12" and "ab12" are one
            // database. A database that is already open is listed once, by its view.
            const bool open = std::any_of(views.begin(), views.end(), [&](const IDatabaseView* view) {
                return view && view->WorkingFile() &&
                       view->WorkingFile()->FingerPrint.compare(database.FingerPrint, Qt::CaseInsensitive) == 0;
            });
            if (!open)
                lines.push_back({database.Name, nullptr, FileLocationToImageIndex(flDIZServer)});
        }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // The stable sort keeps equal captions in the order they were collected, so an open view stays
    // ahead of a server database of the same name.
    std::stable_sort(lines.begin(), lines.end(), [&collator](const TTopBarDatabase& a, const TTopBarDatabase& b) {
        return collator.compare(a.Caption, b.Caption) < 0;
    });
    return lines;
}

TCurFile DescribeServerDatabase(const IServerSession& server, const QString& name)
{
    TCurFile file;
    file.FileStorageUUID = kServerLocationUuid;
    file.Location = flDIZServer;
    // The name becomes the local file's name as it is, never a path: the check refuses what could leave
    // the folder, so that two server databases can never share one local copy.
    file.LocalFileName = GetLocalWorkingCopyPathOfName(flDIZServer, name);
    file.DisplayFileName = QStringLiteral("sv-server://") +
                           QStringLiteral("%1:%2/data/db/%3").arg(server.Host()).arg(server.Port()).arg(name);
    file.RemoteFileName = name;
    file.Offline = server.Offline();
    return file;
}

void TTopBarNavigation::FillDatabases()
{
    QComboBox& box = *m_ui.cbDatabases;
    // The earlier value is put back at the end, not false, so a refill during a running selection
    // does not lift that selection's guard.
    const bool loading = FLoading;
    FLoading = true;
    box.clear();
    const IDatabaseView* active = m_host.ActiveView();
    const TVirtualImageList& storages = dmStorage().Images().SVGStoragesSmall;
    for (const TTopBarDatabase& line : CollectTopBarDatabases(m_host.DatabaseViews(), m_host.ServerSession())) {
        const QImage image = storages.Image(line.ImageIndex);
        // The view travels as an integer, 0 for a database not yet open. It is a bare pointer, so
        // the box has to be filled again when views go away.
        box.addItem(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)), line.Caption,
                    QVariant::fromValue(reinterpret_cast<quintptr>(line.View)));
        // The null test matters when no view is active: otherwise every unopened server line would
        // match.
        if (line.View && line.View == active)
            box.setCurrentIndex(box.count() - 1);
    }
    FLoading = loading;
}

void TTopBarNavigation::cbDatabasesSelect(bool fromBox)
{
    QComboBox& box = *m_ui.cbDatabases;
    const int index = box.currentIndex();
    if (FLoading || index < 0)
        return;
    FLoading = true;
    box.setEnabled(false);
    // Runs on every way out, early returns included. Disabling the box took its focus away, so
    // focus is given back if the choice was made there.
    const auto done = qScopeGuard([&] {
        box.setEnabled(true);
        FLoading = false;
        if (fromBox && box.isVisible() && box.focusPolicy() != Qt::NoFocus)
            box.setFocus();
    });
    RunGuarded([&] {
        auto* view = reinterpret_cast<IDatabaseView*>(box.itemData(index).value<quintptr>());
        if (view == nullptr) {
            m_host.OpenFileObject(DescribeServerDatabase(m_host.ServerSession(), box.itemText(index)));
            view = m_host.ActiveView();
            box.setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(view)));
        }
        if (view == nullptr || view->WorkingFile() == m_bar.WorkingFile())
            return;
        // Set before the view is shown, so a TakeDatabase call for the same view in the meantime
        // finds nothing to change and returns.
        m_bar.SetWorkingFile(view->WorkingFile());
        m_host.ShowView(*view);
        InitTrees();
    });
}

// The opposite direction to cbDatabasesSelect: the bar follows a view that is already there, so
// nothing is opened or shown.
void TTopBarNavigation::TakeDatabase(IDatabaseView& view)
{
    if (view.WorkingFile() == nullptr || view.WorkingFile() == m_bar.WorkingFile())
        return;
    m_bar.SetWorkingFile(view.WorkingFile());
    QComboBox& box = *m_ui.cbDatabases;
    const bool loading = FLoading;
    FLoading = true;
    // findData gives -1 for a view the box does not list, which leaves the box without a
    // selection.
    box.setCurrentIndex(box.findData(QVariant::fromValue(reinterpret_cast<quintptr>(&view))));
    FLoading = loading;
    InitTrees();
}

} // namespace sv
