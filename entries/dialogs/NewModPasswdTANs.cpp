// The TANs page of the entry dialog: the copy's TAN list, its editor and the list files.

#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/DateTimes.h"
#include "core/model/Info2Item.h"
#include "core/model/TANItems.h"
#include "entries/core/TANFiles.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/TANEditor.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace sv {

namespace {

// Shows the copy's TAN list as rows and carries out the commands of that page. Each row holds a
// pointer to its TAN in FTempItem, so commands change the TAN itself and then redraw the row or
// refill the list. Sorting moves rows only and leaves the order in the copy as it was. Import
// writes straight into the copy's list, while export follows the rows as they stand on screen. The
// tag of btnMaskTans decides whether values are shown or starred.
constexpr int kTANRole = Qt::UserRole;
const QString kTANFilters = QStringLiteral("CSV files (*.csv);;TAN lists (*.txt);;XML files (*.xml);;All files (*)");

int TANSortColumn = 0;
// Either 1 or -1. It is shared by all instances of the dialog and outlives them. SortTANRows flips
// it before sorting, so the first click on a header sorts with -1, largest first.
int TANSortDirection = 1;

// The pointer is borrowed from the copy's list, so it must not be used once that TAN has been
// deleted. A missing row or a row without a pointer gives nullptr.
TTANItem* RowTAN(const QTreeWidgetItem* row)
{
    return row == nullptr ? nullptr : static_cast<TTANItem*>(row->data(0, kTANRole).value<void*>());
}

// Needs nothing but operator<, so the same code orders numbers and strings.
template <class T>
int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Text that is no whole number counts as 0: " 7 " gives 7, while "A3" and an empty text give 0 and
// sort together.
qint64 NumberOf(const QString& text)
{
    bool number = false;
    const qint64 value = text.trimmed().toLongLong(&number);
    return number ? value : 0;
}

} // namespace

int CompareTANRows(const TTANItem& a, const TTANItem& b, int column)
{
    switch (column) {
    case 0:
        // Compared as numbers, so that "2" comes before "10".
        return Sign(NumberOf(a.SNumber), NumberOf(b.SNumber));
    case 1:
        return Sign(a.GetValue(), b.GetValue());
    case 2:
        return Sign(a.Used, b.Used);
    case 3:
        // Whole units: amounts less than one unit apart are equal.
        return Sign((a.Amount - b.Amount) / 10000, std::int64_t(0));
    case 4:
        return Sign(a.CCode, b.CCode);
    default:
        return Sign(a.Comment, b.Comment);
    }
}

void TfrmNewModPasswd::ShowTANRow(QTreeWidgetItem& row, TTANItem& tan)
{
    // The row stores the address and not a copy, which lets the commands edit the TAN through it.
    row.setData(0, kTANRole, QVariant::fromValue<void*>(&tan));
    row.setText(0, tan.SNumber);
    // Tag 1 means masked. The stars have a fixed number, so they do not give away the length of
    // the value.
    row.setText(1, ui->btnMaskTans->property("tag").toInt() == 1 ? QStringLiteral("******") : tan.GetValue());
    // MarkTANs(false) stores 0, which lands here as "Never".
    row.setText(2, tan.Used < 1 ? FormText("TfrmNewModPasswd.IDS_11", "Never")
                                : QLocale().toString(ToQDateTime(tan.Used), QLocale::ShortFormat));
    // Amounts are kept in ten-thousandths: 12500 is shown as 1.25. A value of 100 or less leaves
    // the cell empty.
    row.setText(3, tan.Amount > 100
                       ? QLocale().toCurrencyString(double(tan.Amount) / 10000.0, QLocale().currencySymbol(), 2)
                       : QString());
    row.setText(4, tan.CCode);
    row.setText(5, tan.Comment);
}

void TfrmNewModPasswd::FillTANList()
{
    if (FTempItem == nullptr)
        return;
    ui->lvTANs->setUpdatesEnabled(false);
    ui->lvTANs->clear();
    // The cast is needed because MarkTANs and the editor write through the row's pointer. The new
    // row attaches itself to the list, which then owns it. Rows come in the copy's order, so a
    // refill undoes an earlier sort.
    for (const TTANItem& tan : FTempItem->TANs())
        ShowTANRow(*new QTreeWidgetItem(ui->lvTANs), const_cast<TTANItem&>(tan));
    ui->lvTANs->setUpdatesEnabled(true);
}

void TfrmNewModPasswd::SortTANRows(int column)
{
    TANSortColumn = column;
    // The direction flips on each header click, also when another column is clicked.
    TANSortDirection = -TANSortDirection;
    QList<QTreeWidgetItem*> rows;
    // Taking a row out hands it to this method, which gives all of them back to the list at the
    // end.
    while (ui->lvTANs->topLevelItemCount() > 0)
        rows.append(ui->lvTANs->takeTopLevelItem(0));
    // The stable sort keeps rows that compare equal in their former order. Multiplying by the
    // direction turns the order round: a result of 1 becomes -1 and puts the larger TAN first.
    std::stable_sort(rows.begin(), rows.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const TTANItem* x = RowTAN(a);
        const TTANItem* y = RowTAN(b);
        return x != nullptr && y != nullptr && CompareTANRows(*x, *y, column) * TANSortDirection < 0;
    });
    ui->lvTANs->addTopLevelItems(rows);
}

void TfrmNewModPasswd::acAddTANExecute()
{
    if (FReadOnly || FTempItem == nullptr)
        return;
    // The dialog adds to the copy's own list, so a refill is enough to show the new TANs.
    if (ShowAddTANs(this, FTempItem->TANs()))
        FillTANList();
    ui->lvTANs->setFocus();
}

void TfrmNewModPasswd::acEditTANExecute()
{
    if (FReadOnly || FTempItem == nullptr || ui->lvTANs->selectedItems().size() != 1)
        return;
    QTreeWidgetItem* row = ui->lvTANs->selectedItems().first();
    // Only the edited row is redrawn, which keeps the sort order and the selection.
    if (TTANItem* tan = RowTAN(row); tan != nullptr && ShowTANEditor(this, *tan, false, &FTempItem->TANs()))
        ShowTANRow(*row, *tan);
    ui->lvTANs->setFocus();
}

void TfrmNewModPasswd::acDeleteTANExecute()
{
    if (FReadOnly || FTempItem == nullptr || ui->lvTANs->selectedItems().isEmpty())
        return;
    if (!MessageBoxes().AskWarningQuestion(
            QString(), FormText("TfrmNewModPasswd.IDS_17", "Are you sure you want to delete the selected TAN(s)?")))
        return;
    TTANItems& tans = FTempItem->TANs();
    ui->lvTANs->setUpdatesEnabled(false);
    // Runs from the end, so deleting a row does not shift the rows still to be visited.
    for (int i = ui->lvTANs->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = ui->lvTANs->topLevelItem(i);
        if (!row->isSelected())
            continue;
        // The pointer must be read before the row that holds it is deleted.
        const TTANItem* tan = RowTAN(row);
        delete row;
        // Looked up by pointer, since after a sort the row's position is not the TAN's position in
        // the copy.
        if (const qsizetype at = tans.IndexOf(tan); at >= 0)
            tans.Delete(at);
    }
    ui->lvTANs->setUpdatesEnabled(true);
}

void TfrmNewModPasswd::MarkTANs(bool used)
{
    if (FReadOnly)
        return;
    for (QTreeWidgetItem* row : ui->lvTANs->selectedItems())
        if (TTANItem* tan = RowTAN(row)) {
            // A used TAN gets the present time; 0 stands for unused.
            tan->Used = used ? EntryDialogNow() : 0;
            ShowTANRow(*row, *tan);
        }
}

void TfrmNewModPasswd::acExportTANsExecute()
{
    if (ui->lvTANs->topLevelItemCount() == 0)
        return;
    const QString description = edtDescription != nullptr ? edtDescription->text() : QString();
    const std::optional<TFileChoice> choice =
        EntryDialogEnvironment().ChooseFile(this, true, kTANFilters, ProposedTANFileName(description));
    if (!choice)
        return;
    if (!MessageBoxes().AskWarningQuestion(
            QString(), QStringLiteral("The exported file holds your TAN values unencrypted. Keep it "
                                      "safe and delete it when you no longer need it. Export anyway?")))
        return;
    // Collected in row order, so the file follows the current sort. The TANs themselves are passed
    // on, and masked rows therefore export their real values.
    std::vector<const TTANItem*> tans;
    for (int i = 0; i < ui->lvTANs->topLevelItemCount(); ++i)
        if (const TTANItem* tan = RowTAN(ui->lvTANs->topLevelItem(i)))
            tans.push_back(tan);
    try {
        // The filter index settles both the file name and the format, which keeps the two in step.
        ExportTANs(TANExportFileName(choice->FileName, choice->FilterIndex), tans,
                   TANFileFormatOfFilter(choice->FilterIndex));
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), QString::fromUtf8(error.what()));
    }
}

void TfrmNewModPasswd::acImportTANsExecute()
{
    if (FTempItem == nullptr)
        return;
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(this, false, kTANFilters, QString());
    if (!choice)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The message is kept until the list is filled and the wait cursor is gone, so the box does
    // not open under that cursor.
    QString failure;
    try {
        ImportTANs(choice->FileName, TANFileFormatOfFilter(choice->FilterIndex), FTempItem->TANs());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The TANs taken before an error stay.
    FillTANList();
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        MessageBoxes().ShowMessage(mtError, QString(), failure);
}

void TfrmNewModPasswd::CreateTANActions()
{
    const auto bind = [this](const char* name, const QString& text, std::function<void()> handler) {
        BindAction(name, text, ui->ToolBar2, std::move(handler));
    };
    bind("acAddTAN", QStringLiteral("Add TAN"), [this] { acAddTANExecute(); });
    bind("acEditTAN", QStringLiteral("Edit TAN"), [this] { acEditTANExecute(); });
    bind("acDeleteTAN", QStringLiteral("Delete TAN"), [this] { acDeleteTANExecute(); });
    bind("acMarkAsUsed", QStringLiteral("Mark TAN as used"), [this] { MarkTANs(true); });
    bind("acMarkAsUnused", QStringLiteral("Mark TAN as unused"), [this] { MarkTANs(false); });
    bind("acImportTANs", QStringLiteral("Import TANs"), [this] { acImportTANsExecute(); });
    bind("acExportTANs", QStringLiteral("Export TANs"), [this] { acExportTANsExecute(); });
    connect(ui->btnMaskTans, &QToolButton::clicked, this, [this] {
        // The tag must change before the two calls below, since the refill reads it to star or
        // show the values.
        ui->btnMaskTans->setProperty("tag", ui->btnMaskTans->property("tag").toInt() == 1 ? 0 : 1);
        UpdateEyeToolButton(ui->btnMaskTans, dmStorage().Images().svgSmall);
        FillTANList();
        if (ui->lvTANs->isVisible())
            ui->lvTANs->setFocus();
    });
    connect(ui->lvTANs, &QTreeWidget::itemDoubleClicked, this, [this] { acEditTANExecute(); });
    ui->lvTANs->header()->setSectionsClickable(true);
    connect(ui->lvTANs->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortTANRows(column); });
    // While the list has the focus, Enter does not close the dialog.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { ui->btnOK->setDefault(now != ui->lvTANs); });
}

// Gives code outside this file the current direction, 1 or -1.
int TfrmNewModPasswd::TANSortFactor()
{
    return TANSortDirection;
}

} // namespace sv
