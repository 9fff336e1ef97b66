#include "databases/wizard/NewFile.h"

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
#include <QFormLayout>
#include <QHBoxLayout>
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
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sv {
namespace {

enum { kNameCard, kProtectionCard, kSecurityCard, kDescriptionCard };
constexpr int kQualityBarHeight = 8;

QWidget* Rows(QFormLayout*& layout)
{
    auto* panel = new QWidget;
    layout = new QFormLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

void Warn(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

QToolButton* ToolButton(const QString& text, const QString& hint)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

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
    if (milliseconds < 250)
        return kBenchmarkFast;
    if (milliseconds < 1000)
        return kBenchmarkGood;
    if (milliseconds < 2000)
        return kBenchmarkStrong;
    return kBenchmarkSlow;
}

TfrmNewFile::TfrmNewFile(QWidget* owner) : TfrmDialogTemplate(owner)
{
    setWindowTitle(kWizardCaption);
    Clock = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return timer.elapsed();
    };

    auto* client = new QVBoxLayout(ClientArea());
    lblHeader = new QLabel;
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);
    lblInstruction = new QLabel;
    lblInstruction->setWordWrap(true);
    client->addWidget(lblHeader);
    client->addWidget(lblInstruction);
    CardPanel = new QStackedWidget;
    client->addWidget(CardPanel, 1);

    QFormLayout* rows = nullptr;
    QWidget* card = Rows(rows);
    edbListName = new QLineEdit;
    lblNameError = new QLabel;
    lblNameError->setWordWrap(true);
    lblNameError->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblNameError->hide();
    cbLocation = new QComboBox;
    btnAddStorage = new QPushButton(kAddStorage);
    // Adding a storage location belongs to the Home page, which cannot do it yet.
    pmAddStorage = new QMenu(btnAddStorage);
    for (const QString& command : kAddStorageCommands)
        pmAddStorage->addAction(command, this, [] { ShowFeatureNotAvailable(); });
    btnAddStorage->setMenu(pmAddStorage);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(cbLocation, 1);
    locationRow->addWidget(btnAddStorage);
    rows->addRow(QStringLiteral("Database name:"), edbListName);
    rows->addRow(QString(), lblNameError);
    rows->addRow(QStringLiteral("Storage location:"), locationRow);
    CardPanel->addWidget(card);

    card = Rows(rows);
    cbAuthenticationType = new QComboBox;
    for (const QString& type : kNewDatabaseAuthenticationTypes)
        cbAuthenticationType->addItem(type);
    rows->addRow(QStringLiteral("Protected by:"), cbAuthenticationType);
    QFormLayout* section = nullptr;
    pnlKeyFile = Rows(section);
    cbExtKeyFile = new QComboBox;
    cbExtKeyFile->setEditable(true);
    cbExtKeyFile->setInsertPolicy(QComboBox::NoInsert);
    btnExtKeyFile = ToolButton(QStringLiteral("..."), kOpenKeyFile);
    btnExtKeyGenerate = ToolButton(QStringLiteral("+"), kGenerateKeyFile);
    auto* keyFileRow = new QHBoxLayout;
    keyFileRow->addWidget(cbExtKeyFile, 1);
    keyFileRow->addWidget(btnExtKeyFile);
    keyFileRow->addWidget(btnExtKeyGenerate);
    section->addRow(new QLabel(QStringLiteral("KEY FILE")));
    section->addRow(kKeyFileLabel, keyFileRow);
    rows->addRow(pnlKeyFile);
    pnlMasterPassword = Rows(section);
    edbEnterPassword = new QLineEdit;
    edbEnterPassword->setEchoMode(QLineEdit::Password);
    sbnEnterPassword = ToolButton(QString(), kShowHidePassword);
    sbnEnterPassword->setCheckable(true);
    sbnEnterPassword->setChecked(true);
    btnEasyPassword = ToolButton(QStringLiteral("*"), kGeneratePassword);
    edbRetypePassword = new QLineEdit;
    edbRetypePassword->setEchoMode(QLineEdit::Password);
    btnCheckPwned = new QPushButton(kCheckPwned);
    Image1 = new QLabel;
    Image1->setFixedHeight(kQualityBarHeight);
    lblSecsToCrack = new QLabel;
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(edbEnterPassword, 1);
    passwordRow->addWidget(sbnEnterPassword);
    passwordRow->addWidget(btnEasyPassword);
    auto* retypeRow = new QHBoxLayout;
    retypeRow->addWidget(edbRetypePassword, 1);
    retypeRow->addWidget(btnCheckPwned);
    section->addRow(new QLabel(QStringLiteral("MASTER PASSWORD")));
    section->addRow(QStringLiteral("Master password:"), passwordRow);
    section->addRow(QStringLiteral("Confirm master password:"), retypeRow);
    // The field column gives the bar the confirmation box's left edge; its width follows the box.
    section->addRow(QString(), Image1);
    section->addRow(QString(), lblSecsToCrack);
    rows->addRow(pnlMasterPassword);
    lblVKbd = new QLabel;
    lblVKbd->setObjectName(QStringLiteral("lblVKbd"));
    rows->addRow(lblVKbd);
    CardPanel->addWidget(card);

    card = Rows(rows);
    m_kdfRows = new TKeyDerivationRows;
    rows->addRow(m_kdfRows);
    cbKDFType = m_kdfRows->cbKDFType;
    btnBenchmark = m_kdfRows->btnBenchmark;
    pnlIterations = m_kdfRows->pnlIterations;
    nbIterations = m_kdfRows->nbIterations;
    pnlArgon = m_kdfRows->pnlArgon;
    edArgonMemory = m_kdfRows->edArgonMemory;
    edArgonTimeCost = m_kdfRows->edArgonTimeCost;
    edArgonParallelism = m_kdfRows->edArgonParallelism;
    cbAlgorithm = m_kdfRows->cbAlgorithm;
    lblAlgorithm = m_kdfRows->lblAlgorithm;
    CardPanel->addWidget(card);

    card = Rows(rows);
    memComments = new QPlainTextEdit;
    memHint = new QPlainTextEdit;
    // Tab leaves the boxes, so that the keyboard reaches Finish.
    memComments->setTabChangesFocus(true);
    memHint->setTabChangesFocus(true);
    lblTargetFile = new QLabel;
    lblTargetFile->setWordWrap(true);
    lblTargetFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addRow(QStringLiteral("Database description:"), memComments);
    rows->addRow(QStringLiteral("Password hint:"), memHint);
    rows->addRow(lblTargetFile);
    rows->addRow(new QLabel(QStringLiteral("Click Finish to complete the new database creation.")));
    CardPanel->addWidget(card);

    auto* buttons = new QHBoxLayout;
    btnBack = new QPushButton(kBack);
    btnNext = new QPushButton(kNext);
    btnCancel = new QPushButton(kCancel);
    btnNext->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    client->addLayout(buttons);
    // The eye and generator buttons come after the confirmation box; from the last box Tab goes to Finish.
    QWidget::setTabOrder(edbEnterPassword, edbRetypePassword);
    QWidget::setTabOrder(edbRetypePassword, btnCheckPwned);
    QWidget::setTabOrder(btnCheckPwned, sbnEnterPassword);
    QWidget::setTabOrder(sbnEnterPassword, btnEasyPassword);
    QWidget::setTabOrder(memComments, memHint);
    QWidget::setTabOrder(memHint, btnNext);
    QWidget::setTabOrder(btnNext, btnBack);
    QWidget::setTabOrder(btnBack, btnCancel);

    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBenchmark, &QPushButton::clicked, this, [this] { btnBenchmarkClick(); });
    connect(edbListName, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(cbLocation, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    connect(cbAuthenticationType, &QComboBox::currentIndexChanged, this, [this] { cbAuthenticationTypeChange(); });
    connect(edbEnterPassword, &QLineEdit::textChanged, this, [this] { edbEnterPasswordChange(); });
    connect(sbnEnterPassword, &QToolButton::clicked, this, [this] { sbnEnterPasswordClick(); });
    connect(btnEasyPassword, &QToolButton::clicked, this, [this] { btnEasyPasswordClick(); });
    ConnectPwnedCheck(btnCheckPwned, edbEnterPassword);
    connect(btnExtKeyFile, &QToolButton::clicked, this, [this] { btnExtKeyFileClick(); });
    connect(btnExtKeyGenerate, &QToolButton::clicked, this, [this] { btnExtKeyGenerateClick(); });
    m_keyboard = new TVirtualKeyboardLink(this, lblVKbd, edbListName);
    edbEnterPassword->installEventFilter(this);
    edbRetypePassword->installEventFilter(this);

    cbAuthenticationType->setCurrentIndex(0);
    cbAuthenticationTypeChange();
    UpdatePasswordEye();
    SetCard(kNameCard);
}

TfrmNewFile::~TfrmNewFile()
{
    edbEnterPassword->clear();
    edbRetypePassword->clear();
}

int TfrmNewFile::Card() const
{
    return CardPanel->currentIndex();
}

void TfrmNewFile::SetCard(int card)
{
    CardPanel->setCurrentIndex(card);
    lblHeader->setText(kCardHeaders[card]);
    lblInstruction->setText(kCardInstructions[card]);
    btnNext->setText(card == kDescriptionCard ? kFinish : kNext);
    if (card == kDescriptionCard)
        lblTargetFile->setText(kTargetFile + QLatin1Char('\n') + TargetFilePath());
    if (isVisible()) {
        QWidget* focus[] = {edbListName, edbEnterPassword, cbKDFType, memComments};
        focus[card]->setFocus();
    }
    UpdateActions();
}

// Until the storage locations are built, only local files can be created.
void TfrmNewFile::BuildLocations()
{
    cbLocation->clear();
    std::vector<TFileStorageItem*> locations;
    if (const TSettingsContainer* settings = dmStorage().AppSettings())
        for (qsizetype k = 0; k < settings->StorageLocations.Count(); ++k)
            locations.push_back(settings->StorageLocations[k]);
    if (FFileStorage && std::find(locations.begin(), locations.end(), FFileStorage) == locations.end())
        locations.push_back(FFileStorage);
    for (TFileStorageItem* location : locations) {
        if (location->LocationID != slidLocalFolder || !IsStorageLocationIdEnabled(location->LocationID))
            continue;
        cbLocation->addItem(location->Title, QVariant::fromValue(static_cast<void*>(location)));
        if (location == FFileStorage)
            cbLocation->setCurrentIndex(cbLocation->count() - 1);
    }
    UpdateActions();
}

void TfrmNewFile::UpdateActions()
{
    if (m_busy) {
        btnBack->setEnabled(false);
        btnNext->setEnabled(false);
        return;
    }
    if (Card() == kNameCard) {
        // A box not yet typed in is not an error to point at.
        const QString problem = edbListName->text().isEmpty() ? QString() : NameProblem();
        lblNameError->setText(problem);
        lblNameError->setVisible(!problem.isEmpty());
        btnBack->setEnabled(false);
        btnNext->setEnabled(NameProblem().isEmpty() && cbLocation->currentIndex() >= 0);
    } else if (Card() == kProtectionCard) {
        btnBack->setEnabled(true);
        btnNext->setEnabled(true);
    }
}

void TfrmNewFile::btnBackClick()
{
    if (Card() > kNameCard)
        SetCard(Card() - 1);
}

void TfrmNewFile::btnNextClick()
{
    try {
        if (!ValidateCard())
            return;
    } catch (const EAbort&) {
        return;
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
        return;
    }
    if (Card() == kDescriptionCard)
        accept();
    else
        SetCard(Card() + 1);
}

void TfrmNewFile::cbAuthenticationTypeChange()
{
    const int type = cbAuthenticationType->currentIndex();
    pnlMasterPassword->setVisible(type == atPasswordOnly || type == atPasswordAndExtKey);
    pnlKeyFile->setVisible(type == atPasswordAndExtKey || type == atExtKeyOnly);
    UpdateQualityDisplay();
}

void TfrmNewFile::cbKDFTypeChange()
{
    m_kdfRows->cbKDFTypeChange();
}

void TfrmNewFile::cbAlgorithmChange()
{
    m_kdfRows->cbAlgorithmChange();
}

QString TfrmNewFile::DatabaseFileName() const
{
    return ChangeExtension(Trim(edbListName->text()), QStringLiteral(".vlte"));
}

QString TfrmNewFile::NameProblem() const
{
    const QString name = Trim(edbListName->text());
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
    FExistingFiles.clear();
    if (FCurFile.Location != flLocal)
        throw EFeatureNotAvailable();
    const QDir folder(ResolveProgramPath(ProgramOptions.Passwords));
    if (ProgramOptions.Passwords.isEmpty() || !folder.exists())
        throw ESVException(SysErrorMessage(ERROR_PATH_NOT_FOUND));
    FExistingFiles = folder.entryList({QStringLiteral("*.vlte")}, QDir::Files);
}

std::optional<TKey256> TfrmNewFile::ReadSelectedKeyFile() const
{
    const QString path = ResolveProgramPath(cbExtKeyFile->currentText());
    if (!QFileInfo::exists(path)) {
        Warn(FormatText(kErrorOpeningFile, {path}) + QLatin1Char('\n') +
             FormatText(kErrorLine, {SysErrorMessage(ERROR_FILE_NOT_FOUND)}) + QStringLiteral("\n\n"));
        return std::nullopt;
    }
    return ReadKeyFile(path);
}

bool TfrmNewFile::ValidateCard()
{
    const int type = cbAuthenticationType->currentIndex();
    const bool withPassword = type == atPasswordOnly || type == atPasswordAndExtKey;
    switch (Card()) {
    case kNameCard: {
        FFileStorage = static_cast<TFileStorageItem*>(cbLocation->currentData().value<void*>());
        if (!FFileStorage || !NameProblem().isEmpty())
            return false;
        FCurFile.FileStorageUUID = FFileStorage->UUID;
        FCurFile.Location = StorageLocationIdToFileLocation(FFileStorage->LocationID);
        ListExistingFiles();
        const QString name = DatabaseFileName();
        const bool exists = std::any_of(FExistingFiles.begin(), FExistingFiles.end(),
                                        [&](const QString& existing) { return SameText(existing, name); });
        if (exists && !MessageBoxes().AskWarningQuestion(QString(), kReplaceList)) {
            edbListName->setFocus();
            return false;
        }
        return true;
    }
    case kProtectionCard:
        if (withPassword) {
            if (edbEnterPassword->text().isEmpty()) {
                edbEnterPassword->selectAll();
                Warn(kNoPassword);
                return false;
            }
            if (edbRetypePassword->text() != edbEnterPassword->text()) {
                edbRetypePassword->clear();
                Warn(kNotRetyped);
                return false;
            }
            const QString password = edbEnterPassword->text();
            try {
                // The refusal has been shown by the policy.
                ProgramPolicy().CheckFeature(kFeatureSetMasterPassword, {password});
            } catch (const EAbort&) {
                edbEnterPassword->setFocus();
                return false;
            }
        }
        if (type == atPasswordAndExtKey || type == atExtKeyOnly) {
            std::optional<TKey256> key = ReadSelectedKeyFile();
            if (!key)
                return false;
            WipeKey(*key);
        }
        return true;
    case kDescriptionCard:
        if (withPassword) {
            const QString password = edbEnterPassword->text();
            if (memHint->toPlainText().contains(password, Qt::CaseInsensitive)) {
                Warn(kPassInHint);
                return false;
            }
            if (memComments->toPlainText().contains(password, Qt::CaseInsensitive)) {
                Warn(kPassInComment);
                return false;
            }
        }
        return true;
    default:
        return true;
    }
}

void TfrmNewFile::ApplySecuritySettings(TCurFile& file)
{
    file.KDFSalt = NewFingerprint();
    file.FileType = ftVLTE;
    m_kdfRows->Store(file);
}

void TfrmNewFile::RunBusy(const std::function<void()>& work)
{
    m_busy = true;
    UpdateActions();
    CardPanel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto idleAgain = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        CardPanel->setEnabled(true);
        m_busy = false;
        btnBack->setEnabled(Card() != kNameCard);
        btnNext->setEnabled(true);
        UpdateActions();
    });
    work();
}

void TfrmNewFile::btnBenchmarkClick()
{
    ApplySecuritySettings(FCurFile);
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
    const QString title =
        QString(kBenchmarkTitle).replace(QStringLiteral("%.3f"), QString::number(elapsed / 1000.0, 'f', 3));
    MessageBoxes().ShowMessage(mtInformation, title, BenchmarkAdvice(elapsed));
}

bool TfrmNewFile::CreateDatabase(TCurFile& file, std::unique_ptr<TPassFile>& database)
{
    QString password = edbEnterPassword->text();
    const auto wipePassword = qScopeGuard([&password] { std::fill(password.begin(), password.end(), QChar(u'\0')); });
    const TAuthenticationType type = static_cast<TAuthenticationType>(cbAuthenticationType->currentIndex());
    std::optional<TKey256> keyFileKey;
    if (type == atPasswordAndExtKey || type == atExtKeyOnly) {
        keyFileKey = ReadSelectedKeyFile();
        if (!keyFileKey)
            return false;
    }
    if (type == atExtKeyOnly)
        password.clear();

    ApplySecuritySettings(FCurFile);
    FCurFile.AuthType = type;
    auto created = std::make_unique<TPassFile>();
    created->Comments = memComments->toPlainText();
    created->Hint = memHint->toPlainText();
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
                FCurFile.Key = FCurFile.KeyFromPassword(password, keyFileKey);
                if (keyFileKey)
                    WipeKey(*keyFileKey);
            },
            false);
        // The save runs its own worker and reports its own failure.
        if (!SaveDatabaseToLocation(FCurFile.DisplayFileName, FCurFile, *created))
            throw EAbort();
    });
    file = FCurFile;
    ProgramOptions.LastAuthType = type;
    ProgramOptions.MRUKeyFiles = RecentKeyFilesAfterUse(cbExtKeyFile, keyFileKey.has_value());
    database = std::move(created);
    return true;
}

void TfrmNewFile::edbEnterPasswordChange()
{
    UpdateQualityDisplay();
}

void TfrmNewFile::UpdateQualityDisplay()
{
    int score = 0;
    QString text;
    try {
        text = EstimatePasswordString(edbEnterPassword->text(), score);
    } catch (const std::exception&) {
        // A dictionary that cannot be read now keeps the last strength shown; the next change tries again.
        return;
    }
    m_qualityScore = score;
    lblSecsToCrack->setText(text);
    PaintQualityImage();
}

void TfrmNewFile::PaintQualityImage()
{
    const int width = std::max(1, edbRetypePassword->width());
    QImage bar(width, kQualityBarHeight, QImage::Format_RGB32);
    QPainter painter(&bar);
    PaintQualityBar(painter, m_qualityScore);
    painter.end();
    Image1->setFixedWidth(width);
    Image1->setPixmap(QPixmap::fromImage(bar));
}

void TfrmNewFile::sbnEnterPasswordClick()
{
    const QLineEdit::EchoMode mode = sbnEnterPassword->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
    edbEnterPassword->setEchoMode(mode);
    edbRetypePassword->setEchoMode(mode);
    UpdatePasswordEye();
}

void TfrmNewFile::UpdatePasswordEye()
{
    UpdateEyeToolButton(sbnEnterPassword, dmStorage().Images().svgSmall);
}

void TfrmNewFile::btnEasyPasswordClick()
{
    TWipingString password;
    if (!ExecutePrimaryPasswordGenerator(this, password))
        return;
    edbEnterPassword->setText(password.Text());
    edbRetypePassword->setText(password.Text());
}

void TfrmNewFile::btnExtKeyFileClick()
{
    BrowseKeyFile(this, cbExtKeyFile, m_chooseKeyFile);
}

void TfrmNewFile::btnExtKeyGenerateClick()
{
    QString fileName;
    if (!edbListName->text().isEmpty())
        fileName = ChangeExtension(edbListName->text(), QStringLiteral(".svk"));
    if (!ExecuteKeyFileGenerator(this, fileName) || fileName.isEmpty())
        return;
    PutKeyFileOnTop(cbExtKeyFile, StoredFilePath(fileName));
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
    if (watched == edbEnterPassword && event->type() == QEvent::FocusOut && !edbEnterPassword->text().isEmpty())
        UpdateQualityDisplay();
    // The bar keeps the confirmation box's width.
    if (watched == edbRetypePassword && event->type() == QEvent::Resize)
        PaintQualityImage();
    return TfrmDialogTemplate::eventFilter(watched, event);
}

void TfrmNewFile::showEvent(QShowEvent* event)
{
    TfrmDialogTemplate::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmNewFile::FormShow()
{
    cbAuthenticationType->setCurrentIndex(atPasswordOnly);
    FillKeyFileList(cbExtKeyFile, CleanRecentKeyFiles(ProgramOptions.MRUKeyFiles));
    cbExtKeyFile->setEditText(QString());
    cbAuthenticationTypeChange();
    edbListName->setFocus();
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
    const TModalStateGuard modal;
    TfrmNewFile form(QApplication::activeWindow());
    form.FCurFile = file;
    form.FFileStorage = storage;
    form.BuildLocations();
    if (form.exec() != QDialog::Accepted)
        return false;
    return form.CreateDatabase(file, database);
}

} // namespace sv
