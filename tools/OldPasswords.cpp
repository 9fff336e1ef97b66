#include "tools/OldPasswords.h"

#include "ui_OldPasswords.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/export/TreeCsv.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/texts/EntryTexts.h"
#include "tools/ToolExportFile.h"
#include "tools/core/CleanUpFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>

namespace sv {
namespace {

constexpr int kEntryRole = Qt::UserRole;

QString CleanUpText(const char* text)
{
    return QCoreApplication::translate("TfrmOldPasswords", text);
}

TDateTime DateOf(const QDateEdit& edit)
{
    return FromQDateTime(QDateTime(edit.date(), QTime(0, 0)));
}

QStringList CleanUpRowTexts(const TInfo2Item& entry)
{
    const qint64 attached = entry.Attachments().TotalSize();
    return {QString(),
            entry.ID,
            DateTimeToDisplayStr(entry.CDate()),
            ExpiryDateToStr(entry),
            entry.GetLogin(),
            entry.GetURL(),
            LocationForDisplay(entry.GetLocation()),
            DateTimeToDisplayStr(entry.LastAccessed),
            UsageFrequencyToStr(entry.UsageFrequency()),
            attached > 0 ? BytesToString(attached) : QString()};
}

} // namespace

TfrmOldPasswords::TfrmOldPasswords(QWidget* owner, TPassFile& database, bool checkExpired)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmOldPasswords>()), m_database(database)
{
    ui->setupUi(this);
    ui->vtEntries->setHeaderLabels({QStringLiteral("!"), CleanUpText("Description"), CleanUpText("Modified"),
                                    CleanUpText("Expires on"), CleanUpText("User name"), CleanUpText("URL"),
                                    CleanUpText("Path"), CleanUpText("Last accessed"), CleanUpText("Frequency of use"),
                                    CleanUpText("Attachments")});
    ui->vtEntries->setColumnWidth(0, 40);
    ui->seAttachments->setSingleStep(1);
    const QDate today = QDate::currentDate();
    ui->dtExpiredBefore->setDate(today.addDays(ProgramOptions.DaysWarnExpired));
    ui->dtNotUsedAfter->setDate(today.addDays(-90));
    for (QCheckBox* box : {ui->chkShowExpired, ui->chkShowNeverUsed, ui->chkAttachments, ui->chkShowNotUsed,
                           ui->chkWithIcon, ui->chkWithHistory})
        connect(box, &QCheckBox::clicked, this, [this] { applyFilter(); });
    for (QRadioButton* button : {ui->rbAND, ui->rbOR})
        connect(button, &QRadioButton::clicked, this, [this] { applyFilter(); });
    connect(ui->dtExpiredBefore, &QDateEdit::dateChanged, this, [this] { applyFilter(); });
    connect(ui->dtNotUsedAfter, &QDateEdit::dateChanged, this, [this] { applyFilter(); });
    connect(ui->seAttachments, &QSpinBox::valueChanged, this, [this] { applyFilter(); });
    connect(ui->chkAll, &QCheckBox::clicked, this, [this](bool ticked) {
        for (int i = 0; i < ui->vtEntries->topLevelItemCount(); ++i)
            ui->vtEntries->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    });
    connect(ui->btnExport, &QPushButton::clicked, this, [this] { acExportExecute(); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    (checkExpired ? ui->chkShowExpired : ui->chkShowNotUsed)->setChecked(true);
    applyFilter();
}

TfrmOldPasswords::~TfrmOldPasswords() = default;

void TfrmOldPasswords::applyFilter()
{
    ui->dtExpiredBefore->setEnabled(ui->chkShowExpired->isChecked());
    ui->seAttachments->setEnabled(ui->chkAttachments->isChecked());
    ui->dtNotUsedAfter->setEnabled(ui->chkShowNotUsed->isChecked());
    QTreeWidget* list = ui->vtEntries;
    list->clear();
    list->setUpdatesEnabled(false);
    const TCleanUpFilter filter{.expired = ui->chkShowExpired->isChecked(),
                                .expiredBefore = DateOf(*ui->dtExpiredBefore),
                                .neverUsed = ui->chkShowNeverUsed->isChecked(),
                                .attachments = ui->chkAttachments->isChecked(),
                                .attachmentsKB = ui->seAttachments->value(),
                                .notUsed = ui->chkShowNotUsed->isChecked(),
                                .notUsedAfter = DateOf(*ui->dtNotUsedAfter),
                                .customIcon = ui->chkWithIcon->isChecked(),
                                .withHistory = ui->chkWithHistory->isChecked(),
                                .useAnd = ui->rbAND->isChecked()};
    for (TInfo2Item* entry : CleanUpEntries(m_database.Passwords(), filter)) {
        auto* row = new QTreeWidgetItem(list, CleanUpRowTexts(*entry));
        row->setCheckState(0, Qt::Unchecked);
        row->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(entry)));
    }
    for (int column = 1; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    list->setUpdatesEnabled(true);
    ui->btnExport->setEnabled(list->topLevelItemCount() > 0);
    SetStatusText();
}

void TfrmOldPasswords::SetStatusText()
{
    const int rows = ui->vtEntries->topLevelItemCount();
    ui->StatusBar1->showMessage(
        rows > 0 ? CleanUpText("Matching entries: %1 of total %2").arg(rows).arg(m_database.Passwords().ItemsCount())
                 : CleanUpText("No matching entries found"));
}

std::vector<TInfo2Item*> TfrmOldPasswords::TickedEntries() const
{
    std::vector<TInfo2Item*> ticked;
    for (int i = 0; i < ui->vtEntries->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ui->vtEntries->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ticked.push_back(static_cast<TInfo2Item*>(row->data(0, kEntryRole).value<void*>()));
    }
    return ticked;
}

void TfrmOldPasswords::acExportExecute()
{
    const QString fileName = AskToolExportFile(*this, m_database, m_exported);
    if (!fileName.isEmpty())
        ExportTreeToCSV(ui->vtEntries->model(), fileName);
}

bool ShowCleanUpPasswords(QWidget* owner, TPassFile& database, bool checkExpired)
{
    TModalStateGuard modal;
    TfrmOldPasswords form(owner, database, checkExpired);
    form.exec();
    return form.FModified;
}

} // namespace sv
