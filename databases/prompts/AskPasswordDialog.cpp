/*
 * Asks the user to prove the right to an open database by producing its key again and comparing it
 * with the key in the TCurFile. ConfirmMasterPassword chooses by AuthType between passing at once,
 * the passkey and the dialog. In the dialog, btnOKClick gets a key from TypedKey, which reads the
 * key file and leaves the derivation to DeriveInWorker. An empty result means that there is no key
 * to compare, which is kept apart from a key that differs.
 */
#include "databases/prompts/AskPasswordDialog.h"

#include "core/common/Exceptions.h"
#include "core/common/WipingString.h"
#include "databases/KeyFileList.h"
#include "databases/UnlockKeys.h"
#include "databases/prompts/PromptParts.h"
#include "databases/prompts/PromptTexts.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/Passkeys.h"
#include "services/options/ProgramOptions.h"

#include "ui_AskPasswordDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>

#include <exception>

namespace sv {
namespace {

// The key derivation may take seconds: it runs in a worker while the dialog keeps painting. Raises what
// the derivation raised.
TKey256 DeriveInWorker(const TCurFile& file, const TWipingString& password, const std::optional<TKey256>& keyFileKey)
{
    // The worker writes both variables by reference; they need no lock because they are read only
    // after wait().
    TKey256 key;
    std::exception_ptr error;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            key = file.KeyFromPassword(password.Text(), keyFileKey);
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over and raised again in the caller.
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued on purpose: a worker that finishes before exec() starts leaves its quit waiting in
    // the event queue. A direct call would come too early and the loop would never end.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto idle = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    worker->start();
    // Clicks and keys are held back during the derivation, while painting and timers go on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal comes slightly before the thread has really ended, and destroying a
    // running QThread is fatal.
    worker->wait();
    if (error)
        std::rethrow_exception(error);
    return key;
}

// No typed password gives a passkey database's key: its passkey is asked again.
bool ConfirmPasskey(const TCurFile& file)
{
    FillServerRecord(file);
    try {
        const TKey256 key = GetPasskeyDatabaseKey(QApplication::activeWindow());
        if (SameKey(key, file.Key))
            return true;
        MessageBoxes().ShowMessage(mtWarning, QString(), kPasskeyDoesNotMatch);
    } catch (const EPasskeyError&) {
        // Cancelled or refused in the system's own dialog, which said so.
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), error.Message());
    }
    return false;
}

} // namespace

TfrmAskPassword::TfrmAskPassword(const TCurFile& file, int mode, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAskPassword>()), FFile(file), m_mode(mode)
{
    ui->setupUi(this);
    PreparePromptWindow(*this);
    setProperty("tag", mode);
    ShowAsPromptHeading(ui->lblHeading);
    ShowPromptPicture(ui->imgWarning, kWarningPicture);
    AddPasswordEye(ui->edbPassword);
    m_keyboard = new TVirtualKeyboardLink(this, ui->lblVKbd, ui->edbPassword);

    // Type 2 shows the box too, but never reaches this dialog.
    const bool keyFile = file.AuthType == atPasswordAndExtKey || file.AuthType == atExtKeyOnly;
    ui->lblExtKeyFile->setVisible(keyFile);
    ui->cbExtKeyFile->setVisible(keyFile);
    ui->btnExtKeyFile->setVisible(keyFile);
    if (keyFile) {
        FillKeyFileList(ui->cbExtKeyFile, CleanRecentKeyFiles(ProgramOptions.MRUKeyFiles));
        // The first recent key file is preset; with none, the box starts empty.
        ui->cbExtKeyFile->setEditText(ui->cbExtKeyFile->count() > 0 ? ui->cbExtKeyFile->itemText(0) : QString());
    }

    connect(ui->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnExtKeyFile, &QToolButton::clicked, this, [this] { btnExtKeyFileClick(); });
    ui->edbPassword->setFocus();
    adjustSize();
}

TfrmAskPassword::~TfrmAskPassword() = default;

void TfrmAskPassword::btnExtKeyFileClick()
{
    BrowseKeyFile(this, ui->cbExtKeyFile, {});
}

std::optional<TKey256> TfrmAskPassword::TypedKey()
{
    std::optional<TKey256> keyFileKey;
    // isHidden() reflects the constructor's explicit choice, whereas isVisible() would also depend
    // on the dialog being on screen.
    if (!ui->cbExtKeyFile->isHidden()) {
        const QString path = ResolveProgramPath(ui->cbExtKeyFile->currentText().trimmed());
        // A box that names no existing file adds no key file; the keys then differ.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            keyFileKey = dmStorage().LoadExternalKeyFromFile(path);
            // Going on without the key file would derive a different key and blame the password.
            if (!keyFileKey)
                return std::nullopt;
        }
    }
    const TWipingString password(ui->edbPassword->text());
    try {
        return DeriveInWorker(FFile, password, keyFileKey);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), ExceptionText(error));
        return std::nullopt;
    }
}

void TfrmAskPassword::btnOKClick()
{
    // TypedKey runs nested event loops, in which the dialog may be destroyed; the members must not
    // be touched until this pointer has been checked.
    const QPointer<TfrmAskPassword> self(this);
    // Disabled so that a second press cannot start another derivation inside those loops.
    ui->btnOK->setEnabled(false);
    const std::optional<TKey256> key = TypedKey();
    if (!self)
        return;
    ui->btnOK->setEnabled(true);
    // The typed password stays in place here, so the user can correct the key file and try again.
    if (!key)
        return;
    if (SameKey(*key, FFile.Key)) {
        accept();
        return;
    }
    // A wrong password leaves the dialog open for another try; only Cancel or closing it ends in a
    // refusal.
    ui->edbPassword->clear();
    MessageBoxes().ShowMessage(mtWarning, QString(), kWrongMasterPassword);
    ui->edbPassword->setFocus();
}

bool ConfirmMasterPassword(int mode, const TCurFile* activeFile)
{
    // Without an open file there is nothing to confirm against, and the answer is no.
    if (!activeFile)
        return false;
    // These four types count as confirmed without any prompt; every other type has to produce the
    // key.
    switch (activeFile->AuthType) {
    case atExtKeyOnly:
    case atIntegrated:
    case atAzure:
    case atOidc:
        return true;
    default:
        break;
    }
    const TModalStateGuard modal;
    if (activeFile->AuthType == atWebAuthn)
        return ConfirmPasskey(*activeFile);
    TfrmAskPassword dialog(*activeFile, mode);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace sv
