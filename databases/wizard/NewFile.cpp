/*
 * Runs the four-card dialog that collects a name, credentials, derivation settings and notes, and
 * then builds and saves a new database from them. SetCard moves between cards, and btnNextClick
 * lets the user go on only when ValidateCard agrees. Finish merely accepts the dialog;
 * ExecuteNewDatabaseWizard calls CreateDatabase afterwards, while the form still holds the typed
 * values. The working record FCurFile gathers the results and reaches the caller only after a
 * successful save. Slow derivations go through RunBusy, whose m_busy flag makes UpdateActions lock
 * Back and Next.
 */
#include "databases/wizard/NewFile.h"

#include "ui_KeyDerivationRows.h"
#include "ui_NewFile.h"

#include "databases/wizard/KeyDerivationRows.h"
#include "databases/wizard/PwnedCheck.h"
#include "databases/wizard/WizardTexts.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/Text.h"
#include "core/common/WipingString.h"
#include "core/crypto/Wipe.h"
#include "core/model/MPHistoryItems.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "databases/prompts/PromptParts.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/images/SvgImages.h"
#include "services/keyfiles/KeyFile.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/QualityBar.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/FileStorageItems.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"
#include "services/texts/FormatText.h"
#include "services/work/BackgroundWork.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/EyeButtons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <exception>

namespace sv {
namespace {

// Page indexes of CardPanel. SetCard also uses them to index kCardHeaders, kCardInstructions and
// its focus list, so all four orders must change together.
enum { kNameCard, kProtectionCard, kSecurityCard, kDescriptionCard };
constexpr int kQualityBarHeight = 8;
constexpr QSize kOpeningCardSize(640, 480);

void Warn(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

// Replaces only the last suffix: "Home.old" has a suffix of 3 characters, so left(8 - 3 - 1) keeps
// "Home", and ".vlte" makes it "Home.vlte". A name without a suffix just gets the extension
// appended. Different typed names can therefore lead to the same file.
QString ChangeExtension(const QString& name, const QString& extension)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return base + extension;
}

} // namespace

QString BenchmarkAdvice(qint64 milliseconds)
{
    // Each limit belongs to the slower band: 249 ms is still fast, 250 ms is good, 1000 ms is
    // strong and 2000 ms is slow.
    if (milliseconds < 250)
        return kBenchmarkFast;
    if (milliseconds < 1000)
        return kBenchmarkGood;
    if (milliseconds < 2000)
        return kBenchmarkStrong;
    return kBenchmarkSlow;
}

TfrmNewFile::TfrmNewFile(QWidget* owner) : TfrmDialogTemplate(owner), ui(std::make_unique<Ui::TfrmNewFile>())
{
    setWindowTitle(kWizardCaption);
    // The timer starts at the first call and is shared by all wizards, so a single reading means
    // nothing; only the difference of two readings does. SetClock can replace it, and the
    // replacement is then called from the work handed to RunInBackground.
    Clock = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return timer.elapsed();
    };

    ui->setupUi(ClientArea());
    ui->Image1->setFixedHeight(kQualityBarHeight);
    // Adding a storage location belongs to the Home page, which cannot do it yet.
    pmAddStorage = new QMenu(ui->btnAddStorage);
    pmAddStorage->setObjectName(QStringLiteral("pmAddStorage"));
    for (const QString& command : kAddStorageCommands)
        pmAddStorage->addAction(command, this, [] { ShowFeatureNotAvailable(); });
    ui->btnAddStorage->setMenu(pmAddStorage);

    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Security->Form().btnBenchmark, &QPushButton::clicked, this, [this] { btnBenchmarkClick(); });
    connect(ui->edbListName, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->cbLocation, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    connect(ui->cbAuthenticationType, &QComboBox::currentIndexChanged, this, [this] { cbAuthenticationTypeChange(); });
    connect(ui->edbEnterPassword, &QLineEdit::textChanged, this, [this] { edbEnterPasswordChange(); });
    connect(ui->sbnEnterPassword, &QToolButton::clicked, this, [this] { sbnEnterPasswordClick(); });
    connect(ui->btnEasyPassword, &QToolButton::clicked, this, [this] { btnEasyPasswordClick(); });
    ConnectPwnedCheck(ui->btnCheckPwned, ui->edbEnterPassword);
    connect(ui->btnExtKeyFile, &QToolButton::clicked, this, [this] { btnExtKeyFileClick(); });
    connect(ui->btnExtKeyGenerate, &QToolButton::clicked, this, [this] { btnExtKeyGenerateClick(); });
    m_keyboard = new TVirtualKeyboardLink(this, ui->lblVKbd, ui->edbListName);
    ui->edbEnterPassword->installEventFilter(this);
    ui->edbRetypePassword->installEventFilter(this);

    // The wizard opens as wide as the strength bar makes it: the bar takes the width that the
    // confirmation box has on the protection card laid out at a new window's default size.
    ui->pgProtection->setGeometry(QRect(QPoint(), kOpeningCardSize));
    // Both layouts are activated by hand because the window is not shown yet and the confirmation
    // box would not have its width otherwise.
    ui->pgProtection->layout()->activate();
    ui->pnlMasterPassword->layout()->activate();
    // Has to follow the layout passes: the handler ends in PaintQualityImage, which reads the
    // confirmation box's width. It is called directly as well, since setting an unchanged index
    // emits no signal.
    ui->cbAuthenticationType->setCurrentIndex(0);
    cbAuthenticationTypeChange();
    UpdatePasswordEye();
    SetCard(kNameCard);
}

TfrmNewFile::~TfrmNewFile()
{
    // Clearing the boxes emits textChanged, which runs the strength display, so this belongs in
    // the destructor body while ui and the other members still exist.
    ui->edbEnterPassword->clear();
    ui->edbRetypePassword->clear();
}

int TfrmNewFile::Card() const
{
    return ui->CardPanel->currentIndex();
}

// Expects one of the four card constants, as the value indexes the arrays below unchecked. It does
// not validate the card being left; btnNextClick does that beforehand.
void TfrmNewFile::SetCard(int card)
{
    ui->CardPanel->setCurrentIndex(card);
    ui->lblHeader->setText(kCardHeaders[card]);
    ui->lblInstruction->setText(kCardInstructions[card]);
    // The target path is worked out anew on each entry to the last card, because the user may have
    // gone back and changed the name.
    ui->btnNext->setText(card == kDescriptionCard ? kFinish : kNext);
    if (card == kDescriptionCard)
        ui->lblTargetFile->setText(kTargetFile + QLatin1Char('\n') + TargetFilePath());
    // Focus is set only in a visible window. For the first card, which the constructor selects
    // before showing, FormShow does it.
    if (isVisible()) {
        QWidget* focus[] = {ui->edbListName, ui->edbEnterPassword, ui->Security->Form().cbKDFType, ui->memComments};
        focus[card]->setFocus();
    }
    UpdateActions();
}

// Until the storage locations are built, only local files can be created.
void TfrmNewFile::BuildLocations()
{
    // Can be called again, as the list is rebuilt from nothing. FFileStorage must be set
    // beforehand, because it decides the preselected row.
    ui->cbLocation->clear();
    std::vector<TFileStorageItem*> locations;
    if (const TSettingsContainer* settings = dmStorage().AppSettings())
        for (qsizetype k = 0; k < settings->StorageLocations.Count(); ++k)
            locations.push_back(settings->StorageLocations[k]);
    // The caller's storage is offered even when the settings do not list it, but it still has to
    // pass the filter below.
    if (FFileStorage && std::find(locations.begin(), locations.end(), FFileStorage) == locations.end())
        locations.push_back(FFileStorage);
    for (TFileStorageItem* location : locations) {
        if (location->LocationID != slidLocalFolder || !IsStorageLocationIdEnabled(location->LocationID))
            continue;
        // The entry carries the bare pointer as void*, and ValidateCard casts it back to
        // TFileStorageItem*. The items are not owned here and must outlive the dialog.
        ui->cbLocation->addItem(location->Title, QVariant::fromValue(static_cast<void*>(location)));
        if (location == FFileStorage)
            ui->cbLocation->setCurrentIndex(ui->cbLocation->count() - 1);
    }
    // Needed when no location qualified: the index may then never have changed, and no signal
    // would have disabled Next.
    UpdateActions();
}

void TfrmNewFile::UpdateActions()
{
    // While work runs, both buttons stay off whatever the card says, so signals arriving in the
    // meantime cannot enable them.
    if (m_busy) {
        ui->btnBack->setEnabled(false);
        ui->btnNext->setEnabled(false);
        return;
    }
    if (Card() == kNameCard) {
        // A box not yet typed in is not an error to point at.
        const QString problem = ui->edbListName->text().isEmpty() ? QString() : NameProblem();
        ui->lblNameError->setText(problem);
        ui->lblNameError->setVisible(!problem.isEmpty());
        ui->btnBack->setEnabled(false);
        ui->btnNext->setEnabled(NameProblem().isEmpty() && ui->cbLocation->currentIndex() >= 0);
    } else if (Card() == kProtectionCard) {
        ui->btnBack->setEnabled(true);
        ui->btnNext->setEnabled(true);
    }
}

void TfrmNewFile::btnBackClick()
{
    if (Card() > kNameCard)
        SetCard(Card() - 1);
}

void TfrmNewFile::btnNextClick()
{
    // EAbort means the user has already been told or has declined, so it ends the step silently;
    // other exceptions caught here are shown. In both cases the wizard stays on its card.
    try {
        if (!ValidateCard())
            return;
    } catch (const EAbort&) {
        return;
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
        return;
    }
    // accept() only closes the dialog with a positive result. Nothing has been derived or written
    // at this point.
    if (Card() == kDescriptionCard)
        accept();
    else
        SetCard(Card() + 1);
}

void TfrmNewFile::cbAuthenticationTypeChange()
{
    // The row index is compared with the TAuthenticationType values and later cast to that type,
    // so the entries must keep the enum's order.
    const int type = ui->cbAuthenticationType->currentIndex();
    ui->pnlMasterPassword->setVisible(type == atPasswordOnly || type == atPasswordAndExtKey);
    ui->pnlKeyFile->setVisible(type == atPasswordAndExtKey || type == atExtKeyOnly);
    UpdateQualityDisplay();
}

void TfrmNewFile::cbKDFTypeChange()
{
    ui->Security->cbKDFTypeChange();
}

void TfrmNewFile::cbAlgorithmChange()
{
    ui->Security->cbAlgorithmChange();
}

QString TfrmNewFile::DatabaseFileName() const
{
    return ChangeExtension(Trim(ui->edbListName->text()), QStringLiteral(".vlte"));
}

// The checks run on the trimmed name, in the same form that DatabaseFileName uses. Both separators
// are refused on every platform, so the name cannot lead out of the folder it is joined to in
// TargetFilePath.
QString TfrmNewFile::NameProblem() const
{
    const QString name = Trim(ui->edbListName->text());
    if (name.isEmpty())
        return kNameMissing;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return kNameWithFolder;
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return kNameIsFolder;
    return QString();
}

QString TfrmNewFile::TargetFilePath() const
{
    return QDir::cleanPath(QDir(ResolveProgramPath(ProgramOptions.Passwords)).filePath(DatabaseFileName()));
}

void TfrmNewFile::ListExistingFiles()
{
    // Emptied first, so a throw below leaves no names from an earlier call. FCurFile.Location must
    // already be set; ValidateCard does so just before calling.
    FExistingFiles.clear();
    if (FCurFile.Location != flLocal)
        throw EFeatureNotAvailable();
    const QDir folder(ResolveProgramPath(ProgramOptions.Passwords));
    // The empty option is tested on its own because existence alone would not reveal it: Qt treats
    // an empty directory path as the current directory.
    if (ProgramOptions.Passwords.isEmpty() || !folder.exists())
        throw ESVException(SysErrorMessage(ERROR_PATH_NOT_FOUND));
    FExistingFiles = folder.entryList({QStringLiteral("*.vlte")}, QDir::Files);
}

// A missing file is reported here and gives nullopt, so callers just stop without a message of
// their own. A returned key is the caller's to wipe.
std::optional<TKey256> TfrmNewFile::ReadSelectedKeyFile() const
{
    const QString path = ResolveProgramPath(ui->cbExtKeyFile->currentText());
    if (!QFileInfo::exists(path)) {
        Warn(FormatText(kErrorOpeningFile, {path}) + QLatin1Char('\n') +
             FormatText(kErrorLine, {SysErrorMessage(ERROR_FILE_NOT_FOUND)}) + QStringLiteral("\n\n"));
        return std::nullopt;
    }
    return ReadKeyFile(path);
}

bool TfrmNewFile::ValidateCard()
{
    const int type = ui->cbAuthenticationType->currentIndex();
    const bool withPassword = type == atPasswordOnly || type == atPasswordAndExtKey;
    switch (Card()) {
    case kNameCard: {
        // Without a selected row the data is an invalid QVariant and the pointer comes out null.
        // That returns false without a message, as UpdateActions already keeps Next disabled in
        // this state.
        FFileStorage = static_cast<TFileStorageItem*>(ui->cbLocation->currentData().value<void*>());
        if (!FFileStorage || !NameProblem().isEmpty())
            return false;
        FCurFile.FileStorageUUID = FFileStorage->UUID;
        FCurFile.Location = StorageLocationIdToFileLocation(FFileStorage->LocationID);
        // Read again on each attempt, so the overwrite question reflects the folder as it is now.
        ListExistingFiles();
        const QString name = DatabaseFileName();
        const bool exists = std::any_of(FExistingFiles.begin(), FExistingFiles.end(),
                                        [&](const QString& existing) { return SameText(existing, name); });
        if (exists && !MessageBoxes().AskWarningQuestion(QString(), kReplaceList)) {
            ui->edbListName->setFocus();
            return false;
        }
        return true;
    }
    case kProtectionCard:
        if (withPassword) {
            if (ui->edbEnterPassword->text().isEmpty()) {
                ui->edbEnterPassword->selectAll();
                Warn(kNoPassword);
                return false;
            }
            // The comparison is exact, including case. Only the second box is emptied, so the user
            // retypes just that one.
            if (ui->edbRetypePassword->text() != ui->edbEnterPassword->text()) {
                ui->edbRetypePassword->clear();
                Warn(kNotRetyped);
                return false;
            }
            const QString password = ui->edbEnterPassword->text();
            try {
                // The refusal has been shown by the policy.
                ProgramPolicy().CheckFeature(kFeatureSetMasterPassword, {password});
            } catch (const EAbort&) {
                ui->edbEnterPassword->setFocus();
                return false;
            }
        }
        if (type == atPasswordAndExtKey || type == atExtKeyOnly) {
            // A trial read, so an unusable key file shows up on this card and not after Finish.
            // The key is wiped at once, and CreateDatabase reads the file again.
            std::optional<TKey256> key = ReadSelectedKeyFile();
            if (!key)
                return false;
            WipeKey(*key);
        }
        return true;
    case kDescriptionCard:
        if (withPassword) {
            const QString password = ui->edbEnterPassword->text();
            // Case is ignored: the password "Rosebud" is refused in the hint "my rosebud sled".
            // contains() is true for an empty search text, so this relies on the protection card
            // having refused an empty password.
            if (ui->memHint->toPlainText().contains(password, Qt::CaseInsensitive)) {
                Warn(kPassInHint);
                return false;
            }
            if (ui->memComments->toPlainText().contains(password, Qt::CaseInsensitive)) {
                Warn(kPassInComment);
                return false;
            }
        }
        return true;
    default:
        return true;
    }
}

// Makes a new salt on each call, so the salt of a benchmark is not the one the database gets.
// Store may throw when no cipher or derivation is selected.
void TfrmNewFile::ApplySecuritySettings(TCurFile& file)
{
    file.KDFSalt = NewFingerprint();
    file.FileType = ftVLTE;
    ui->Security->Store(file);
}

void TfrmNewFile::RunBusy(const std::function<void()>& work)
{
    // Set before UpdateActions, which reads the flag to disable the buttons.
    m_busy = true;
    UpdateActions();
    ui->CardPanel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the dialog even when work throws. The flag must be down before
    // UpdateActions runs, or it would disable the buttons again; they are enabled by hand first
    // because UpdateActions decides only for the first two cards.
    const auto idleAgain = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        ui->CardPanel->setEnabled(true);
        m_busy = false;
        ui->btnBack->setEnabled(Card() != kNameCard);
        ui->btnNext->setEnabled(true);
        UpdateActions();
    });
    work();
}

void TfrmNewFile::btnBenchmarkClick()
{
    ApplySecuritySettings(FCurFile);
    // The work gets a copy of the settings and a generated password, so the measurement needs
    // neither the typed password nor a key file.
    const TCurFile file = FCurFile;
    const QString password = NewFingerprint();
    qint64 elapsed = 0;
    RunBusy([&] {
        RunInBackground(
            [&] {
                const qint64 start = Clock();
                TKey256 key = file.KeyFromPassword(password, std::nullopt);
                elapsed = Clock() - start;
                WipeKey(key);
            },
            false);
    });
    // The placeholder is replaced as plain text: 1234 ms gives 1234 / 1000.0 = "1.234" and the
    // title "Key derivation took 1.234 seconds."
    const QString title =
        QString(kBenchmarkTitle).replace(QStringLiteral("%.3f"), QString::number(elapsed / 1000.0, 'f', 3));
    MessageBoxes().ShowMessage(mtInformation, title, BenchmarkAdvice(elapsed));
}

bool TfrmNewFile::CreateDatabase(TCurFile& file, std::unique_ptr<TPassFile>& database)
{
    QString password = ui->edbEnterPassword->text();
    const auto wipePassword = qScopeGuard([&password] { std::fill(password.begin(), password.end(), QChar(u'\0')); });
    const TAuthenticationType type = static_cast<TAuthenticationType>(ui->cbAuthenticationType->currentIndex());
    std::optional<TKey256> keyFileKey;
    // The key file may have vanished or changed since the protection card checked it, so a failure
    // here still ends the creation before anything is built.
    if (type == atPasswordAndExtKey || type == atExtKeyOnly) {
        keyFileKey = ReadSelectedKeyFile();
        if (!keyFileKey)
            return false;
    }
    // A password typed before the user switched to key file only is still in its box and must not
    // enter the derivation.
    if (type == atExtKeyOnly)
        password.clear();

    // Must precede the copying below: the database has to carry the same salt, cipher and costs as
    // the record its key is derived from.
    ApplySecuritySettings(FCurFile);
    FCurFile.AuthType = type;
    auto created = std::make_unique<TPassFile>();
    created->Comments = ui->memComments->toPlainText();
    created->Hint = ui->memHint->toPlainText();
    created->FingerPrint = FCurFile.KDFSalt;
    created->EncType = FCurFile.EncType;
    created->KDFType = FCurFile.KDFType;
    created->KDFIterations = FCurFile.KDFIterations;
    created->KDFTimeCost = FCurFile.KDFTimeCost;
    created->KDFMemoryCost = FCurFile.KDFMemoryCost;
    created->KDFParallelism = FCurFile.KDFParallelism;
    created->AuthType = type;
    for (const QString& category : kDefaultCategories)
        created->Categories.Add(category);

    // The name card refuses these; nothing may be written outside the databases folder in any case.
    if (const QString problem = NameProblem(); !problem.isEmpty())
        throw ESVException(problem);
    FCurFile.DisplayFileName = TargetFilePath();
    FCurFile.LocalFileName = ResolveProgramPath(FCurFile.DisplayFileName);
    FCurFile.RemoteFileName.clear();

    created->MPHistoryItems().AddNew(password, ProgramPolicy().MasterPassword.History);
    RunBusy([&] {
        RunInBackground(
            [&] {
                // The derivation has to be complete before the save below, which is handed
                // FCurFile with this key.
                FCurFile.Key = FCurFile.KeyFromPassword(password, keyFileKey);
                if (keyFileKey)
                    WipeKey(*keyFileKey);
            },
            false);
        // The save runs its own worker and reports its own failure.
        if (!SaveDatabaseToLocation(FCurFile.DisplayFileName, FCurFile, *created))
            throw EAbort();
    });
    // The caller's record, the remembered options and the database pointer are touched only now,
    // so a failed derivation or save leaves them as they were.
    file = FCurFile;
    ProgramOptions.LastAuthType = type;
    // WipeKey clears the key's content but not the optional, so has_value() still tells whether a
    // key file was used.
    ProgramOptions.MRUKeyFiles = RecentKeyFilesAfterUse(ui->cbExtKeyFile, keyFileKey.has_value());
    database = std::move(created);
    return true;
}

void TfrmNewFile::edbEnterPasswordChange()
{
    UpdateQualityDisplay();
}

void TfrmNewFile::UpdateQualityDisplay()
{
    // The estimate goes into locals first, so a throw leaves the stored score, the text and the
    // bar agreeing with one another.
    int score = 0;
    QString text;
    try {
        text = EstimatePasswordString(ui->edbEnterPassword->text(), score);
    } catch (const std::exception&) {
        // A dictionary that cannot be read now keeps the last strength shown; the next change tries again.
        return;
    }
    m_qualityScore = score;
    ui->lblSecsToCrack->setText(text);
    PaintQualityImage();
}

void TfrmNewFile::PaintQualityImage()
{
    // At least one pixel, because a QImage of zero width is null and cannot be painted on.
    const int width = std::max(1, ui->edbRetypePassword->width());
    QImage bar(width, kQualityBarHeight, QImage::Format_RGB32);
    QPainter painter(&bar);
    PaintQualityBar(painter, m_qualityScore);
    // Painting must be finished before the image is turned into a pixmap.
    painter.end();
    ui->Image1->setFixedWidth(width);
    ui->Image1->setPixmap(QPixmap::fromImage(bar));
}

void TfrmNewFile::sbnEnterPasswordClick()
{
    // The checked button means hidden text. Both boxes switch together, so the confirmation never
    // shows what the first box hides.
    const QLineEdit::EchoMode mode = ui->sbnEnterPassword->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
    ui->edbEnterPassword->setEchoMode(mode);
    ui->edbRetypePassword->setEchoMode(mode);
    UpdatePasswordEye();
}

void TfrmNewFile::UpdatePasswordEye()
{
    UpdateEyeToolButton(ui->sbnEnterPassword, dmStorage().Images().svgSmall);
}

void TfrmNewFile::btnEasyPasswordClick()
{
    TWipingString password;
    if (!ExecutePrimaryPasswordGenerator(this, password))
        return;
    // Filling both boxes makes the retype check pass, and the first setText also refreshes the
    // strength through textChanged. A cancelled generator leaves the typed texts alone.
    ui->edbEnterPassword->setText(password.Text());
    ui->edbRetypePassword->setText(password.Text());
}

void TfrmNewFile::btnExtKeyFileClick()
{
    BrowseKeyFile(this, ui->cbExtKeyFile, m_chooseKeyFile);
}

void TfrmNewFile::btnExtKeyGenerateClick()
{
    // Goes in as a suggestion and comes back as the chosen file: the database name "Home" suggests
    // "Home.svk", and an empty name suggests nothing.
    QString fileName;
    if (!ui->edbListName->text().isEmpty())
        fileName = ChangeExtension(ui->edbListName->text(), QStringLiteral(".svk"));
    if (!ExecuteKeyFileGenerator(this, fileName) || fileName.isEmpty())
        return;
    PutKeyFileOnTop(ui->cbExtKeyFile, StoredFilePath(fileName));
}

void TfrmNewFile::lblVKbdClick()
{
    m_keyboard->Click();
}

bool TfrmNewFile::KeyboardShown() const noexcept
{
    return m_keyboard->KeyboardShown();
}

bool TfrmNewFile::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box estimates once more, which gives an estimate that failed during typing
    // another chance.
    if (watched == ui->edbEnterPassword && event->type() == QEvent::FocusOut && !ui->edbEnterPassword->text().isEmpty())
        UpdateQualityDisplay();
    // The bar keeps the confirmation box's width.
    if (watched == ui->edbRetypePassword && event->type() == QEvent::Resize)
        PaintQualityImage();
    return TfrmDialogTemplate::eventFilter(watched, event);
}

void TfrmNewFile::showEvent(QShowEvent* event)
{
    TfrmDialogTemplate::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window. Running FormShow then would reset the protection type and the key file the user has
    // chosen.
    if (!event->spontaneous())
        FormShow();
}

void TfrmNewFile::FormShow()
{
    ui->cbAuthenticationType->setCurrentIndex(atPasswordOnly);
    // The recent files are filled in first and the edit text emptied afterwards, so the list is on
    // offer but no key file is preselected.
    FillKeyFileList(ui->cbExtKeyFile, CleanRecentKeyFiles(ProgramOptions.MRUKeyFiles));
    ui->cbExtKeyFile->setEditText(QString());
    cbAuthenticationTypeChange();
    ui->edbListName->setFocus();
}

void TfrmNewFile::hideEvent(QHideEvent* event)
{
    TfrmDialogTemplate::hideEvent(event);
    // The keyboard link closes the keyboard.
    if (!event->spontaneous())
        HideBallon();
}

void TfrmNewFile::closeEvent(QCloseEvent* event)
{
    HideBallon();
    TfrmDialogTemplate::closeEvent(event);
}

bool ExecuteNewDatabaseWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* storage)
{
    // Declared before the form and so destroyed after it; the modal state also covers
    // CreateDatabase, which runs once the dialog has closed.
    const TModalStateGuard modal;
    TfrmNewFile form(QApplication::activeWindow());
    form.SetCurFile(file);
    // Must come before BuildLocations, which preselects this storage and offers it even if the
    // settings lack it.
    form.SetFileStorage(storage);
    form.BuildLocations();
    if (form.exec() != QDialog::Accepted)
        return false;
    return form.CreateDatabase(file, database);
}

} // namespace sv
