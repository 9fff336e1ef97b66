/*
 * Signs the user in to one database inside a tab. LoadFileObject or LockFrame fills FFileInfo and
 * arranges the inputs; the OK button then runs OpenDatabase, which gathers the secrets, and
 * RunAttempt, which leaves key derivation and file reading to a worker while a local event loop
 * keeps the program answering. The frame can be deleted during such a wait, so the methods that
 * wait watch a QPointer to themselves before touching members again. A failure is kept in
 * m_lastFailure and m_lastMessage for ShowFailure, and wrong credentials start a countdown that
 * disables the frame until tmrBlock has run it down.
 */
#include "databases/LoginLocalFrame.h"

#include "ui_LoginLocalFrame.h"

#include "core/common/Exceptions.h"
#include "core/common/WipingString.h"
#include "core/container/Container.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "databases/KeyFileList.h"
#include "databases/LoginFrameTexts.h"
#include "databases/SignInControls.h"
#include "databases/UnlockKeys.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/HeaderColors.h"
#include "ui/widgets/Balloon.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>

namespace sv {
namespace {

// Runs inside the worker, so it uses its arguments alone and touches nothing of the frame. An
// exception thrown here comes back as the attempt's failure.
std::unique_ptr<TPassFile> LoadDatabase(const TCurFile& info, const TKey256& key)
{
    switch (info.FileType) {
    case ftVLTD:
        return LoadPassFileFromFile(info.LocalFileName, key);
    case ftVLTE:
        return LoadPassFileFromContainer(info.LocalFileName, key);
    // LoadFileObject refuses other types beforehand, but LockFrame takes the type from its caller
    // as it is.
    default:
        throw Exception(kUnknownFileFormat);
    }
}

std::optional<TKey256> ReadExternalKey(const QString& fileName)
{
    return dmStorage().LoadExternalKeyFromFile(fileName);
}

} // namespace

TLoginLocalFrame::TLoginLocalFrame(ILoginFrameOwner* owner, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TLoginLocalFrame>()), m_owner(owner)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui->setupUi(this);
    ConnectControls();
    FormCreate();
    // An explicitly hidden child does not appear together with its parent; LoadFileObject and
    // LockFrame show the frame when there is a file to sign in to.
    hide();
}

TLoginLocalFrame::~TLoginLocalFrame()
{
    // RunAttempt may still be waiting further down the stack. Ending its loop lets it return, and
    // its QPointer, null by then, keeps it away from the members that are gone.
    CancelAttempt();
}

QLineEdit* TLoginLocalFrame::PasswordEdit() const
{
    return ui->edtPassword;
}

void TLoginLocalFrame::ConnectControls()
{
    tmrBlock = new QTimer(this);
    tmrBlock->setObjectName(QStringLiteral("tmrBlock"));
    tmrBlock->setInterval(kBlockInterval);

    connect(ui->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(ui->btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
    connect(ui->btnExtKeyFile, &QToolButton::clicked, this, [this] { btnExtKeyFileClick(); });
    connect(ui->sbVirtualKbd, &QToolButton::clicked, this, [this] { sbVirtualKbdClick(); });
    connect(ui->lblForgot, &QLabel::linkActivated, this, [this] { lblForgotClick(); });
    // The activated signal comes from a choice of the user and not from setCurrentIndex, so the
    // focus moves to the input only after a real choice.
    connect(ui->cbAuthenticationType, &QComboBox::activated, this,
            [this] { cbAuthenticationTypeChange(ui->cbAuthenticationType); });
    connect(tmrBlock, &QTimer::timeout, this, [this] { tmrBlockTimer(); });
    // Enter in the password box does not pass through the button, so the button's disabled state
    // has to be asked for here.
    connect(ui->edtPassword, &QLineEdit::returnPressed, this, [this] {
        if (ui->btnOK->isEnabled())
            btnOKClick();
    });
}

void TLoginLocalFrame::FormCreate()
{
    SetTopBarColor(HeaderColor());
    m_keyboardShown = ProgramOptions.VKbdVisible;
}

void TLoginLocalFrame::SetTopBarColor(const QColor& color)
{
    QPalette palette = ui->pnlTop->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::white);
    ui->pnlTop->setPalette(palette);
}

void TLoginLocalFrame::CancelAttempt()
{
    // Either pointer may be null, so a call with nothing running does nothing. The loop lives on
    // RunAttempt's stack, and the QPointer to it clears itself when that method returns. Quitting
    // the loop leaves RunAttempt's finished flag false, which is how it tells a cancel from a
    // normal end.
    if (m_attempt)
        m_attempt->Cancel();
    if (m_waitLoop)
        m_waitLoop->quit();
}

QString TLoginLocalFrame::Title() const
{
    return ui->lblTitle->text();
}

void TLoginLocalFrame::SetTitle(const QString& title)
{
    ui->lblTitle->setText(title);
}

QString TLoginLocalFrame::OpenTitle() const
{
    return kFrameOpenTitle.arg(ResolveProgramPath(FFileInfo.DisplayFileName));
}

int TLoginLocalFrame::SelectedType() const
{
    return ui->cbAuthenticationType->currentIndex();
}

void TLoginLocalFrame::SelectAuthType(int type)
{
    // The callers run cbAuthenticationTypeChange themselves once the other fields are set. An
    // index outside the list falls back to the first entry: with seven entries 6 stays, while 7 or
    // 255 becomes 0.
    const QSignalBlocker block(ui->cbAuthenticationType);
    ui->cbAuthenticationType->setCurrentIndex(type >= 0 && type < ui->cbAuthenticationType->count() ? type : 0);
}

void TLoginLocalFrame::LoadFileObject(const TCurFile& file)
{
    CancelAttempt();
    SetTopBarColor(HeaderColor());
    show();
    raise();
    // Has to be set before the title, which is built from it, and before the try block, whose
    // handler names the file by it.
    FFileInfo = file;
    ui->btnOK->setText(kFrameLogin);
    SetTitle(OpenTitle());
    try {
        FFileInfo.FileType = DetectFileType(file.LocalFileName);
        if (FFileInfo.FileType != ftVLTD && FFileInfo.FileType != ftVLTE)
            throw Exception(SysErrorMessage(ERROR_INVALID_DATA));
        FFileInfo.GetInfoFromFile(FFileInfo.LocalFileName);
    } catch (Exception& error) {
        // The error names the displayed path, not the local one that was read. It is caught by
        // reference, so the bare throw passes on the same object with the name in it.
        error.NameFile(ResolveProgramPath(FFileInfo.DisplayFileName));
        throw;
    }
    // The caller decides whether the file is offline; setting the flag after the header is read
    // makes that value hold for the test below.
    FFileInfo.Offline = file.Offline;
    SelectAuthType(FFileInfo.AuthType);
    PreselectKeyFile();
    if (FFileInfo.Location == flDIZServer && FFileInfo.Offline) {
        SetTopBarColor(AccentColor());
        SetTitle(kFrameOfflineTitle.arg(FFileInfo.ServerUser, FFileInfo.SVServer)
                     .arg(FFileInfo.ServerPort)
                     .arg(FFileInfo.RemoteFileName));
    }
    cbAuthenticationTypeChange(nullptr);
}

void TLoginLocalFrame::LockFrame(const TCurFile& file)
{
    // A lock that arrives while a sign-in runs wins: its database is dropped.
    CancelAttempt();
    FFileInfo = file;
    SelectAuthType(FFileInfo.AuthType);
    // A frame that is already visible gets no show event and so no FormShow, which would otherwise
    // make this choice for the new type.
    PreselectKeyFile();
    ui->btnOK->setText(kFrameUnlock.toUpper());
    SetTitle(kFrameUnlockTitle.arg(ResolveProgramPath(FFileInfo.DisplayFileName)));
    show();
    raise();
    // Text typed before the lock must not remain there to unlock the database.
    ui->edtPassword->clear();
    cbAuthenticationTypeChange(nullptr);
}

void TLoginLocalFrame::ArrangePanels()
{
    const int type = SelectedType();
    // The two panels are decided independently: a type may show both, one or neither of them.
    ui->pnlKeyFile->setVisible(UsesKeyFile(type));
    ui->pnlPassword->setVisible(UsesPassword(type));
    ui->pnlLogin->adjustSize();
}

void TLoginLocalFrame::cbAuthenticationTypeChange(QObject* sender)
{
    const int type = SelectedType();
    EnableSecretRows(*ui, type);
    ArrangePanels();
    if (sender)
        FocusInput();
}

void TLoginLocalFrame::FocusInput()
{
    // isHidden looks at the panel's own state, while isVisible would also be false as long as the
    // frame or a parent is not on screen.
    if (!ui->pnlPassword->isHidden() && ui->edtPassword->isEnabled())
        ui->edtPassword->setFocus();
    else if (!ui->pnlKeyFile->isHidden() && ui->cbExtKeyFile->isEnabled())
        ui->cbExtKeyFile->setFocus();
}

// Starts the work and waits for it in a local event loop, then stores the failure and returns the
// database, which is null after a failure. It returns null without touching a member when the
// frame was deleted during the wait.
std::unique_ptr<TPassFile> TLoginLocalFrame::RunAttempt(TSignInAttempt::TWork work)
{
    const QPointer<TLoginLocalFrame> self(this);
    const TModalStateGuard modal;
    // The frame shows that it is busy for as long as the attempt runs.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto idle = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QEventLoop loop;
    m_waitLoop = &loop;
    // Only Cancel and the close button answer in the frame while the key is derived; the rest of the
    // program goes on answering.
    ui->btnOK->setEnabled(false);
    // The Cancel and close buttons are left out of this list. Whole panels are disabled, so when
    // they are enabled again a box that was switched off for the chosen type stays off.
    const std::initializer_list<QWidget*> inputs{ui->pnlAuthentication, ui->pnlPassword, ui->pnlKeyFile, ui->lblForgot};
    for (QWidget* input : inputs)
        input->setEnabled(false);
    bool finished = false;
    // The queued call runs in the loop's own thread, so finished is written and read by one
    // thread. It also covers work that ends before exec has begun: the call waits in the queue,
    // whereas a direct quit at that moment would be lost.
    m_attempt = std::make_unique<TSignInAttempt>(std::move(work), [&loop, &finished] {
        QMetaObject::invokeMethod(
            &loop,
            [&loop, &finished] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    // From here on only locals may be used if the frame is gone; m_attempt went with it.
    if (!self)
        return nullptr;
    for (QWidget* input : inputs)
        input->setEnabled(true);
    // Ended by a cancel or by the program's end: the attempt is left behind, not waited for.
    if (!finished)
        m_attempt->Cancel();
    TSignInOutcome outcome = m_attempt->TakeOutcome();
    // Ends IsBusy, so that btnOKClick accepts the next try.
    m_attempt.reset();
    ui->btnOK->setEnabled(true);
    m_lastFailure = outcome.Failure;
    // The attempt reads the database file: an error of its own is about that file.
    m_lastMessage = outcome.Failure == TSignInFailure::Other
                        ? MessageAboutFile(outcome.Message, ResolveProgramPath(FFileInfo.DisplayFileName))
                        : outcome.Message;
    // A member of a local object is not moved implicitly on return, and a unique_ptr cannot be
    // copied.
    return std::move(outcome.Database);
}

// Gathers the secrets in order, the key file first and then a key from a sign-in window, and
// leaves the derivation to the worker. Each step that fails sets m_lastFailure and returns null;
// on success FFileInfo also holds the key.
std::unique_ptr<TPassFile> TLoginLocalFrame::OpenDatabase()
{
    m_lastFailure = TSignInFailure::None;
    m_lastMessage.clear();
    const QPointer<TLoginLocalFrame> self(this);
    const int type = SelectedType();
    // Without a selection the index is -1 and the record gets 255; the local type stays -1 and
    // matches none of the sign-in types below.
    FFileInfo.AuthType = static_cast<TAuthenticationType>(type < 0 ? 255 : type);

    std::optional<TKey256> externalKey;
    if (UsesKeyFile(type)) {
        externalKey = ReadExternalKey(ResolveProgramPath(ui->cbExtKeyFile->currentText()));
        if (!self)
            return nullptr;
        if (!externalKey) {
            // A key file that gives no key counts as a wrong input, so ShowFailure counts it and
            // blocks the frame as for a wrong password.
            m_lastFailure = TSignInFailure::Credentials;
            return nullptr;
        }
    }

    // The work below gets a copy of FFileInfo, so what is filled in later would not reach it.
    FillServerRecord(FFileInfo);

    // The identity-provider and passkey sign-ins open windows of their own: they run here.
    std::optional<TKey256> signedInKey;
    m_keyRestsOnIdentifiers = type == atAzure || type == atOidc;
    if (type == atAzure || type == atOidc || type == atWebAuthn) {
        try {
            if (type == atAzure)
                signedInKey = GetAzureDatabaseKey();
            else if (type == atOidc)
                signedInKey = GetOidcDatabaseKey();
            else {
                bool fromHmacSecret = false;
                signedInKey = GetPasskeyDatabaseKey(m_owner ? m_owner->OwnerWidget() : this, &fromHmacSecret);
                // A key made from the hmac-secret output does not rest on identifiers: true from
                // the call gives false here.
                m_keyRestsOnIdentifiers = !fromHmacSecret;
            }
        } catch (...) {
            if (!self)
                return nullptr;
            const TSignInOutcome outcome = ClassifySignInError(std::current_exception());
            // A refused sign-in of this kind is not a wrong password. Turning each failure but
            // Silent into Other shows its message without counting it or blocking the frame.
            m_lastFailure = outcome.Failure == TSignInFailure::Silent ? outcome.Failure : TSignInFailure::Other;
            m_lastMessage = outcome.Message;
            return nullptr;
        }
        if (!self)
            return nullptr;
    }

    // Shared between this method and the worker, because after a cancel the worker may still write
    // the key when this method has already returned.
    auto key = std::make_shared<TKey256>();
    // Everything is captured by value, the derivation included, so a worker left behind does not
    // need the frame.
    TSignInAttempt::TWork work =
        [info = FFileInfo, password = TWipingString(ui->edtPassword->text()), externalKey, signedInKey, type, key,
         derive = m_deriveKey](const std::atomic<bool>& cancelled) -> std::unique_ptr<TPassFile> {
        *key = derive(info, type, password.Text(), externalKey, signedInKey);
        // A key that came after a cancel opens nothing; it is wiped with the last copy of the work.
        if (cancelled)
            return nullptr;
        return LoadDatabase(info, *key);
    };
    std::unique_ptr<TPassFile> database = RunAttempt(std::move(work));
    if (!self)
        return nullptr;
    // A database shows that the worker has finished with the key. After a cancel it may still be
    // writing, so the key is not read then.
    if (database)
        FFileInfo.Key = *key;
    return database;
}

void TLoginLocalFrame::btnOKClick()
{
    if (IsBusy() || !ui->btnOK->isEnabled())
        return;
    const QPointer<TLoginLocalFrame> self(this);
    std::unique_ptr<TPassFile> database = OpenDatabase();
    if (!self)
        return;
    if (!database) {
        ShowFailure();
        return;
    }
    // The worker has its own copy of the password; the box is emptied before the owner takes over.
    ui->edtPassword->clear();
    try {
        if (m_owner)
            m_owner->NoteKeyRestsOnIdentifiers(m_keyRestsOnIdentifiers);
        // The database is moved away here, so a refusal leaves nothing to try again with and the
        // tab is closed. Without an owner the database is freed when this method ends.
        if (m_owner && !m_owner->TakeOverDatabase(std::move(database), FFileInfo))
            CloseOwnTab();
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
    }
}

void TLoginLocalFrame::ShowFailure()
{
    switch (m_lastFailure) {
    case TSignInFailure::Credentials:
        // The block starts before the message appears, so the inputs are already off while the
        // user reads it.
        CountFailedLogin();
        MessageBoxes().ShowMessage(mtWarning, QString(), kWrongPassOrExtFile);
        break;
    case TSignInFailure::Other:
        MessageBoxes().ShowMessage(mtError, QString(), m_lastMessage);
        break;
    case TSignInFailure::None:
    case TSignInFailure::Silent:
        break;
    }
}

void TLoginLocalFrame::CountFailedLogin()
{
    ++FErrorCounter;
    TSVIniFile& settings = dmStorage().SettingsFile();
    const int stored = settings.ReadInteger(kFailedLogins, FFileInfo.DisplayFileName, 0);
    settings.WriteInteger(kFailedLogins, FFileInfo.DisplayFileName, stored + 1);
    // At once, so that ending the program does not undo the count.
    settings.UpdateFile();
    ui->edtPassword->clear();
    FocusInput();
    setEnabled(false);
    update();
    // The counter belongs to this frame and is not set back, so the first and second wrong input
    // cost 3 seconds and each one from the third on costs 10.
    FTimeCounter = FErrorCounter < 3 ? 3 : 10;
    SetTitle(kFrameBlocked.arg(FTimeCounter));
    for (QWidget* control : std::initializer_list<QWidget*>{ui->cbAuthenticationType, ui->edtPassword, ui->cbExtKeyFile,
                                                            ui->btnCancel, ui->btnOK})
        control->setEnabled(false);
    tmrBlock->start(kBlockInterval);
}

void TLoginLocalFrame::tmrBlockTimer()
{
    // A block of 3 shows 3, then 2 and 1 after the first two ticks; the third tick reaches 0 and
    // releases the frame.
    --FTimeCounter;
    if (FTimeCounter > 0) {
        SetTitle(kFrameBlocked.arg(FTimeCounter));
        tmrBlock->setInterval(kBlockInterval);
        return;
    }
    SetTitle(OpenTitle());
    tmrBlock->stop();
    ui->cbAuthenticationType->setEnabled(true);
    // Lets the chosen type decide which secret boxes are enabled again, instead of enabling both.
    cbAuthenticationTypeChange(nullptr);
    ui->btnCancel->setEnabled(true);
    ui->btnOK->setEnabled(true);
    // Must come before FocusInput, which passes over boxes that are disabled, as they are while
    // the whole frame is.
    setEnabled(true);
    FocusInput();
    update();
}

void TLoginLocalFrame::btnCancelClick()
{
    // Ending the attempt first lets RunAttempt's loop return. The owner closes the tab only after
    // the events now waiting, so the frame still exists when this handler ends.
    CancelAttempt();
    CloseVirtualKeyboard();
    CloseOwnTab();
}

void TLoginLocalFrame::CloseOwnTab()
{
    // A frame without an owner has no tab of its own.
    if (m_owner)
        m_owner->CloseOwnTab();
}

void TLoginLocalFrame::btnCloseClick()
{
    btnCancelClick();
}

void TLoginLocalFrame::btnExtKeyFileClick()
{
    BrowseKeyFile(this, ui->cbExtKeyFile, m_chooseKeyFile);
}

void TLoginLocalFrame::lblForgotClick()
{
    QString text = FFileInfo.Hint.isEmpty() ? kNoHint : FFileInfo.Hint;
    const QFontMetrics metrics(font());
    const int minimum = 5 * metrics.boundingRect(QLatin1Char('H')).height();
    const QRect area(0, 0, 300, 100000);
    // Adds blank lines until the text, wrapped at 300 pixels, is taller than five capital letters:
    // with an H of 10 pixels it must exceed 50. The limit of 16 rounds ends the loop whatever the
    // font measures.
    for (int pad = 0; pad < 16 && metrics.boundingRect(area, Qt::TextWordWrap, text).height() <= minimum; ++pad)
        text += QStringLiteral("\r\n\r\n");
    ShowBallon(ui->edtPassword, kPasswordHint, text);
}

void TLoginLocalFrame::sbVirtualKbdClick()
{
    m_keyboardShown = !m_keyboardShown;
    if (m_keyboardShown)
        ShowVirtualKeyboard(this, ui->edtPassword);
    else
        CloseVirtualKeyboard();
    ui->edtPassword->setFocus();
}

bool TLoginLocalFrame::event(QEvent* event)
{
    if (MessageOf(event) == WM_VKBD_STATE) {
        // Keeps the flag in step with the keyboard: 1 sets it, another value clears it. FormHide
        // stores the flag for the next time.
        m_keyboardShown = static_cast<TMessageEvent*>(event)->WParam() == 1;
        return true;
    }
    return QWidget::event(event);
}

void TLoginLocalFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TLoginLocalFrame::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimized; the
    // sign-in goes on then, so nothing is stored or closed.
    if (!event->spontaneous())
        FormHide();
}

void TLoginLocalFrame::FormShow()
{
    FillKeyFileList(ui->cbExtKeyFile, CleanRecentKeyFiles(ProgramOptions.MRUKeyFiles));
    // PreselectKeyFile offers a file only while the box is empty, so the entry that filling left
    // there is removed first.
    ui->cbExtKeyFile->setEditText(QString());
    PreselectKeyFile();
    FocusInput();
}

// The frame is shown before the header names the type, so the selection is made again once it does.
void TLoginLocalFrame::PreselectKeyFile()
{
    ::sv::PreselectKeyFile(ui->cbExtKeyFile, UsesKeyFile(SelectedType()));
}

void TLoginLocalFrame::FormHide()
{
    ProgramOptions.LastAuthType = SelectedType();
    ProgramOptions.MRUKeyFiles = RecentKeyFilesAfterUse(ui->cbExtKeyFile, UsesKeyFile(SelectedType()));
    // Stored before the keyboard is closed, so a state message caused by the closing cannot change
    // what is remembered.
    ProgramOptions.VKbdVisible = m_keyboardShown;
    CloseVirtualKeyboard();
    HideBallon();
}

} // namespace sv
