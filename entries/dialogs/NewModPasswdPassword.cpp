// The password row of the entry dialog (strength display, generator, show and hide), the one-time code,
// the keyboard link, and the row buttons that open an address and extend the expiry.
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswdTexts.h"
#include "entries/dialogs/SelectEntry.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/WindowMessages.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/QualityBar.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace sv {
namespace {

using newmodpasswd::Txt;

} // namespace

// Handles the live parts of the entry dialog's rows: password strength, eye button, generator,
// one-time code, on-screen keyboard, link target, expiry periods and opening of addresses. Each
// keystroke in the password restarts the strength timer, so the estimate is made once typing
// pauses and not for every letter. Most handlers change the widgets, from which the entry is
// written on saving; choosing a link target changes the working copy at once. Rows may be absent
// from a layout, so handlers check their widgets first.
void TfrmNewModPasswd::RestartStrengthTimer()
{
    m_strengthTimer->stop();
    m_strengthTimer->start();
}

void TfrmNewModPasswd::TimerPasswordStrengthTimer()
{
    // Stopping the timer here makes each start give just one estimate.
    m_strengthTimer->stop();
    // The rows may have been rebuilt while the timer was running.
    if (edtPassword == nullptr || imgPassword == nullptr || lblSecsToCrack == nullptr)
        return;
    try {
        // The bar and the text below it start at the left edge of the password field.
        const int left = edtPassword->geometry().left();
        imgPassword->setContentsMargins(left, 0, 0, ScaledSize(4, Scale()));
        // The password is held in a wiping string for as long as the estimate needs it.
        const TWipingString password(edtPassword->text());
        const qsizetype length = password.Text().size();
        lblSecsToCrack->setContentsMargins(left, 0, 0, 0);
        int quality = 0;
        lblSecsToCrack->setText(dmStorage().EstimatePasswordString(password.Text(), quality));
        // A side of 0 would give a null pixmap, which cannot be painted on, so both sides are at
        // least 1.
        const QSize size(std::max(1, edtPassword->width()), std::max(1, imgPassword->height()));
        QPixmap bar(size);
        bar.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the label.
            QPainter painter(&bar);
            PaintQualityBar(painter, quality);
        }
        imgPassword->setPixmap(bar);
        imgPassword->setProperty("quality", quality);
        // A password of 12 characters gives "12 characters"; the placeholder is replaced as text,
        // so a translation may put it anywhere.
        edtPassword->setToolTip(Txt("IDS_100", "%d characters").replace(QStringLiteral("%d"), QString::number(length)));
    } catch (...) {
        // The display keeps its previous state.
    }
}

void TfrmNewModPasswd::TimerTOTPTimer()
{
    if (FTempItem != nullptr)
        ui->edtTOTP->setText(FTempItem->GetOTP());
}

void TfrmNewModPasswd::HidePasswordClick(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr)
        return;
    // The echo mode changes first, since the eye button is then set up for the field's new state.
    edit->setEchoMode(edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    if (auto* right = edit->findChild<QAction*>(QStringLiteral("RightButton")))
        SetPasswordEyeButton(edit, right, dmStorage().Images().svgSmall);
}

void TfrmNewModPasswd::PassGenClick(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (FReadOnly || edit == nullptr)
        return;
    TWipingString password(edit->text());
    // The field changes just when the generator reports success. Setting its text also restarts
    // the strength timer where that is connected.
    if (ExecutePasswordGenerator(this, password, FTempItem))
        edit->setText(password.Text());
}

void TfrmNewModPasswd::lblVKbdClick()
{
    QWidget* focused = focusWidget();
    // The keyboard gets a target just when a text field has the focus; otherwise it is opened with
    // none.
    QWidget* target =
        qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)
            ? focused
            : nullptr;
    // The tag is 1 while the keyboard is shown: 1 - 0 opens it and 1 - 1 closes it.
    const int tag = 1 - ui->lblVKbd->property("tag").toInt();
    ui->lblVKbd->setProperty("tag", tag);
    if (tag == 1)
        ShowVirtualKeyboard(this, target);
    else
        CloseVirtualKeyboard();
}

// The keyboard's state message sets label and tag to what is really shown, so the next click on
// the label does the opposite even if the keyboard was closed in another way.
bool TfrmNewModPasswd::event(QEvent* event)
{
    if (MessageOf(event) == WM_VKBD_STATE) {
        const auto shown = static_cast<TMessageEvent*>(event)->WParam();
        ui->lblVKbd->setText(shown != 0 ? Txt("IDS_5A", "Hide virtual keyboard")
                                        : Txt("IDS_6A", "Show virtual keyboard"));
        ui->lblVKbd->setProperty("tag", shown != 0 ? 1 : 0);
        return true;
    }
    return QDialog::event(event);
}

void TfrmNewModPasswd::SelectEntryClick()
{
    TPassFile* database = FCurrentFrame->WorkingFile();
    if (database == nullptr || FTempItem == nullptr)
        return;
    // The current target may lie in the recycle bin or among the templates.
    TInfo2Item* target = database->FindItem(FTempItem->LinkedItem);
    // A cancelled choice, or one without an entry, leaves the link as it was.
    if (!SelectEntry(*FCurrentFrame, target, this) || target == nullptr)
        return;
    // The link is stored as the target's fingerprint. It must be set before the login and password
    // are read below, because these come through the link.
    FTempItem->LinkedItem = target->FingerPrint;
    if (edtLinkedItem != nullptr)
        edtLinkedItem->setText(target->ID);
    if (edtUser != nullptr)
        edtUser->setText(FTempItem->GetLogin());
    if (edtPassword != nullptr)
        edtPassword->setText(FTempItem->GetPass());
    // The copy's fields are now the new target's.
    if (TabShown(ui->tsFields))
        FillFieldList();
}

void TfrmNewModPasswd::InsertExpireClick(int days)
{
    if (dtExpiresOn == nullptr)
        return;
    // Choosing a period switches the expiry on; just the default period can switch it off again.
    dtExpiresOn->SetChecked(true);
    const QDate today = EntryDialogToday();
    switch (days) {
    case 0: {
        // 0 stands for the default period from the options, which may be "no expiry".
        const double day = GetDefaultExpiryDate(ProgramOptions.ExpiryMode, today);
        if (day >= kNoExpiry)
            dtExpiresOn->SetChecked(false);
        else
            dtExpiresOn->SetDayNumber(day);
        return;
    }
    case 30:
        // 30 and 365 mean a calendar month and year, not days: from 31 January one month leads to
        // the last day of February.
        dtExpiresOn->setDate(today.addMonths(1));
        return;
    case 365:
        dtExpiresOn->setDate(today.addMonths(12));
        return;
    default:
        dtExpiresOn->setDate(today.addDays(days));
        return;
    }
}

QString TfrmNewModPasswd::OpenURLTarget(TInfoClass type, const QString& text)
{
    if (type != icRDP && type != icPuTTy && type != icTeamViewer)
        return text;
    // The computer's network view: "\\host\share" is the desktop's smb://host/share.
    QString rest = text;
    while (rest.startsWith(QLatin1Char('\\')))
        rest.remove(0, 1);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("smb://") + rest;
}

void TfrmNewModPasswd::OpenURLClick(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr || FItem == nullptr)
        return;
    // The type is taken from the real entry, while the address is the text now in the field, saved
    // or not.
    const QString target = OpenURLTarget(FItem->InfoClass(), edit->text());
    QString error;
    bool opened = false;
    try {
        if (IsWebAddress(target)) {
            opened = OpenURLInBrowser(FTempItem, QString(), error, target);
        } else {
            // Never run as a program: confirmed, then handed to the desktop as a document.
            dmStorage().CheckURLonLaunch(target);
            opened = OpenWithDesktopHandler(target);
        }
    } catch (const EAbort&) {
        // The user declined, so no failure is reported.
        return;
    }
    // Just the browser path can supply its own error text; otherwise the general sentence is
    // shown.
    if (!opened)
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   error.isEmpty() ? QStringLiteral("The address could not be opened.") : error);
}

} // namespace sv
