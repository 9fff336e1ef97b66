/*
 * Lets the user edit the list of custom web browsers, kept as text rows "description=value" whose
 * value packs a path and parameters. The list dialog works on its own copy, FTempList, and calls
 * the single-browser dialog through EditBrowser to add or change a row. Row numbers tie FTempList
 * to the lines of lbServers, so both must change together. After OK the copy replaces the rows in
 * the settings, onChanged runs, and the selected row is split back into name and value.
 */
#include "ui/widgets/CustomBrowsers.h"

#include "core/common/Text.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/settings/SettingsContainer.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace sv {
namespace {

bool AskYesNo(const QString& question)
{
    const TModalStateGuard modal;
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

QString JoinBrowserValue(const QString& path, const QString& parameters)
{
    return Trim(Trim(path) + kBrowserParameterSeparator + Trim(parameters));
}

std::pair<QString, QString> SplitBrowserValue(const QString& value)
{
    const qsizetype separator = value.indexOf(kBrowserParameterSeparator);
    if (separator < 0)
        return {Trim(value), QString()};
    // The first separator decides; a later one would stay in the parameters.
    return {Trim(value.left(separator)), Trim(value.mid(separator + 1))};
}

QString CustomBrowserLine(const QString& row)
{
    // The first equals sign ends the description, so the value may hold more of them:
    // "Fox=/opt/fox --a=b" becomes "Fox (/opt/fox --a=b)". A row without one is all description
    // and gets empty brackets.
    const qsizetype equals = row.indexOf(u'=');
    const QString description = equals < 0 ? row : row.left(equals);
    const QString value = equals < 0 ? QString() : row.mid(equals + 1);
    return QStringLiteral("%1 (%2)").arg(description, value);
}

TfrmCustomBrowser::TfrmCustomBrowser(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Custom Browser"));
    setProperty("helpKeyword", QStringLiteral("custom-browser"));
    edtDescription = new QLineEdit(this);
    edtPath = new QLineEdit(this);
    edtParameters = new QLineEdit(this);
    Image1 = new QLabel(this);
    QAction* browse = edtPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, [this] { BrowseForPath(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbnOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edtDescription, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(edtPath, &QLineEdit::textChanged, this, [this] { PathChanged(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Description:"), edtDescription);
    form->addRow(QStringLiteral("Path to the program:"), edtPath);
    form->addRow(QStringLiteral("Parameters:"), edtParameters);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // No textChanged signal has come yet, so the icon, the text colour and the disabled OK button
    // are set up here.
    PathChanged();
}

void TfrmCustomBrowser::SetBrowser(const QString& description, const QString& value)
{
    edtDescription->setText(description);
    const auto [path, parameters] = SplitBrowserValue(value);
    edtPath->setText(path);
    edtParameters->setText(parameters);
    // setText sends no signal when the text stays the same, so the path's icon and colour are
    // refreshed here in any case.
    PathChanged();
}

QString TfrmCustomBrowser::Description() const
{
    return edtDescription->text();
}

QString TfrmCustomBrowser::Value() const
{
    return JoinBrowserValue(edtPath->text(), edtParameters->text());
}

// Looks the file up again on each change of the path. The result affects just the text colour and
// the icon: a path to a missing file turns grey but can still be accepted, since the OK button
// asks for no more than a path that is not blank.
void TfrmCustomBrowser::PathChanged()
{
    const QFileInfo file(edtPath->text().trimmed());
    const bool exists = file.isFile();
    QPalette palette = edtPath->palette();
    palette.setColor(QPalette::Text, exists ? QApplication::palette().color(QPalette::Text) : QColor(Qt::gray));
    edtPath->setPalette(palette);
    const QIcon icon = exists ? QFileIconProvider().icon(file) : style()->standardIcon(QStyle::SP_DesktopIcon);
    Image1->setPixmap(icon.pixmap(32));
    UpdateOkButton();
}

void TfrmCustomBrowser::BrowseForPath()
{
    const QString current = edtPath->text().trimmed();
    // A path that is not an existing file is not passed on; the file dialog then chooses its own
    // starting folder.
    const QString start = QFileInfo(current).isFile() ? current : QString();
    const TModalStateGuard modal;
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("All files (*)"));
    // Cancelling gives an empty name, which leaves the path as it was; a new path updates icon and
    // button through textChanged.
    if (!chosen.isEmpty())
        edtPath->setText(chosen);
}

void TfrmCustomBrowser::UpdateOkButton()
{
    bbnOk->setEnabled(!Trim(edtDescription->text()).isEmpty() && !Trim(edtPath->text()).isEmpty());
}

// Both hooks start out as the real dialogs and can be replaced after construction, before an
// action is triggered.
TfrmCustomBrowsers::TfrmCustomBrowsers(QWidget* parent)
    : QDialog(parent), EditBrowser(ShowCustomBrowserDialog), Confirm(AskYesNo)
{
    setWindowTitle(QStringLiteral("Custom Web Browsers"));
    setProperty("helpKeyword", QStringLiteral("manage-internetserver"));
    lbServers = new QListWidget(this);
    auto* bar = new QToolBar(this);
    acAdd = bar->addAction(QStringLiteral("Add"), this, [this] { Add(); });
    acEdit = bar->addAction(QStringLiteral("Edit"), this, [this] { Edit(); });
    acDelete = bar->addAction(QStringLiteral("Delete"), this, [this] { Delete(); });
    acClear = bar->addAction(QStringLiteral("Clear all"), this, [this] { Clear(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lbServers, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(lbServers);
    layout->addWidget(buttons);
    UpdateActions();
}

void TfrmCustomBrowsers::SetBrowsers(const QStringList& rows, const QString& name, const QString& value)
{
    FTempList = rows;
    lbServers->clear();
    for (const QString& row : FTempList)
        lbServers->addItem(CustomBrowserLine(row));
    // The row must match name and value exactly. Without a match indexOf gives -1, which
    // setCurrentRow takes as no selection; of equal rows the first is selected.
    lbServers->setCurrentRow(int(FTempList.indexOf(name + u'=' + value)));
    // The current row may not have changed, and then no signal comes; "Clear all" still depends on
    // the new number of lines.
    UpdateActions();
}

void TfrmCustomBrowsers::Add()
{
    QString description, value;
    if (!EditBrowser(description, value))
        return;
    // Appended at the end of both lists, so the new row has the same number in each.
    FTempList.append(description + u'=' + value);
    lbServers->addItem(CustomBrowserLine(FTempList.back()));
    // Adding a line does not select it, so no signal would enable "Clear all" after the first
    // entry.
    UpdateActions();
}

void TfrmCustomBrowsers::Edit()
{
    const int row = lbServers->currentRow();
    if (row < 0)
        return;
    // Split at the first equals sign, as in CustomBrowserLine, so that the editor gets the same
    // two parts the list shows.
    const qsizetype equals = FTempList[row].indexOf(u'=');
    QString description = equals < 0 ? FTempList[row] : FTempList[row].left(equals);
    QString value = equals < 0 ? QString() : FTempList[row].mid(equals + 1);
    if (!EditBrowser(description, value))
        return;
    FTempList[row] = description + u'=' + value;
    lbServers->item(row)->setText(CustomBrowserLine(FTempList[row]));
}

void TfrmCustomBrowsers::Delete()
{
    const int row = lbServers->currentRow();
    // The row is tested first, so without a selection no question is asked.
    if (row < 0 || !Confirm(QStringLiteral("Are you sure you want to delete the selected items?")))
        return;
    FTempList.removeAt(row);
    // takeItem hands the item over without freeing it, hence the delete. The rows below move up by
    // one in both lists.
    delete lbServers->takeItem(row);
    UpdateActions();
}

void TfrmCustomBrowsers::Clear()
{
    if (lbServers->count() == 0 || !Confirm(QStringLiteral("Are you sure you want to delete all items?")))
        return;
    FTempList.clear();
    lbServers->clear();
    UpdateActions();
}

// Edit and Delete need a current row, "Clear all" needs at least one line; Add stays enabled
// throughout.
void TfrmCustomBrowsers::UpdateActions()
{
    const bool selected = lbServers->currentRow() >= 0;
    acEdit->setEnabled(selected);
    acDelete->setEnabled(selected);
    acClear->setEnabled(lbServers->count() > 0);
}

bool ShowCustomBrowserDialog(QString& description, QString& value)
{
    const TModalStateGuard modal;
    TfrmCustomBrowser dialog(QApplication::activeWindow());
    dialog.SetBrowser(description, value);
    // Cancel leaves both arguments untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    description = dialog.Description();
    value = dialog.Value();
    return true;
}

bool ShowCustomBrowsersDialog(QString& name, QString& value, const std::function<void()>& onChanged)
{
    TSettingsContainer* settings = dmStorage().AppSettings();
    // Without application settings there is nothing to edit, and the caller gets the same answer
    // as after Cancel.
    if (!settings)
        return false;
    const TModalStateGuard modal;
    TfrmCustomBrowsers dialog(QApplication::activeWindow());
    dialog.SetBrowsers(settings->CustomBrowsers, name, value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Stored before the callback runs, so that onChanged already finds the new rows in the
    // settings.
    settings->CustomBrowsers = dialog.FTempList;
    if (onChanged)
        onChanged();
    // With no row selected, name and value keep what the caller passed in, although the result is
    // still true.
    if (const int row = dialog.lbServers->currentRow(); row >= 0) {
        const QString& selected = dialog.FTempList[row];
        const qsizetype equals = selected.indexOf(u'=');
        name = equals < 0 ? selected : selected.left(equals);
        value = equals < 0 ? QString() : selected.mid(equals + 1);
    }
    return true;
}

} // namespace sv
