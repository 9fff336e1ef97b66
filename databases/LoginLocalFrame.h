#pragma once

#include "core/files/CurFile.h"
#include "databases/KeyFileList.h"
#include "databases/LoginFrameOwner.h"
#include "databases/SignInAttempt.h"
#include "databases/UnlockKeys.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QColor;
class QEventLoop;
class QLineEdit;
class QTimer;

namespace Ui {
class TLoginLocalFrame;
}

namespace sv {

// The panel a database view shows in its tab while its database is not open: the user picks how the
// database is protected, gives the password and/or key file, and the frame turns them into the key, reads
// the file and hands the database to its view. Every wrong input blocks the frame for a few seconds.
class TLoginLocalFrame : public QWidget
{
    Q_OBJECT

public:
    // Lets tests stand in for the open dialog of the key-file button.
    using TKeyFileChooser = sv::TKeyFileChooser;

    // How the worker turns the input into the key; tests stand in a derivation they control.
    using TKeyDerivation =
        std::function<TKey256(const TCurFile& file, int type, QStringView password,
                              const std::optional<TKey256>& externalKey, const std::optional<TKey256>& signedInKey)>;

    TLoginLocalFrame(ILoginFrameOwner* owner, QWidget* parent);
    // Cancels a running attempt; its worker is left to end on its own.
    ~TLoginLocalFrame() override;

    // First sign-in: raises with the system text of error 13 for a file that is no database, and lets the
    // errors of reading the header through.
    void LoadFileObject(const TCurFile& file);
    // Sign-in over a locked tab; reads nothing from the file.
    void LockFrame(const TCurFile& file);
    // The opened database, or nothing (LastFailure tells why); never raises.
    std::unique_ptr<TPassFile> OpenDatabase();
    // Drops the result of a running attempt and ends the wait for it at once.
    void CancelAttempt();

    void btnOKClick();
    void btnCancelClick();
    void btnCloseClick();
    void btnExtKeyFileClick();
    void lblForgotClick();
    void sbVirtualKbdClick();
    // Without a sender the focus stays where it is.
    void cbAuthenticationTypeChange(QObject* sender);
    // One second of the block.
    void tmrBlockTimer();

    const TCurFile& FileInfo() const { return FFileInfo; }
    qint32 ErrorCounter() const { return FErrorCounter; }
    qint32 TimeCounter() const { return FTimeCounter; }
    QString Title() const;
    bool IsBusy() const { return m_attempt != nullptr; }
    // The on-screen keyboard button is set to open the keyboard with the frame.
    bool KeyboardOpensAutomatically() const { return m_keyboardShown; }
    TSignInFailure LastFailure() const { return m_lastFailure; }
    void SetKeyFileChooser(TKeyFileChooser chooser) { m_chooseKeyFile = std::move(chooser); }
    void SetKeyDerivation(TKeyDerivation derive) { m_deriveKey = std::move(derive); }
    Ui::TLoginLocalFrame& Form() const { return *ui; }
    // The box the virtual keyboard types into.
    QLineEdit* PasswordEdit() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ConnectControls();
    void FormCreate();
    void SetTopBarColor(const QColor& color);
    void FormShow();
    void FormHide();
    void ArrangePanels();
    void PreselectKeyFile();
    void SelectAuthType(int type);
    int SelectedType() const;
    void SetTitle(const QString& title);
    QString OpenTitle() const;
    void FocusInput();
    void CountFailedLogin();
    std::unique_ptr<TPassFile> RunAttempt(TSignInAttempt::TWork work);
    void ShowFailure();
    // Asks the main window to close the tab of the view that shows this frame, and no other.
    void CloseOwnTab();

    std::unique_ptr<Ui::TLoginLocalFrame> ui;
    // One second of the block after a wrong input.
    QTimer* tmrBlock;
    ILoginFrameOwner* m_owner;
    TCurFile FFileInfo;
    qint32 FErrorCounter = 0;
    qint32 FTimeCounter = 0;
    bool m_keyboardShown = false;
    TSignInFailure m_lastFailure = TSignInFailure::None;
    bool m_keyRestsOnIdentifiers = false;
    QString m_lastMessage;
    TKeyFileChooser m_chooseKeyFile;
    TKeyDerivation m_deriveKey = DeriveSignInKey;
    std::unique_ptr<TSignInAttempt> m_attempt;
    QPointer<QEventLoop> m_waitLoop;
};

} // namespace sv
