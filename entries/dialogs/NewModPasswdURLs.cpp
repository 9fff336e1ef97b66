// The URLs, Additional and Conditional-access pages' own handlers.

#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "databases/items/ItemOperations.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/SequenceEditor.h"
#include "entries/dialogs/TotpSettings.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/DesktopWindows.h"
#include "services/images/SvgImages.h"
#include "ui/base/FormTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace sv {

namespace {

// The command picture of copying to the clipboard.
constexpr int kCopyCommandImage = 20;

} // namespace

// Offers the association dialog a starting address and appends the pattern it returns. A cancelled
// dialog and an empty pattern both leave the list as it was.
void TfrmNewModPasswd::acAddURLExecute()
{
    if (FReadOnly || FTempItem == nullptr)
        return;
    // The URL box wins over the stored address because it may hold text not yet written to the
    // item. Without a box, the item's own URL is used.
    const QString address = edtURL != nullptr ? edtURL->text() : FTempItem->GetURL();
    QString pattern;
    if (!ShowURLAssociation(this, address, pattern) || pattern.isEmpty())
        return;
    // Patterns differing only in case count as one: with "*.Example.com" listed, "*.example.com"
    // is dropped without a message.
    for (int i = 0; i < ui->lbURLs->count(); ++i)
        if (ui->lbURLs->item(i)->text().compare(pattern, Qt::CaseInsensitive) == 0)
            return;
    ui->lbURLs->addItem(pattern);
}

// Both the Edit action and a double click on a row end here, so the read-only and no-row checks
// sit here and not in the callers.
void TfrmNewModPasswd::acEditURLExecute()
{
    QListWidgetItem* item = ui->lbURLs->currentItem();
    if (FReadOnly || item == nullptr)
        return;
    bool ok = false;
    // Any text is taken, an empty one or a duplicate included.
    const QString text = QInputDialog::getText(this, FormText("TfrmNewModPasswd.IDS_83", "Edit URL or Template"),
                                               FormText("TfrmNewModPasswd.IDS_101", "URL (Template):"),
                                               QLineEdit::Normal, item->text(), &ok);
    if (ok)
        item->setText(text);
}

void TfrmNewModPasswd::btnTotpSettingsClick()
{
    if (FTempItem == nullptr || !EditTotpSettings(this, *FTempItem))
        return;
    // Refreshes the shown code at once instead of waiting for the next tick. The timer then runs
    // only while there is a secret to compute from.
    TimerTOTPTimer();
    if (FTempItem->Secret.isEmpty())
        m_totpTimer->stop();
    else
        m_totpTimer->start();
}

void TfrmNewModPasswd::edtTOTPRightButtonClick()
{
    // The code comes from the secret, not from the box, which may be a period behind.
    if (FTempItem != nullptr && !ui->edtTOTP->text().isEmpty())
        CopyItemToClipboard(FTempItem, kCopyTOTP);
}

// Passes the selected auto-complete sequence through the editor and selects the result in the
// combo box, adding a line only when no listed one matches.
void TfrmNewModPasswd::btnComposeClick()
{
    if (FTempItem == nullptr || FReadOnly)
        return;
    QStringList names;
    for (const TPswField& field : FTempItem->GetFields())
        names << field.Name;
    // Fields without a name are removed, so the editor is offered named ones only.
    names.removeAll(QString());
    QString sequence = ui->cbAutoComplete->currentIndex() >= 0 ? ui->cbAutoComplete->currentText() : QString();
    if (!ShowSequenceEditor(this, sequence, names))
        return;
    int line = -1;
    for (int i = 0; i < ui->cbAutoComplete->count() && !sequence.isEmpty(); ++i)
        if (ui->cbAutoComplete->itemText(i).compare(sequence, Qt::CaseInsensitive) == 0)
            line = i;
    if (line < 0 && !sequence.isEmpty()) {
        ui->cbAutoComplete->addItem(sequence);
        line = ui->cbAutoComplete->count() - 1;
    }
    ui->cbAutoComplete->setCurrentIndex(line);
}

void TfrmNewModPasswd::btnWebFormDataClick()
{
    if (FTempItem == nullptr || FReadOnly || !EntryDialogEnvironment().EditWebFormData(this, *FTempItem))
        return;
    // The form editor works on the temporary item directly, so the title box is brought into line
    // with it afterwards.
    ui->cbWndTitle->setCurrentText(FTempItem->WndTitle);
    FModified = true;
}

// Lists the open windows afresh at each drop-down. Clearing and refilling the combo box also
// changes its edit text, so the title typed so far is saved first and put back last.
void TfrmNewModPasswd::cbWndTitleDropDown()
{
    QStringList titles = DesktopWindows().ListTopLevelWindows();
    titles.sort();
    const QString current = ui->cbWndTitle->currentText();
    ui->cbWndTitle->clear();
    ui->cbWndTitle->addItems(titles);
    ui->cbWndTitle->setCurrentText(current);
}

// Sets up the actions of the URL list's toolbar and the signals of these pages' controls.
void TfrmNewModPasswd::CreateURLActions()
{
    const auto bind = [this](const char* name, const QString& text, std::function<void()> handler) {
        BindAction(name, text, ui->ToolBar6, std::move(handler));
    };
    bind("acAddURL", QStringLiteral("Add"), [this] { acAddURLExecute(); });
    bind("acEditURL", QStringLiteral("Edit"), [this] { acEditURLExecute(); });
    // Deleting a list item also takes it out of its list. With no current row the pointer is null
    // and the delete does nothing.
    bind("acDeleteURL", QStringLiteral("Delete"), [this] {
        if (!FReadOnly)
            delete ui->lbURLs->currentItem();
    });
    bind("acClearURLs", QStringLiteral("Clear"), [this] {
        if (!FReadOnly)
            ui->lbURLs->clear();
    });
    // lineEdit() is null for a combo box that is not editable, so the title box must already be
    // editable here.
    ui->cbWndTitle->lineEdit()->setMaxLength(255);
    connect(ui->lbURLs, &QListWidget::itemDoubleClicked, this, [this] { acEditURLExecute(); });
    connect(ui->btnWebFormData, &QPushButton::clicked, this, [this] { btnWebFormDataClick(); });
    connect(ui->btnCompose, &QPushButton::clicked, this, [this] { btnComposeClick(); });
    connect(ui->btnTotpSettings, &QPushButton::clicked, this, [this] { btnTotpSettingsClick(); });
    QAction* copyCode = ui->edtTOTP->addAction(
        QIcon(QPixmap::fromImage(dmStorage().Images().svgSmall.Image(kCopyCommandImage))), QLineEdit::TrailingPosition);
    copyCode->setProperty("imageIndex", kCopyCommandImage);
    copyCode->setObjectName(QStringLiteral("acCopyTOTP"));
    copyCode->setText(QStringLiteral("Copy"));
    connect(copyCode, &QAction::triggered, this, [this] { edtTOTPRightButtonClick(); });
}

} // namespace sv
