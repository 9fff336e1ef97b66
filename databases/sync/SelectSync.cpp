/*
 * Lets the user pick the second database for a synchronisation, with the calling view shown as the
 * fixed first one. Fill builds two groups of rows, and each row stores an index into a list of
 * view pointers. SelectedView turns the current row back into a view, and the same answer decides
 * whether OK is enabled. ExecuteSelectSync runs these steps and reads the choice while the dialog
 * still exists.
 */
#include "databases/sync/SelectSync.h"

#include "databases/core/sync/SyncTexts.h"
#include "databases/sync/SyncView.h"

#include "core/files/CurFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/globals/Theme.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/EntryTexts.h"

#include "ui_SelectSync.h"

#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>

namespace sv {

namespace {

// Holds the row's index in m_views, so the two must be filled and cleared together.
constexpr int kViewRole = Qt::UserRole;

QString FromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The title of the configured storage location when the file's UUID is known there, else the
// folder of the local file.
QString StorageTitle(const TCurFile& file)
{
    if (TSettingsContainer* settings = dmStorage().AppSettings())
        if (const TFileStorageItem* location = settings->FindStorageLocation(file.FileStorageUUID))
            return location->Title;
    return QFileInfo(file.LocalFileName).absolutePath();
}

} // namespace

TfrmSelectSync::TfrmSelectSync(QWidget* owner) : TfrmDialogTemplate(owner), ui(std::make_unique<Ui::TfrmSelectSync>())
{
    ui->setupUi(ClientArea());
    setWindowTitle(FromUtf8(synctexts::kSelectCaption));
    setProperty("HelpKeyword", QStringLiteral("synchronize-databases"));
    QFont headline = ui->lblHeadline->font();
    headline.setBold(true);
    ui->lblHeadline->setFont(headline);
    connect(ui->vtRecent, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    // A double click does not pass through the button, so its enabled state is asked here; a
    // heading or the first database is thus not accepted.
    connect(ui->vtRecent, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ui->btnOK->isEnabled())
            accept();
    });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] {
        if (ui->btnOK->isEnabled())
            accept();
    });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
    UpdateActions();
}

TfrmSelectSync::~TfrmSelectSync() = default;

QTreeWidgetItem* TfrmSelectSync::AddGroup(const QString& caption)
{
    auto* group = new QTreeWidgetItem(ui->vtRecent);
    group->setText(0, caption);
    group->setFirstColumnSpanned(true);
    group->setFlags(Qt::ItemIsEnabled);
    QFont font = group->font(0);
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 1);
    group->setFont(0, font);
    group->setExpanded(true);
    return group;
}

QTreeWidgetItem* TfrmSelectSync::AddView(QTreeWidgetItem& group, ISyncView& view)
{
    const TCurFile& file = view.CurFile();
    const QFileInfo info(file.LocalFileName);
    auto* item = new QTreeWidgetItem(&group);
    item->setText(0, info.fileName());
    item->setText(1, StorageTitle(file));
    // A missing file leaves date and size blank; an empty one shows its date but no size.
    item->setText(2, info.exists() ? DateTimeToDisplayStr(FromQDateTime(info.lastModified())) : QString());
    item->setText(3, info.exists() && info.size() > 0 ? dmStorage().BytesToString(info.size()) : QString());
    // The size before push_back is the index the view is about to get: 0 for the caller, 1 for the
    // first of the others.
    item->setData(0, kViewRole, static_cast<int>(m_views.size()));
    m_views.push_back(&view);
    return item;
}

void TfrmSelectSync::Fill(ISyncView& caller, const std::vector<ISyncView*>& others)
{
    ui->vtRecent->clear();
    m_views.clear();
    QTreeWidgetItem* first = AddGroup(FromUtf8(synctexts::kFirstDatabase));
    QTreeWidgetItem* own = AddView(*first, caller);
    // The first database is shown, not chosen.
    own->setFlags(Qt::ItemIsEnabled);
    const QColor highlight = IsSystemDarkTheme() ? QColor(0x00, 0x64, 0x00) : QColor(0xC0, 0xDC, 0xC0);
    for (int column = 0; column < ui->vtRecent->columnCount(); ++column)
        own->setBackground(column, highlight);
    QTreeWidgetItem* second = AddGroup(FromUtf8(synctexts::kSecondDatabase));
    // Selecting a row makes SelectedView look it up at once, which works because AddView has
    // already stored the view. Null pointers, the caller itself and views without a database are
    // passed over.
    for (ISyncView* view : others)
        if (view != nullptr && view != &caller && view->WorkingFile() != nullptr)
            ui->vtRecent->setCurrentItem(AddView(*second, *view));
    for (int column = 0; column < ui->vtRecent->columnCount(); ++column)
        ui->vtRecent->resizeColumnToContents(column);
    // The content sets the width, but not below a minimum: 180 becomes 220, while 300 stays.
    ui->vtRecent->header()->resizeSection(0, std::max(220, ui->vtRecent->header()->sectionSize(0)));
    ui->vtRecent->header()->resizeSection(1, std::max(160, ui->vtRecent->header()->sectionSize(1)));
    UpdateActions();
}

ISyncView* TfrmSelectSync::SelectedView() const
{
    const QTreeWidgetItem* item = ui->vtRecent->currentItem();
    // Headings have no parent, and the rows under the first heading belong to the caller; neither
    // counts as a choice.
    if (item == nullptr || item->parent() == nullptr || item->parent() == ui->vtRecent->topLevelItem(0))
        return nullptr;
    ISyncView* view = m_views.at(static_cast<std::size_t>(item->data(0, kViewRole).toInt()));
    // The database is asked for again, so a view that has closed it since Fill gives none.
    return view->WorkingFile() != nullptr ? view : nullptr;
}

void TfrmSelectSync::UpdateActions()
{
    ui->btnOK->setEnabled(SelectedView() != nullptr);
}

ISyncView* ExecuteSelectSync(ISyncView& caller, const std::vector<ISyncView*>& others)
{
    // Declared before the dialog, so the modal state ends only after the dialog is destroyed.
    const TModalStateGuard modal;
    TfrmSelectSync dialog(caller.ViewWidget());
    dialog.Fill(caller, others);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return dialog.SelectedView();
}

} // namespace sv
