/*
 * Walks the user through four cards that prove knowledge of the current credentials, collect new
 * ones, set the key derivation and add a description and hint, and ends with a newly derived key
 * in Change. Next runs the check of the card on show and moves on when it succeeds; the last card
 * accepts the dialog instead. FCurFile holds the record being replaced, while FNewFile starts as
 * its copy and gathers the new settings. Password derivations go to a worker through RunBusy,
 * which locks the dialog through m_busy until they end. InitChangeProtection has to run before the
 * dialog is shown, because the checks read the records and the database it sets.
 */
#include "databases/wizard/ChangePass.h"

#include "ui_ChangePass.h"
#include "ui_KeyDerivationRows.h"

#include "databases/wizard/KeyDerivationRows.h"
#include "databases/wizard/NewFile.h"
#include "databases/wizard/PwnedCheck.h"
#include "databases/wizard/WizardTexts.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/WipingString.h"
#include "core/crypto/Wipe.h"
#include "core/model/PassFile.h"
#include "databases/SignInControls.h"
#include "databases/UnlockKeys.h"
#include "databases/prompts/PromptParts.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/keyfiles/KeyFile.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/QualityBar.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/FormatText.h"
#include "services/work/BackgroundWork.h"
#include "ui/widgets/EyeButtons.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>

namespace sv {
namespace {

// These values are the page indexes of CardPanel and also index kCardHeader, kCardText and the
// focus list in SetCard, so a card added or moved here must be added or moved in all of them.
enum { kCurrentCard, kNewCard, kChangeSecurityCard, kChangeDescriptionCard };

const QString kChangeCaption = QStringLiteral("Change Database Protection");
const QString kCardHeader[] = {QStringLiteral("Current Protection"), QStringLiteral("New Protection Method"),
                               QStringLiteral("Security Settings"), QStringLiteral("Description and Hint")};
const QString kCardText[] = {
    QStringLiteral("Enter the current master password and/or key file to unlock the database."),
    QStringLiteral("Choose how the database should be protected and set new credentials."),
    QStringLiteral("Configure the key derivation function and other security options."),
    QStringLiteral("Enter an optional description for the database and a hint for the master password."),
};
const QString kInvalExtKey = QStringLiteral("The new key file is invalid.");
const QString kInvalLAK = QStringLiteral("Incorrect master password and/or key file.");
const QString kLAKRetype = QStringLiteral("The entered new passwords do not match.");
const QString kPassWarning = QStringLiteral(
    "If you forget your primary password, you will no longer be able to access the passwords in this database. "
    "Are you sure you will remember this primary password and want to use it?");
const QString kErrorSaving = QStringLiteral("Error saving the database.");
const QString kUnlockAgain =
    QStringLiteral("This database is unlocked by its identity provider or passkey. Click Next to sign in again.");
// Used both for the fixed height of the strength label and for the image painted into it, so the
// two stay the same size.
constexpr int kStrengthBarHeight = 8;

// The show/hide button's eye follows its state: masked while it is down.
void UpdateEye(QAbstractButton* button)
{
    UpdateEyeToolButton(button, dmStorage().Images().svgSmall);
}

void WarnUser(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

// True for the types whose key comes from UnlockKey rather than from a password or key file typed
// on the first card. InitChangeProtection shows the sign-in note for them and
// CheckCurrentProtection picks its branch by this.
bool UnlocksItself(TAuthenticationType type)
{
    return type == atAzure || type == atOidc || type == atWebAuthn;
}

class TChangeProtectionDialog : public IChangeProtectionDialog
{
public:
    // The caller's change is written after acceptance alone, so a cancelled dialog leaves it as it
    // was.
    bool Execute(QWidget* owner, TPassFile& database, const TCurFile& curFile, TProtectionChange& change) override
    {
        // Declared before the dialog so that it is destroyed after it: the modal state lasts for
        // the dialog's whole life.
        const TModalStateGuard modal;
        TfrmChangePass dialog(owner);
        dialog.InitChangeProtection(database, curFile);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        change = dialog.Change;
        return true;
    }
};

} // namespace

TfrmChangePass::TfrmChangePass(QWidget* owner) : TfrmDialogTemplate(owner), ui(std::make_unique<Ui::TfrmChangePass>())
{
    auto* body = new QWidget(ClientArea());
    ui->setupUi(body);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    setWindowTitle(kChangeCaption);
    QFont bold = ui->lblHeader->font();
    bold.setBold(true);
    ui->lblHeader->setFont(bold);
    // No delete is needed: adding the widget to the layout gives it a Qt parent, which destroys
    // it. The stretch after it keeps the rows at the top of the card.
    Security = new TKeyDerivationRows;
    ui->vlSecurity->addWidget(Security);
    ui->vlSecurity->addStretch(1);
    ui->Image1->setFixedHeight(kStrengthBarHeight);

    KeyDerivation = [](const TCurFile& file, const QString& password, const std::optional<TKey256>& keyFile) {
        return file.KeyFromPassword(password, keyFile);
    };
    // Called directly on the dialog's thread, not on the worker as KeyDerivation is, since it
    // takes the dialog as its owner. FillServerRecord works on FCurFile before the key is
    // requested.
    UnlockKey = [this](TAuthenticationType type) {
        FillServerRecord(FCurFile);
        return GetIdentityDatabaseKey(type, this);
    };

    connect(Security->Form().btnBenchmark, &QPushButton::clicked, this, [this] { btnBenchmarkClick(); });
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cbAuthenticationType, &QComboBox::currentIndexChanged, this, [this] { cbAuthenticationTypeChange(); });
    connect(ui->edbNewPassword, &QLineEdit::textChanged, this, [this] { UpdateQualityDisplay(); });
    ConnectPwnedCheck(ui->btnCheckPwned, ui->edbNewPassword);
    m_keyboard = new TVirtualKeyboardLink(this, ui->lblVKbd, ui->edtOldPassword);
    connect(ui->sbOldPassword, &QToolButton::clicked, this, [this] {
        ui->edtOldPassword->setEchoMode(ui->sbOldPassword->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
        UpdateEye(ui->sbOldPassword);
    });
    // One button governs both new password fields, so they are masked or readable together.
    connect(ui->sbNewPassword, &QToolButton::clicked, this, [this] {
        const auto mode = ui->sbNewPassword->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
        ui->edbNewPassword->setEchoMode(mode);
        ui->edbRetypeNew->setEchoMode(mode);
        UpdateEye(ui->sbNewPassword);
    });
    UpdateEye(ui->sbOldPassword);
    UpdateEye(ui->sbNewPassword);
    connect(ui->btnEasyPassword, &QToolButton::clicked, this, [this] {
        TWipingString password;
        if (!ExecutePrimaryPasswordGenerator(this, password))
            return;
        // Filling both fields makes the retype comparison in CheckNewProtection pass without
        // typing, and the first setText also refreshes the strength display through textChanged.
        ui->edbNewPassword->setText(password.Text());
        ui->edbRetypeNew->setText(password.Text());
    });
    connect(ui->sbOldKeyFile, &QToolButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Key files (*.svk);;All files (*)"));
        if (!name.isEmpty())
            ui->cbExtKeyFileOld->setCurrentText(name);
    });
    connect(ui->btnExtKeyFile, &QToolButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Key files (*.svk);;All files (*)"));
        // A cancelled file dialog returns an empty name, which must not replace what is already
        // entered. The chosen path is put in its portable form, which ReadNamedKeyFile resolves
        // again before opening the file.
        if (!name.isEmpty())
            ui->cbExtKeyFile->setCurrentText(MakePortablePath(name));
    });
    connect(ui->btnExtKeyGenerate, &QToolButton::clicked, this, [this] {
        const QFileInfo local(FCurFile.LocalFileName);
        // Proposes a key file beside the database under the same name. With /data/work.old.db the
        // proposal is /data/work.old.svk, because completeBaseName drops the last suffix alone.
        // The generator may change name, and the field takes the resulting value.
        QString name = local.absolutePath() + u'/' + local.completeBaseName() + QStringLiteral(".svk");
        if (ExecuteKeyFileGenerator(this, name))
            ui->cbExtKeyFile->setCurrentText(MakePortablePath(name));
    });
    // Called by hand because currentIndexChanged fires on a change alone; without it the panels
    // could disagree with the initial selection until the user picks another type.
    cbAuthenticationTypeChange();
}

// Runs while the ui members still exist, as ui is released after this body. It is defined here
// because the unique_ptr needs the complete Ui::TfrmChangePass to delete it.
TfrmChangePass::~TfrmChangePass()
{
    ui->edtOldPassword->clear();
    ui->edbNewPassword->clear();
    ui->edbRetypeNew->clear();
    if (m_newKeyFileKey)
        WipeKey(*m_newKeyFileKey);
}

// Keeps a pointer to database, so the database must outlive the dialog, but copies curFile twice:
// once as the reference to check against and once as the draft of the new record.
void TfrmChangePass::InitChangeProtection(TPassFile& database, const TCurFile& curFile)
{
    FWorkingFile = &database;
    FCurFile = curFile;
    FNewFile = curFile;
    const TAuthenticationType type = curFile.AuthType;
    ui->lblOldPassword->setVisible(UsesPassword(type));
    ui->edtOldPassword->setVisible(UsesPassword(type));
    ui->sbOldPassword->setVisible(UsesPassword(type));
    ui->lblOldKeyFile->setVisible(UsesKeyFile(type));
    ui->cbExtKeyFileOld->setVisible(UsesKeyFile(type));
    ui->sbOldKeyFile->setVisible(UsesKeyFile(type));
    ui->lblUnlockNote->setText(UnlocksItself(type) ? kUnlockAgain : QString());
    ui->lblUnlockNote->setVisible(UnlocksItself(type));
    ui->memComments->setPlainText(database.Comments);
    ui->memHint->setPlainText(database.Hint);
    Security->Load(curFile);
    ui->cbAuthenticationType->setCurrentIndex(atPasswordOnly);
    // A database of type atIntegrated starts at the second card, as it has no password or key file
    // to ask for.
    SetCard(type == atIntegrated ? kNewCard : kCurrentCard);
}

int TfrmChangePass::Card() const
{
    return ui->CardPanel->currentIndex();
}

// Takes a valid card index without checking it; the texts and the focus list are indexed with it
// directly.
void TfrmChangePass::SetCard(int card)
{
    ui->CardPanel->setCurrentIndex(card);
    ui->lblHeader->setText(kCardHeader[card]);
    ui->lblInstruction->setText(kCardText[card]);
    UpdateActions();
    QWidget* focus[] = {ui->edtOldPassword, ui->edbNewPassword, Security->Form().cbKDFType, ui->memComments};
    // Focus is moved once the dialog is on screen; the call from InitChangeProtection comes before
    // that and leaves the focus alone.
    if (isVisible())
        focus[card]->setFocus();
}

// Derives the button states from m_busy, the card and the new password, so it must be called after
// any of these changes. SetCard, RunBusy and UpdateQualityDisplay do so.
void TfrmChangePass::UpdateActions()
{
    ui->btnBack->setEnabled(!m_busy && Card() != kCurrentCard);
    ui->btnNext->setEnabled(!m_busy);
    ui->btnCancel->setEnabled(!m_busy);
    ui->btnNext->setText(Card() == kChangeDescriptionCard ? kFinish : kNext);
    ui->btnCheckPwned->setEnabled(!ui->edbNewPassword->text().isEmpty());
}

void TfrmChangePass::cbAuthenticationTypeChange()
{
    // The combo box index is used as the TAuthenticationType value itself, here and in the checks,
    // so the order of its items must match the enumeration.
    const int type = ui->cbAuthenticationType->currentIndex();
    ui->pnlMasterPassword->setVisible(UsesPassword(type));
    ui->pnlKeyFile->setVisible(UsesKeyFile(type));
}

void TfrmChangePass::UpdateQualityDisplay()
{
    UpdateActions();
    int score = 0;
    QString text;
    try {
        text = EstimatePasswordString(ui->edbNewPassword->text(), score);
    } catch (const std::exception&) {
        // When the estimate throws, the previous text and bar stay in place.
        return;
    }
    ui->lblSecsToCrack->setText(text);
    // The bar is as wide as the retype field. The minimum of 1 matters because an image of width 0
    // is null and cannot be painted on.
    const int width = std::max(1, ui->edbRetypeNew->width());
    QImage bar(width, kStrengthBarHeight, QImage::Format_RGB32);
    QPainter painter(&bar);
    PaintQualityBar(painter, score);
    // Painting has to end before the image is converted to a pixmap.
    painter.end();
    ui->Image1->setPixmap(QPixmap::fromImage(bar));
}

// Locks the cards and buttons while work runs. The scope guard undoes this on a normal return and
// on an exception alike, so a failure cannot leave the dialog stuck or the wait cursor on. Calls
// must not be nested: the inner one would clear m_busy while the outer is still working.
void TfrmChangePass::RunBusy(const std::function<void()>& work)
{
    m_busy = true;
    UpdateActions();
    ui->CardPanel->setEnabled(false);
    ui->lblBusy->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto idleAgain = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        ui->lblBusy->hide();
        ui->CardPanel->setEnabled(true);
        m_busy = false;
        UpdateActions();
    });
    work();
}

// Resolves the entered name, trimmed of surrounding blanks, to a full path. An empty or missing
// path is reported to the user here and gives nullopt, so callers just stop without a message of
// their own.
std::optional<TKey256> TfrmChangePass::ReadNamedKeyFile(const QString& stored, bool current)
{
    const QString path = ResolveProgramPath(stored.trimmed());
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        if (current)
            WarnUser(kInvalExtKey);
        else
            WarnUser(FormatText(kErrorOpeningFile, {path}) + u'\n' +
                     FormatText(kErrorLine, {SysErrorMessage(ERROR_FILE_NOT_FOUND)}));
        return std::nullopt;
    }
    return ReadKeyFile(path);
}

// Obtains a key from the entered credentials or a new sign-in and compares it with the key the
// database is open with. Nothing in the records is replaced by it; the result decides whether the
// wizard may advance.
bool TfrmChangePass::CheckCurrentProtection()
{
    TKey256 key{};
    // Wipes the local key on every way out, including the early returns and exceptions.
    const auto wipe = qScopeGuard([&key] { WipeKey(key); });
    if (UnlocksItself(FCurFile.AuthType)) {
        try {
            key = UnlockKey(FCurFile.AuthType);
        } catch (const std::exception& error) {
            WarnUser(ExceptionText(error));
            return false;
        }
    } else {
        std::optional<TKey256> keyFile;
        if (UsesKeyFile(FCurFile.AuthType)) {
            keyFile = ReadNamedKeyFile(ui->cbExtKeyFileOld->currentText(), true);
            if (!keyFile) {
                ui->cbExtKeyFileOld->setCurrentText(QString());
                return false;
            }
        }
        // The record and password are copied before the worker starts, so it reads neither widgets
        // nor members for them.
        const TCurFile file = FCurFile;
        const QString password = UsesPassword(FCurFile.AuthType) ? ui->edtOldPassword->text() : QString();
        std::exception_ptr failure;
        RunBusy([&] {
            RunInBackground(
                [&] {
                    try {
                        key = KeyDerivation(file, password, keyFile);
                    } catch (...) {
                        // The exception is caught on the worker and carried back in failure, to be
                        // handled on the dialog's thread. The captured locals require
                        // RunInBackground to return after the work has ended.
                        failure = std::current_exception();
                    }
                },
                false);
        });
        // The key file's key is wiped before the outcome is looked at, so the failure path below
        // is covered too.
        if (keyFile)
            WipeKey(*keyFile);
        if (failure) {
            ui->edtOldPassword->clear();
            WarnUser(kInvalLAK);
            return false;
        }
    }
    // Both branches meet here: a derivation or sign-in that succeeds still has to yield the same
    // key as FCurFile. A wrong password normally ends here, with a valid but different key.
    if (!SameKey(key, FCurFile.Key)) {
        ui->edtOldPassword->clear();
        WarnUser(kInvalLAK);
        return false;
    }
    return true;
}

// Checks the new credentials in order: password present, allowed by policy, retyped equally, then
// key file readable. The key file's key is kept in m_newKeyFileKey for Finish, which does not read
// the file again.
bool TfrmChangePass::CheckNewProtection()
{
    const int type = ui->cbAuthenticationType->currentIndex();
    if (UsesPassword(type)) {
        if (ui->edbNewPassword->text().isEmpty()) {
            ui->edbNewPassword->clear();
            WarnUser(kNoPassword);
            return false;
        }
        try {
            const TDatabasePasswordHistory history(*FWorkingFile);
            // The history is passed by address and lives until the end of this block. A refusal
            // arrives as EAbort, after which the dialog stays on this card with the password field
            // focused.
            ProgramPolicy().CheckFeature(kFeatureSetMasterPassword, {ui->edbNewPassword->text(), &history});
        } catch (const EAbort&) {
            ui->edbNewPassword->setFocus();
            return false;
        }
        if (ui->edbRetypeNew->text() != ui->edbNewPassword->text()) {
            ui->edbRetypeNew->clear();
            WarnUser(kLAKRetype);
            return false;
        }
    }
    // The user may go back and pass this card again, so the key from an earlier pass is wiped and
    // dropped first. Otherwise a switch to password only would still carry the old key file into
    // Finish.
    if (m_newKeyFileKey)
        WipeKey(*m_newKeyFileKey);
    m_newKeyFileKey.reset();
    if (UsesKeyFile(type)) {
        m_newKeyFileKey = ReadNamedKeyFile(ui->cbExtKeyFile->currentText(), false);
        if (!m_newKeyFileKey)
            return false;
    }
    // A password typed before switching to the key file alone is hidden but still in its fields,
    // so it is removed.
    if (type == atExtKeyOnly) {
        ui->edbNewPassword->clear();
        ui->edbRetypeNew->clear();
    }
    return true;
}

// Writes the rows' settings into FNewFile and reports unacceptable ones by message. The benchmark
// calls it as well, so FNewFile may change before Next is pressed on this card.
bool TfrmChangePass::StoreSecuritySettings()
{
    try {
        Security->Store(FNewFile);
    } catch (const std::exception& error) {
        WarnUser(ExceptionText(error));
        return false;
    }
    FNewFile.KDFSalt = FCurFile.KDFSalt;
    return true;
}

// Validates the texts, asks for confirmation, derives the new key and fills Change. FNewFile and
// Change are assigned after a successful derivation, so a refusal or failure leaves them as they
// were and the user can press Next again.
bool TfrmChangePass::Finish()
{
    const int type = ui->cbAuthenticationType->currentIndex();
    const QString password = type == atExtKeyOnly ? QString() : ui->edbNewPassword->text();
    // The test is needed because every string contains the empty string; without it a database
    // protected by key file alone would be refused. The search ignores case: the password Rose7 is
    // found in the description "my rose7 list".
    if (!password.isEmpty()) {
        if (ui->memComments->toPlainText().contains(password, Qt::CaseInsensitive)) {
            MessageBoxes().ShowMessage(mtError, QString(), kPassInComment);
            return false;
        }
        if (ui->memHint->toPlainText().contains(password, Qt::CaseInsensitive)) {
            MessageBoxes().ShowMessage(mtError, QString(), kPassInHint);
            return false;
        }
    }
    if (UsesPassword(type) && !MessageBoxes().AskWarningQuestion(QString(), kPassWarning))
        return false;

    // Works on a local copy that the worker can fill. Its type and cleared fields are set before
    // the derivation because KeyDerivation receives this record.
    TCurFile file = FNewFile;
    file.AuthType = static_cast<TAuthenticationType>(type);
    // A database that leaves its identity provider or passkey keeps none of their traces.
    file.RpId.clear();
    file.CredId.clear();
    file.Transports = 0;
    file.KDFSecret.clear();
    const std::optional<TKey256> keyFile = m_newKeyFileKey;
    std::exception_ptr failure;
    RunBusy([&] {
        RunInBackground(
            [&] {
                try {
                    file.Key = KeyDerivation(file, password, keyFile);
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            false);
    });
    if (failure) {
        try {
            // Rethrown on the dialog's thread to get at the exception's text for the message.
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            MessageBoxes().ShowMessage(mtError, QString(), kErrorSaving + u'\n' + ExceptionText(error));
        }
        return false;
    }
    FNewFile = file;
    Change.NewFile = file;
    Change.Comments = ui->memComments->toPlainText();
    Change.Hint = ui->memHint->toPlainText();
    Change.NewPassword = TWipingString(password);
    Change.HistoryLimit = FWorkingFile ? FWorkingFile->MaxHistory : 0;
    return true;
}

// Runs the step that belongs to the current card and returns 1 to advance or 0 to stay. Finish
// counts as a step too; btnNextClick turns its 1 into acceptance, as there is no card after it.
int TfrmChangePass::GoForward()
{
    switch (Card()) {
    case kCurrentCard:
        return CheckCurrentProtection() ? 1 : 0;
    case kNewCard:
        return CheckNewProtection() ? 1 : 0;
    case kChangeSecurityCard:
        return StoreSecuritySettings() ? 1 : 0;
    default:
        return Finish() ? 1 : 0;
    }
}

// Gives 0 on the first card, so btnBackClick then selects that card again instead of index -1.
int TfrmChangePass::GoBack()
{
    return Card() > kCurrentCard ? 1 : 0;
}

void TfrmChangePass::btnNextClick()
{
    // The buttons are disabled while busy, but this method is public and can be called directly,
    // hence its own test.
    if (m_busy)
        return;
    const int step = GoForward();
    if (step == 0)
        return;
    if (Card() == kChangeDescriptionCard)
        accept();
    else
        SetCard(Card() + step);
}

void TfrmChangePass::btnBackClick()
{
    if (!m_busy)
        SetCard(Card() - GoBack());
}

// Times one derivation with the settings now in the rows and shows the advice for the result.
void TfrmChangePass::btnBenchmarkClick()
{
    if (m_busy || !StoreSecuritySettings())
        return;
    const TCurFile file = FNewFile;
    // A generated text stands in for the password and no key file is used, so the user's
    // credentials play no part in the timing.
    const QString password = NewFingerprint();
    qint64 elapsed = 0;
    RunBusy([&] {
        RunInBackground(
            [&] {
                QElapsedTimer timer;
                // Started inside the worker, so the time taken to hand over the work is not
                // measured.
                timer.start();
                TKey256 key = KeyDerivation(file, password, std::nullopt);
                elapsed = timer.elapsed();
                WipeKey(key);
            },
            false);
    });
    // The title holds a printf-style placeholder that is replaced as text: 1234 ms gives 1.234.
    const QString title =
        QString(kBenchmarkTitle).replace(QStringLiteral("%.3f"), QString::number(elapsed / 1000.0, 'f', 3));
    MessageBoxes().ShowMessage(mtInformation, title, BenchmarkAdvice(elapsed));
}

// The installed object holds no state and builds a new dialog on each Execute, so no input carries
// over from one run to the next.
void InstallChangeProtectionDialog()
{
    SetChangeProtectionDialog(std::make_unique<TChangeProtectionDialog>());
}

} // namespace sv
