// The entry dialog's close query: writing the controls back, validating the copy, the password policy,
// the duplicate-login question and the server's create or update; and the information counter.
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/Exceptions.h"
#include "core/compare/ItemComparison.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/PasswordPolicy.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswdTexts.h"
#include "services/account/Account.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/ServerItems.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/Balloon.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace sv {
namespace {

// Runs when the dialog is asked to close. done() first writes the controls into FTempItem, then
// CloseQueryOK() checks that copy and, for an entry of a server database, sends it; only then does
// QDialog::done() end the dialog. A failed check goes through Refuse(), which leads the user to
// the control in question, and the dialog stays open with its input. The checks read both the
// controls and the copy, so the copy must be written before they run. An automatic lock overrides
// all of this and ends in Rejected.
constexpr int kInformationLimit = 16384;

using newmodpasswd::Txt;

// ASCII letters alike in either case; nothing else is folded.
bool SameIgnoringAsciiCase(const QString& a, const QString& b)
{
    // Folding maps one code unit to one code unit, so texts of different length can never match,
    // and b[i] below stays in range.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // 'A' is 65 and becomes 97, 'a'. 'É' lies outside the range and stays as it is, so it
        // differs from 'é'.
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Enables OK again on every way out of the close query.
struct TOkGuard
{
    // Not owned. It must not be null and must outlive the guard, since the destructor uses it
    // again.
    QPushButton* Button;
    explicit TOkGuard(QPushButton* button) : Button(button) { Button->setEnabled(false); }
    ~TOkGuard() { Button->setEnabled(true); }
};

} // namespace

// The page comes to the front first, so that the focused control is one the user can see. A null
// page keeps the current tab, and a null control ends the call after the page switch. An empty
// text moves the focus without a balloon and leaves the remembered refusal as it was.
void TfrmNewModPasswd::Refuse(QWidget* page, QWidget* control, const QString& text)
{
    if (page != nullptr)
        ui->PageControl1->setCurrentWidget(page);
    if (control == nullptr)
        return;
    // A disabled control, or one that takes no focus, still gets its balloon below.
    if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
    if (!text.isEmpty()) {
        m_refusalControl = control;
        m_refusalText = text;
        ShowBallon(control, FormText("ids_Warning", "Warning"), text + QStringLiteral("\r\n\r\n"));
    }
}

namespace {

// Two lines in a plain-text label, which would show a carriage return as a character of its own.
QString InformationCounterText(int length)
{
    return Txt("IDS_108", "Content") + QStringLiteral(":\n") +
           QStringLiteral("[%1 / %2]").arg(length).arg(kInformationLimit);
}

} // namespace

// Measures the text for a full box, "[16384 / 16384]", so the width suits the counter for lengths
// up to the limit and need not follow the typing. Without an information box or a label beside it
// the result is 0.
int TfrmNewModPasswd::InformationCounterWidth() const
{
    if (edtInformationText == nullptr || edtInformationText->parentWidget() == nullptr)
        return 0;
    const auto* label = edtInformationText->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (label == nullptr)
        return 0;
    const QMargins margins = label->contentsMargins();
    // QLabel's margin() applies to both sides and is therefore doubled, while the contents margins
    // are given separately for left and right.
    return label->fontMetrics().size(0, InformationCounterText(kInformationLimit)).width() + margins.left() +
           margins.right() + 2 * label->margin();
}

// Refreshes the counter and also returns the length, which CloseQueryOK() compares with the limit.
// Without an information box it returns 0, which passes that check.
int TfrmNewModPasswd::UpdateInformationCounter()
{
    if (edtInformationText == nullptr)
        return 0;
    // Counts UTF-16 code units, so a character outside the basic plane, such as most emoji, counts
    // as two.
    const int length = int(edtInformationText->toPlainText().size());
    const QString caption = InformationCounterText(length);
    if (QWidget* panel = edtInformationText->parentWidget())
        for (QLabel* label : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            label->setText(caption);
            QPalette palette = label->palette();
            // A length of 16384 is still shown normally and 16385 turns red. The normal colour is
            // taken from the application's palette, because the label's own may still be red from
            // the last call.
            palette.setColor(QPalette::WindowText, length > kInformationLimit
                                                       ? QColor(Qt::red)
                                                       : QApplication::palette(label).color(QPalette::WindowText));
            label->setPalette(palette);
        }
    return length;
}

// Compares the copy with the other readable entries of the database, so it gives the right answer
// only after done() has written the controls into FTempItem. If the URL or the login is empty, or
// there is no database, the entry counts as unique.
bool TfrmNewModPasswd::IsLoginUnique() const
{
    if (FTempItem == nullptr)
        return true;
    const QString url = FTempItem->GetURL();
    const QString user = FTempItem->GetLogin();
    if (url.isEmpty() || user.isEmpty())
        return true;
    const TPassFile* database = FCurrentFrame->WorkingFile();
    if (database == nullptr)
        return true;
    // Depth first, in collection order; the recycle bin is not part of the entry tree.
    std::vector<const TInfo2Items*> pending{&database->Passwords()};
    while (!pending.empty()) {
        const TInfo2Items* items = pending.back();
        pending.pop_back();
        // Going backwards leaves the first group on top of the stack: of groups A and B, B is
        // pushed first and A is popped next.
        for (qsizetype i = items->Count() - 1; i >= 0; --i) {
            const TInfo2Item* item = (*items)[i];
            if (item->IsGroup) {
                pending.push_back(&item->SubItems());
                continue;
            }
            // The copy and the entry it was made from would match themselves. Entries that cannot
            // be read are passed over before their URL and login are fetched.
            if (item == FTempItem || item == FItem || !item->CanRead(true))
                continue;
            if (SameIgnoringAsciiCase(item->GetURL(), url) && SameIgnoringAsciiCase(item->GetLogin(), user))
                return false;
        }
    }
    return true;
}

// QDialog's accept() and reject() both end here, so OK and Cancel share this path. Returning
// without calling QDialog::done() keeps the dialog open.
void TfrmNewModPasswd::done(int result)
{
    // An automatic lock closes at once, also while a close query waits for the server.
    if (FReadOnly || ClosingModalDialogs() || FTempItem == nullptr) {
        QDialog::done(ClosingModalDialogs() ? QDialog::Rejected : result);
        return;
    }
    // A second close can arrive while a question is open or the server is being asked; it is
    // dropped. The lock test has to stand before this one, or a lock could not close the dialog
    // during a query.
    if (m_inCloseQuery)
        return;
    m_inCloseQuery = true;
    // Clears the flag on every return below, and also when an exception leaves the method;
    // otherwise later attempts to close would be ignored.
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{m_inCloseQuery};

    // On Cancel a failed write does not hold the user back: author and time are left unstamped,
    // and the question about discarding changes still follows.
    bool written = true;
    try {
        SaveEntry(*FTempItem);
    } catch (const Exception& error) {
        // A value cannot be written now (its second password is locked): the input stays.
        written = false;
        if (result == QDialog::Accepted) {
            Refuse(nullptr, ui->btnOK, error.Message());
            return;
        }
    }
    if (written) {
        const TPassFile* database = FCurrentFrame->WorkingFile();
        const QString serverUser = database != nullptr ? database->ServerUser : QString();
        // Without a database or a server user, the name of the Windows user is taken.
        FTempItem->Author = serverUser.isEmpty() ? GetWindowsUserName() : serverUser;
        // The copy's own time; its folders are stamped when the copy is assigned on OK.
        FTempItem->AssignCDate(EntryDialogNow());
    }

    if (result == QDialog::Accepted) {
        if (!CloseQueryOK())
            return;
        // An automatic lock that started while the server was asked: nothing is kept.
        QDialog::done(ClosingModalDialogs() ? QDialog::Rejected : QDialog::Accepted);
        return;
    }
    // A new entry has no stored values yet: what the user typed is measured against how it opened.
    const TInfo2Item* before = FIsNewEntry ? m_openedAs : FItem;
    // Without a database or something to compare with, the dialog closes unasked. Answering no
    // returns to the open dialog.
    if (FCurrentFrame->WorkingFile() != nullptr && before != nullptr && CountDifferences(*FTempItem, *before) > 0 &&
        !MessageBoxes().AskWarningQuestion(
            QString(), Txt("IDS_102", "The entry has been modified. Are you sure you want to discard the changes?")))
        return;
    QDialog::done(result);
}

// Returns false to keep the dialog open. The local checks come first and the server call last, so
// nothing is sent for an entry that fails a check. On the way it may change the copy's expiry
// date, MarkAsSafe and time. For a database that is not on a server it stores nothing itself.
bool TfrmNewModPasswd::CloseQueryOK()
{
    TOkGuard okGuard(ui->btnOK);
    TInfo2Item& copy = *FTempItem;
    const QString noDescription = Txt("IDS_0", "Please enter description for the entry.");

    if (copy.IsTemplate) {
        if (ui->edtName->text().trimmed().isEmpty()) {
            Refuse(ui->tsTemplate, ui->edtName, noDescription);
            return false;
        }
    } else {
        // A missing description box is refused as well; Refuse() then only brings the General page
        // forward.
        if (edtDescription == nullptr || edtDescription->text().trimmed().isEmpty()) {
            Refuse(ui->tsGeneral, edtDescription, noDescription);
            return false;
        }
        if (copy.InfoClass() == icInformation && UpdateInformationCounter() > kInformationLimit) {
            Refuse(ui->tsGeneral, edtInformationText,
                   QStringLiteral("The field length exceeds the maximum allowed length."));
            return false;
        }
        // Links, entries marked as safe and other classes skip the policy. Of the rest, only a
        // password that is not empty and differs from the stored one is measured, so an old
        // password does not block an unrelated edit.
        if (copy.InfoClass() == icPassword && !copy.MarkAsSafe && !copy.IsLink && edtPassword != nullptr &&
            FItem != nullptr) {
            const QString password = edtPassword->text();
            // The policy of the entry's own database, whichever database is in front.
            const TPassFile* database = FCurrentFrame->WorkingFile();
            if (!password.isEmpty() && password != FItem->GetPass() && database != nullptr) {
                bool exempt = false;
                if (!CheckPasswordPolicy(*database, password, false, exempt, false)) {
                    // The empty text gives the box the focus without a balloon.
                    Refuse(ui->tsGeneral, edtPassword, QString());
                    return false;
                }
                // A changed password on an existing entry gets a new expiry date from the option
                // and today's date, in place of the date already in the copy. A new entry keeps
                // the date it has.
                if (!FIsNewEntry)
                    copy.EDate = GetDefaultExpiryDate(ProgramOptions.ExpiryMode, EntryDialogToday());
                copy.MarkAsSafe = exempt;
            }
        }
    }

    // The warning texts count only while the page is shown and the warning is switched on. Level 4
    // needs a verification text besides the message.
    if (TabShown(ui->tsConditional) && ui->chkShowWarning->isChecked()) {
        const QString noText = Txt("IDS_111", "Please enter a text.");
        if (ui->memWarningMessage->toPlainText().trimmed().isEmpty()) {
            Refuse(ui->tsConditional, ui->memWarningMessage, noText);
            return false;
        }
        if (ui->rbWarningLevel4->isChecked() && ui->edtWarningVerification->text().trimmed().isEmpty()) {
            Refuse(ui->tsConditional, ui->edtWarningVerification, noText);
            return false;
        }
    }

    const TCurFile& file = FCurrentFrame->CurFile();
    const bool server = file.Location == flDIZServer;
    if (FIsNewEntry) {
        // Asked for new entries only, and only if there is a URL box; a link is left out.
        // Answering no puts the focus on the URL.
        if (edtURL != nullptr && !copy.IsLink && !IsLoginUnique() &&
            !MessageBoxes().AskWarningQuestion(QString(),
                                               Txt("IDS_82", "Another entry with the same URL and user name already "
                                                             "exists. Do you want to save this entry anyway?"))) {
            Refuse(nullptr, edtURL, QString());
            return false;
        }
        if (server) {
            bool created = false;
            try {
                // Stamped again, because time may have passed in the questions since done() set
                // it.
                copy.AssignCDate(EntryDialogNow());
                ServerItems().EnsureConnected(file);
                // The new entry goes under the owner of FItem's collection, or under a null parent
                // when there is no such collection.
                TInfo2Items* collection = FItem != nullptr ? FItem->Collection() : nullptr;
                created = ServerItems().CreateItem(file, collection ? collection->Owner() : nullptr, copy);
            } catch (...) {
                if (ClosingModalDialogs())
                    return true;
                MessageBoxes().ShowMessage(mtWarning, QString(),
                                           Txt("IDS_107", "Could not create the entry on the server. Please "
                                                          "refresh the view or reconnect to the server."));
                return false;
            }
            // True does not mean success here: done() tests for the lock again and closes with
            // Rejected.
            if (ClosingModalDialogs())
                return true;
            // The call went through but the server declined, so its own response is shown instead
            // of the general text.
            if (!created) {
                MessageBoxes().ShowMessage(mtWarning, QString(), ServerItems().LastServerResponse());
                return false;
            }
        }
    } else if (FItem != nullptr && (FModified || CountDifferences(copy, *FItem) > 0)) {
        copy.AssignCDate(EntryDialogNow());
        if (server) {
            bool updated = false;
            try {
                ServerItems().EnsureConnected(file);
                updated = ServerItems().UpdateItem(file, copy);
            } catch (const EAbort&) {
                // Its own prompt has spoken; the dialog stays open.
                return ClosingModalDialogs();
            } catch (const Exception& error) {
                if (ClosingModalDialogs())
                    return true;
                MessageBoxes().ShowMessage(mtError, QString(), error.Message());
                return false;
            }
            if (ClosingModalDialogs())
                return true;
            if (!updated) {
                MessageBoxes().ShowMessage(mtWarning, QString(), ServerItems().LastServerResponse());
                return false;
            }
        }
    }
    return true;
}

} // namespace sv
