/*
 * Asks for the credentials of one database file in a modal dialog and returns the opened database.
 * ExecutePasswordFilePrompt calls Prepare, which reads the header and sets the controls, and then
 * runs the dialog. Accepting leads to done, which lets TryOpenDatabase gather the secrets and wait
 * for a worker, and the dialog closes only when that succeeds. Result and FFileInfo then carry the
 * database and its key to the caller. Otherwise FailedAttempt reads m_lastFailure and either shows
 * the error or starts a block that tmrBlockTimer counts down.
 */
#include "databases/PasswordFilePrompt.h"

#include "ui_PasswordFilePrompt.h"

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
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/images/SvgImages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "ui/widgets/Balloon.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>

#include <utility>

namespace sv {
namespace {

const QString kHideDetails = QStringLiteral("Hide details");
const QString kShowDetails = QStringLiteral("Show details");
const QString kPromptWrongPassOrExtFile = QStringLiteral(
    "The master password and/or key file are incorrect. Please check the authentication mode, password and "
    "selected key file. Passwords are case-sensitive. Make sure CAPS LOCK is not on.");
// The position of a text is the value of its type, because the box's index is cast to
// TAuthenticationType. A new or moved entry would shift the types after it.
const QString kPromptTypes[] = {
    QStringLiteral("Master password"),
    QStringLiteral("Master password and key file"),
    QStringLiteral("Key file"),
    QStringLiteral("Integrated Windows Authentication"),
    QStringLiteral("Azure AD Authentication"),
    QStringLiteral("OpenID Connect"),
    QStringLiteral("WebAuthn/Passkeys"),
};
// Both numbers are positions in the svgSmall image list; ArrangePanels leaves a label without a
// picture when the list is too short.
constexpr int kHintImage = 64;
constexpr int kPreventImage = 66;

QString Link(const QString& text)
{
    // The address only makes the label send linkActivated on a click. Escaping shows characters
    // such as < and & as they are instead of reading them as markup.
    return QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped());
}

QString BlockText(int seconds)
{
    // This text marks its place with %d, which QString::arg does not fill. The copy is needed
    // because replace changes the string it is called on.
    return QString(kPromptBlocked).replace(QStringLiteral("%d"), QString::number(seconds));
}

} // namespace

TfrmPasswordFilePrompt::TfrmPasswordFilePrompt(QWidget* owner)
    : TfrmDialogTemplate(owner), ui(std::make_unique<Ui::TfrmPasswordFilePrompt>())
{
    auto* body = new QWidget(ClientArea());
    ui->setupUi(body);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The entries are added before the change signal is connected, as the first one moves the
    // index from -1 to 0 and would run the handler on a half-built dialog.
    for (const QString& type : kPromptTypes)
        ui->cbAuthenticationType->addItem(type);
    tmrBlock = new QTimer(this);
    tmrBlock->setInterval(kBlockInterval);

    UnlockKey = [this](TAuthenticationType type) { return GetIdentityDatabaseKey(type, this); };

    // QDialog::accept calls the virtual done, so the button starts the sign-in there and does not
    // close the dialog by itself.
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tmrBlock, &QTimer::timeout, this, [this] { tmrBlockTimer(); });
    connect(ui->cbAuthenticationType, &QComboBox::currentIndexChanged, this,
            [this] { cbAuthenticationTypeChange(true); });
    connect(ui->lblComments, &QLabel::linkActivated, this, [this] { lblCommentsClick(); });
    connect(ui->lblHint, &QLabel::linkActivated, this, [this] { sbHintClick(); });
    connect(ui->btnExtKeyFile, &QToolButton::clicked, this,
            [this] { BrowseKeyFile(this, ui->cbExtKeyFile, TKeyFileChooser()); });
    connect(ui->sbVirtualKbd, &QToolButton::clicked, this, [this] {
        m_keyboardShown = !m_keyboardShown;
        if (m_keyboardShown)
            ShowVirtualKeyboard(this, ui->edtPassword);
        else
            CloseVirtualKeyboard();
    });

    // FormCreate.
    ui->pnlOffline->hide();
    {
        // The change handler is connected by now; without the blocker it would arrange the panels
        // and move the focus before a file is known.
        const QSignalBlocker block(ui->cbAuthenticationType);
        ui->cbAuthenticationType->setCurrentIndex(ProgramOptions.LastAuthType);
    }
    m_keyboardShown = ProgramOptions.VKbdVisible;
    ui->lblPrevent->hide();
    ui->imgPrevent->hide();
}

TfrmPasswordFilePrompt::~TfrmPasswordFilePrompt()
{
    if (m_attempt) {
        // Here the worker is waited for, so it does not outlive the dialog. The work does not look
        // at the cancel flag, so the wait can last as long as the derivation and the reading.
        m_attempt->Cancel();
        m_attempt->Wait();
    }
    ui->edtPassword->clear();
}

// Has to run before the dialog is shown, since FormShow picks the key file by the type selected
// here. It throws for a file of another type, after the name and the path have already been set.
void TfrmPasswordFilePrompt::Prepare(const TCurFile& file)
{
    FFileName = file.LocalFileName;
    FFileInfo = file;
    ui->edtDatabase->setText(file.DisplayFileName);
    FFileType = DetectFileType(file.LocalFileName);
    FFileInfo.FileType = FFileType;
    if (FFileType != ftVLTD && FFileType != ftVLTE)
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));
    FFileInfo.GetInfoFromFile(file.LocalFileName);
    // The caller's flag is set again after the header is read, so that its value is the one that
    // counts.
    FFileInfo.Offline = file.Offline;
    {
        const QSignalBlocker block(ui->cbAuthenticationType);
        const int type = FFileInfo.AuthType;
        // A type beyond the list selects the first entry: with the seven entries above 6 stays,
        // while 7 or 255 becomes 0.
        ui->cbAuthenticationType->setCurrentIndex(type < ui->cbAuthenticationType->count() ? type : 0);
    }
    ui->memComments->setText(FFileInfo.Comments);
    PassHint = FFileInfo.Hint;
    // An offline file shows the server data of its own record, any other file those of the program
    // options.
    if (file.Offline) {
        ui->edServer->setText(FFileInfo.SVServer);
        ui->edPort->setText(QString::number(FFileInfo.ServerPort));
        ui->edLogin->setText(FFileInfo.ServerUser);
    } else {
        ui->edServer->setText(ProgramOptions.ServerAddress);
        ui->edPort->setText(QString::number(ProgramOptions.ServerPort));
        ui->edLogin->setText(ProgramOptions.ServerLogin);
    }
    // The wish is kept as a property because isVisible is false for every child until the dialog
    // is on screen; ArrangePanels reads it back.
    ui->pnlOffline->setProperty("shown", file.Location == flDIZServer && file.Offline);
    cbAuthenticationTypeChange(false);
}

void TfrmPasswordFilePrompt::cbAuthenticationTypeChange(bool bySender)
{
    const int type = ui->cbAuthenticationType->currentIndex();
    EnableSecretRows(*ui, type);
    ArrangePanels();
    if (bySender)
        FocusInput();
}

void TfrmPasswordFilePrompt::ArrangePanels()
{
    // The pictures are made anew on each call, in the pixel ratio the label has at that moment.
    const TVirtualImageList& icons = dmStorage().Images().svgSmall;
    for (const auto& [label, index] : {std::pair{ui->imgHint, kHintImage}, std::pair{ui->imgPrevent, kPreventImage}})
        if (index < icons.Count())
            label->setPixmap(QPixmap::fromImage(icons.Image(index, label->devicePixelRatioF())));
    const int type = ui->cbAuthenticationType->currentIndex();
    ui->pnlOffline->setVisible(ui->pnlOffline->property("shown").toBool());
    ui->pnlDetails->setVisible(ProgramOptions.CommentsVisible);
    ui->pnlKeyFile->setVisible(UsesKeyFile(type));
    ui->pnlPassword->setVisible(UsesPassword(type));
    ui->lblComments->setText(Link(ProgramOptions.CommentsVisible ? kHideDetails : kShowDetails));
    // Hidden panels take no room in the layout, so the dialog is resized once the visibility of
    // all of them is settled.
    adjustSize();
}

void TfrmPasswordFilePrompt::lblCommentsClick()
{
    ProgramOptions.CommentsVisible = !ProgramOptions.CommentsVisible;
    ArrangePanels();
}

void TfrmPasswordFilePrompt::sbHintClick()
{
    // A hint of nothing but blanks counts as no hint, though a real one is shown untrimmed.
    QString text = PassHint.trimmed().isEmpty() ? kNoHint : PassHint;
    const QFontMetrics metrics(font());
    const int minimum = 5 * metrics.boundingRect(QLatin1Char('H')).height();
    const QRect area(0, 0, 300, 100000);
    // Lengthens the text until it is taller than five capital letters at a width of 300 pixels;
    // the limit of 16 rounds makes sure that the loop ends.
    for (int pad = 0; pad < 16 && metrics.boundingRect(area, Qt::TextWordWrap, text).height() <= minimum; ++pad)
        text += QStringLiteral("\r\n\r\n");
    HideBallon();
    // The balloon needs a visible control to point at: the password box first, then the key file
    // box, and the type box when the chosen type uses neither.
    QWidget* at = ui->pnlPassword->isVisible()  ? static_cast<QWidget*>(ui->edtPassword)
                  : ui->pnlKeyFile->isVisible() ? static_cast<QWidget*>(ui->cbExtKeyFile)
                                                : static_cast<QWidget*>(ui->cbAuthenticationType);
    ShowBallon(at, kPasswordHint, text);
}

void TfrmPasswordFilePrompt::FocusInput()
{
    if (ui->pnlPassword->isVisible() && ui->edtPassword->isEnabled())
        ui->edtPassword->setFocus();
    else if (ui->pnlKeyFile->isVisible())
        ui->cbExtKeyFile->setFocus();
}

bool TfrmPasswordFilePrompt::IsBlocked() const
{
    // The running timer is itself the mark of a block, so there is no second flag to keep in step.
    return tmrBlock->isActive();
}

void TfrmPasswordFilePrompt::showEvent(QShowEvent* event)
{
    TfrmDialogTemplate::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmPasswordFilePrompt::FormShow()
{
    setWindowTitle(QApplication::applicationDisplayName());
    // Each showing counts anew, so the short blocks apply again to its first two wrong inputs.
    err = 0;
    FillKeyFileList(ui->cbExtKeyFile, CleanRecentKeyFiles(ProgramOptions.MRUKeyFiles));
    // Filling the box shows its first entry; it is offered only where the way of protection uses a key file.
    ui->cbExtKeyFile->setEditText(QString());
    PreselectKeyFile(ui->cbExtKeyFile, UsesKeyFile(ui->cbAuthenticationType->currentIndex()));
    cbAuthenticationTypeChange(false);
    raise();
    activateWindow();
    // A posted event is delivered after the show handling has returned, so the keyboard opens when
    // the dialog is already up. The event method recognises it by the same sum of numbers.
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(QEvent::User + WM_PROMPT_SHOWN)));
    FocusInput();
}

bool TfrmPasswordFilePrompt::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(QEvent::User + WM_PROMPT_SHOWN)) {
        if (m_keyboardShown)
            ShowVirtualKeyboard(this, ui->edtPassword);
        return true;
    }
    return TfrmDialogTemplate::event(event);
}

void TfrmPasswordFilePrompt::hideEvent(QHideEvent* event)
{
    const int type = ui->cbAuthenticationType->currentIndex();
    // Runs after Cancel as well as after a success, so the type, the key files and the keyboard
    // state are remembered either way.
    ProgramOptions.LastAuthType = type;
    ProgramOptions.MRUKeyFiles = RecentKeyFilesAfterUse(ui->cbExtKeyFile, UsesKeyFile(type));
    ProgramOptions.VKbdVisible = m_keyboardShown;
    CloseVirtualKeyboard();
    HideBallon();
    TfrmDialogTemplate::hideEvent(event);
}

// Returns true only with Result set and the key in FFileInfo. Before that it clears what an
// earlier try left, so FailedAttempt sees the failure of this try alone.
bool TfrmPasswordFilePrompt::TryOpenDatabase()
{
    Result.reset();
    m_lastFailure = TSignInFailure::None;
    m_lastMessage.clear();
    const QPointer<TfrmPasswordFilePrompt> self(this);
    const int type = ui->cbAuthenticationType->currentIndex();
    // With nothing selected the index is -1 and is stored as 255.
    FFileInfo.AuthType = static_cast<TAuthenticationType>(type < 0 ? 255 : type);

    std::optional<TKey256> externalKey;
    if (UsesKeyFile(type)) {
        externalKey = dmStorage().LoadExternalKeyFromFile(ResolveProgramPath(ui->cbExtKeyFile->currentText()));
        if (!self)
            return false;
        if (!externalKey) {
            // Counts as a wrong input, so FailedAttempt blocks the dialog as for a wrong password.
            m_lastFailure = TSignInFailure::Credentials;
            return false;
        }
    }
    // A refused identity-provider or passkey sign-in leaves no key to try: it is no wrong password.
    std::optional<TKey256> signedInKey;
    if (type == atAzure || type == atOidc || type == atWebAuthn) {
        try {
            // The record is completed before UnlockKey is called and before the work below copies
            // it.
            FillServerRecord(FFileInfo);
            signedInKey = UnlockKey(static_cast<TAuthenticationType>(type));
        } catch (...) {
            if (!self)
                return false;
            const TSignInOutcome outcome = ClassifySignInError(std::current_exception());
            // Each failure but Silent becomes Other: its message is shown, but nothing is counted
            // and no block starts.
            m_lastFailure = outcome.Failure == TSignInFailure::Silent ? outcome.Failure : TSignInFailure::Other;
            m_lastMessage = outcome.Message;
            return false;
        }
    }

    auto key = std::make_shared<TKey256>();
    // The work holds its own copies of the record and the secrets and reads no control from the
    // worker. Only the key is shared, so that it can be read here afterwards.
    TSignInAttempt::TWork work = [info = FFileInfo, password = TWipingString(ui->edtPassword->text()), externalKey,
                                  signedInKey, type, key](const std::atomic<bool>&) -> std::unique_ptr<TPassFile> {
        *key = DeriveSignInKey(info, type, password.Text(), externalKey, signedInKey);
        if (info.FileType == ftVLTE)
            return LoadPassFileFromContainer(info.LocalFileName, *key);
        if (info.FileType == ftVLTD)
            return LoadPassFileFromFile(info.LocalFileName, *key);
        // Prepare has already refused other types, so this is reached only if the type was changed
        // since.
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));
    };

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto idle = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    QEventLoop loop;
    ui->btnOK->setEnabled(false);
    // The quit is queued, so work that ends before exec has begun still ends the loop; a direct
    // quit at that point would have no effect.
    m_attempt = std::make_unique<TSignInAttempt>(
        std::move(work), [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    // The dialog keeps painting; input waits until the attempt has ended.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false;
    TSignInOutcome outcome = m_attempt->TakeOutcome();
    m_attempt.reset();
    ui->btnOK->setEnabled(true);
    m_lastFailure = outcome.Failure;
    m_lastMessage = outcome.Message;
    if (!outcome.Database)
        return false;
    // Read only after the work has ended with a database, when the worker no longer writes the
    // key.
    FFileInfo.Key = *key;
    Result = std::move(outcome.Database);
    return true;
}

void TfrmPasswordFilePrompt::done(int result)
{
    // Only an accept is held back. Returning without the inherited done keeps the dialog open for
    // another try, and a rejection passes straight on.
    if (result == QDialog::Accepted) {
        if (ClosingModalDialogs() || IsBlocked())
            return;
        if (!TryOpenDatabase()) {
            FailedAttempt();
            return;
        }
    }
    TfrmDialogTemplate::done(result);
}

void TfrmPasswordFilePrompt::FailedAttempt()
{
    switch (m_lastFailure) {
    case TSignInFailure::Credentials:
        break;
    case TSignInFailure::Other:
        MessageBoxes().ShowMessage(mtError, QString(), m_lastMessage);
        return;
    case TSignInFailure::None:
    case TSignInFailure::Silent:
        return;
    }
    // Only wrong credentials get this far; the other failures have returned above without a count
    // or a block.
    ++err;
    try {
        TSVIniFile& settings = dmStorage().SettingsFile();
        settings.WriteInteger(kFailedLogins, FFileName, settings.ReadInteger(kFailedLogins, FFileName, 0) + 1);
        settings.UpdateFile();
    } catch (const std::exception&) {
        // The count is advice for the administrator; a settings file that cannot be written keeps the block.
    }
    ui->edtPassword->clear();
    FocusInput();
    // The first and second wrong input since the dialog was shown block it for 3 seconds, each one
    // from the third on for 10.
    BlockSeconds = err <= 2 ? 3 : 10;
    ui->lblPrevent->setText(BlockText(BlockSeconds));
    // The warning takes the place of the hint for as long as the block lasts; tmrBlockTimer swaps
    // them back.
    ui->lblHint->hide();
    ui->imgHint->hide();
    ui->lblPrevent->show();
    ui->imgPrevent->show();
    for (QWidget* control : std::initializer_list<QWidget*>{ui->cbAuthenticationType, ui->edtPassword, ui->cbExtKeyFile,
                                                            ui->btnCancel, ui->btnOK})
        control->setEnabled(false);
    // Started before the message is shown, so done already refuses a new try while the message is
    // open.
    tmrBlock->start(kBlockInterval);
    adjustSize();
    update();
    MessageBoxes().ShowMessage(mtWarning, QString(), kPromptWrongPassOrExtFile);
}

void TfrmPasswordFilePrompt::tmrBlockTimer()
{
    // With 3 seconds the first two ticks show 2 and 1, and the third reaches 0 and ends the block.
    --BlockSeconds;
    if (BlockSeconds > 0) {
        ui->lblPrevent->setText(BlockText(BlockSeconds));
        tmrBlock->setInterval(kBlockInterval);
        return;
    }
    tmrBlock->stop();
    ui->lblHint->show();
    ui->imgHint->show();
    ui->cbAuthenticationType->setEnabled(true);
    // Enables the secret boxes as the chosen type needs them and leaves the focus alone;
    // FocusInput below sets it once the controls are enabled.
    cbAuthenticationTypeChange(false);
    ui->btnCancel->setEnabled(true);
    ui->btnOK->setEnabled(true);
    ui->lblPrevent->hide();
    ui->imgPrevent->hide();
    adjustSize();
    FocusInput();
    update();
}

// Returns null after a cancel and after an error alike; an error derived from std::exception, from
// Prepare too, has been shown here by then.
std::unique_ptr<TPassFile> ExecutePasswordFilePrompt(TCurFile& file)
{
    const TModalStateGuard modal;
    try {
        TfrmPasswordFilePrompt prompt(QApplication::activeWindow());
        prompt.Prepare(file);
        if (prompt.exec() != QDialog::Accepted)
            return nullptr;
        // The caller's record changes only on success, when it takes over the header data and the
        // key.
        file = prompt.FFileInfo;
        // Moved out before the dialog is destroyed at the end of the block, which would otherwise
        // free the database with it.
        return std::move(prompt.Result);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
    }
    return nullptr;
}

} // namespace sv
