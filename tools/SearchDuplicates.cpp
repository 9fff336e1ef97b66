#include "tools/SearchDuplicates.h"

#include "ui_SearchDuplicates.h"

#include "core/common/SafeFile.h"
#include "core/model/PassFile.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "tools/ToolExportFile.h"
#include "tools/core/DuplicateSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace sv {
namespace {

constexpr int kAttachmentsColumn = 8;

} // namespace

TfrmSearhDuplicates::TfrmSearhDuplicates(QWidget* owner, TPassFile& database)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmSearhDuplicates>()), m_database(database)
{
    ui->setupUi(this);
    QTreeWidget* list = ui->lvPasswords;
    list->setHeaderLabels(DuplicateColumnCaptions());
    list->headerItem()->setTextAlignment(kAttachmentsColumn, Qt::AlignRight | Qt::AlignVCenter);
    list->setRootIsDecorated(true);
    connect(ui->btnFind, &QPushButton::clicked, this, [this] { acFindExecute(); });
    connect(ui->btnExport, &QPushButton::clicked, this, [this] { acExportExecute(); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* box : {ui->chkUserName, ui->chkPassword, ui->chkURL})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    acFindExecute();
}

TfrmSearhDuplicates::~TfrmSearhDuplicates() = default;

void TfrmSearhDuplicates::UpdateActions()
{
    ui->btnFind->setEnabled(ui->chkUserName->isChecked() || ui->chkPassword->isChecked() || ui->chkURL->isChecked());
    ui->btnExport->setEnabled(ui->lvPasswords->topLevelItemCount() > 0);
}

void TfrmSearhDuplicates::acFindExecute()
{
    QTreeWidget* list = ui->lvPasswords;
    list->clear();
    ui->ProgressBar1->setValue(0);
    const TDuplicateCriteria criteria{.userName = ui->chkUserName->isChecked(),
                                      .password = ui->chkPassword->isChecked(),
                                      .url = ui->chkURL->isChecked(),
                                      .useAnd = ui->rbAND->isChecked()};
    if (criteria.Any()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
        const auto progress = [this](int done, int total) {
            if (total > 0) {
                ui->ProgressBar1->setMaximum(total);
                ui->ProgressBar1->setValue(done);
            }
            return true;
        };
        const std::vector<TInfo2Item*> candidates =
            DuplicateCandidates(m_database.Passwords(), ProgramOptions.HideExpiredSearch, progress);
        list->setUpdatesEnabled(false);
        for (const TDuplicateGroup& group : FindDuplicates(candidates, criteria, progress)) {
            auto* header = new QTreeWidgetItem(list, QStringList{group.header});
            header->setFirstColumnSpanned(true);
            header->setFlags(Qt::ItemIsEnabled);
            for (TInfo2Item* entry : group.rows) {
                auto* row = new QTreeWidgetItem(header, DuplicateRowTexts(*entry));
                row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry)));
                row->setTextAlignment(kAttachmentsColumn, Qt::AlignRight | Qt::AlignVCenter);
            }
            header->setExpanded(true);
        }
        for (int column = 0; column < list->columnCount(); ++column)
            list->resizeColumnToContents(column);
        list->setUpdatesEnabled(true);
        setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    UpdateActions();
}

void TfrmSearhDuplicates::ExportToFile(const QString& fileName) const
{
    std::vector<QStringList> rows;
    const QTreeWidget* list = ui->lvPasswords;
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = list->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r) {
            QStringList texts;
            for (int column = 0; column < list->columnCount(); ++column)
                texts << group->child(r)->text(column);
            rows.push_back(texts);
        }
    }
    const QByteArray csv = DuplicateListCsv(rows);
    WriteFileAtomically(
        fileName, [&csv](QIODevice& file) { file.write(csv); }, TFileAccess::Shared);
}

void TfrmSearhDuplicates::acExportExecute()
{
    const QString fileName = AskToolExportFile(*this, m_database, m_exported);
    if (!fileName.isEmpty())
        ExportToFile(fileName);
}

bool ShowDuplicateSearch(QWidget* owner, TPassFile& database)
{
    TModalStateGuard modal;
    TfrmSearhDuplicates form(owner, database);
    form.exec();
    return form.FModified;
}

} // namespace sv
