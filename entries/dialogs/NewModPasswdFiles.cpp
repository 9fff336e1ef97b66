// The Files page of the entry dialog, and its commands' binding.
#include "entries/dialogs/NewModPasswdFiles.h"

#include "ui_NewModPasswd.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "databases/items/MassAccessGuard.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswd.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/launchers/ProcessStarter.h"
#include "services/texts/DateTexts.h"

#include "core/common/DateTimes.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QToolBar>
#include <QTreeWidget>

namespace sv {
namespace {

const QString kNotAvailable = QStringLiteral("N/A");

QString RecordPath(const TPswField& field)
{
    QString folder = field.GetValue();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + field.Name;
}

void Warn(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

} // namespace

TEncryptedFilesPage::TEncryptedFilesPage(QWidget& window, QTreeWidget& list, TEncryptedFilesHost host)
    : QObject(&window), m_window(window), m_list(list), m_host(std::move(host))
{
    setObjectName(QStringLiteral("EncryptedFilesPage"));
    m_list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path on Disk"), QStringLiteral("Last modified"),
                            QStringLiteral("Size")});
}

TPswField* TEncryptedFilesPage::RowField(const QTreeWidgetItem& row) const
{
    return reinterpret_cast<TPswField*>(row.data(0, Qt::UserRole + 2).value<quintptr>());
}

QTreeWidgetItem* TEncryptedFilesPage::AddRow(TPswField& field)
{
    auto* row = new QTreeWidgetItem(&m_list);
    row->setData(0, Qt::UserRole + 2, QVariant::fromValue(quintptr(&field)));
    ShowEncryptedFileRow(*row);
    return row;
}

void TEncryptedFilesPage::FillEncryptedFilesList()
{
    m_list.setUpdatesEnabled(false);
    m_list.clear();
    if (TInfo2Item* copy = m_host.Copy())
        for (TPswField& field : copy->GetFields())
            AddRow(field);
    m_list.setUpdatesEnabled(true);
}

void TEncryptedFilesPage::ShowEncryptedFileRow(QTreeWidgetItem& row) const
{
    const TPswField* field = RowField(row);
    if (field == nullptr)
        return;
    const QString path = RecordPath(*field);
    row.setText(0, field->Name);
    row.setText(1, field->GetValue());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(field->Name, QMimeDatabase::MatchExtension);
    row.setIcon(0, QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())));
    const QFileInfo info(path);
    const bool exists = !field->Name.isEmpty() && info.exists() && !info.isDir();
    row.setText(2, exists ? DateTimeToStr(FromQDateTime(info.lastModified())) : kNotAvailable);
    row.setText(3, exists ? dmStorage().BytesToString(info.size()) : kNotAvailable);
    const QPalette palette = m_list.palette();
    const QBrush colour = palette.brush(exists ? QPalette::WindowText : QPalette::PlaceholderText);
    for (int column = 0; column < 4; ++column)
        row.setForeground(column, colour);
}

void TEncryptedFilesPage::acEncFileAddExecute()
{
    TInfo2Item* copy = m_host.Copy();
    if (copy == nullptr || m_host.ReadOnly())
        return;
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(
        &m_window, false,
        QStringLiteral("Encrypted Files (*.vlfe *.vlfz);;Self-Decrypting Files (*.run *.exe);;All Files (*)"), {});
    if (!choice || choice->FileName.isEmpty())
        return;
    const QFileInfo info(choice->FileName);
    TPswField* field = copy->GetFields().Add();
    field->Name = info.fileName();
    field->SetValue(info.absolutePath() + QLatin1Char('/'));
    m_list.setCurrentItem(AddRow(*field));
    m_host.ActionsChanged();
}

void TEncryptedFilesPage::acEncFileDeleteExecute()
{
    QTreeWidgetItem* row = m_list.currentItem();
    TInfo2Item* copy = m_host.Copy();
    if (row == nullptr || !row->isSelected() || copy == nullptr || m_host.ReadOnly())
        return;
    TPswFields& fields = copy->GetFields();
    for (qsizetype i = 0; i < fields.Count(); ++i)
        if (fields[i] == RowField(*row)) {
            delete row;
            fields.Delete(i);
            break;
        }
    m_host.ActionsChanged();
}

void TEncryptedFilesPage::acEncFileDecryptExecute()
{
    const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
    if (selected.isEmpty())
        return;
    const TPswField& field = *RowField(*selected.first());
    const QString path = RecordPath(field);
    SetLastUsedItem(m_host.RealItem(), field.Name);
    const QString suffix = QFileInfo(field.Name).suffix().toLower();
    if (suffix == QLatin1String("exe")) {
        Warn(QStringLiteral("This self-decrypting archive is a Windows program and cannot be opened on this system."));
        return;
    }
    if (suffix == QLatin1String("run")) {
        // The Linux archive runs itself, but only as the plain executable file it was written as.
        const QFileInfo archive(path);
        if (archive.isSymLink() || !archive.isFile() || !archive.isExecutable()) {
            Warn(SysErrorMessage(ERROR_ACCESS_DENIED) + QLatin1Char('\n') + path);
            return;
        }
        if (!ProcessStarter().StartDetached(archive.absoluteFilePath(), {}))
            Warn(SysErrorMessage(ERROR_ACCESS_DENIED) + QLatin1Char('\n') + path);
        return;
    }
    const QString tools = QDir(ProgramFolder()).filePath(QStringLiteral("svFileTools"));
    if (!QFileInfo(tools).isFile()) {
        Warn(SysErrorMessage(ERROR_FILE_NOT_FOUND) + QLatin1Char('\n') + tools);
        return;
    }
    if (!ProcessStarter().StartDetached(tools, {path}))
        Warn(SysErrorMessage(ERROR_FILE_NOT_FOUND) + QLatin1Char('\n') + tools);
}

void TfrmNewModPasswd::CreateFileActions()
{
    TEncryptedFilesHost host{
        [this] { return FTempItem; },
        [this] { return static_cast<const TInfo2Item*>(FItem); },
        [this] { return FReadOnly; },
        [this] { UpdateActions(); },
    };
    m_files = new TEncryptedFilesPage(*this, *ui->lvEncFiles, std::move(host));
    TEncryptedFilesPage* page = m_files;
    auto* add = new QAction(this);
    add->setObjectName(QStringLiteral("acEncFileAdd"));
    const auto bind = [this](const char* name, const QString& text, std::function<void()> handler) {
        BindAction(name, text, ui->ToolBar5, std::move(handler));
    };
    bind("acEncFileAdd", QStringLiteral("Add file"), [page] { page->acEncFileAddExecute(); });
    bind("acEncFileDelete", QStringLiteral("Delete file"), [page] { page->acEncFileDeleteExecute(); });
    bind("acEncFileDecrypt", QStringLiteral("Decrypt file"), [page] { page->acEncFileDecryptExecute(); });
    connect(ui->lvEncFiles, &QTreeWidget::itemDoubleClicked, page, [page] { page->acEncFileDecryptExecute(); });
}

} // namespace sv
