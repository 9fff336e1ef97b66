/*
 * Makes a key file from mouse movements. A movement over the matrix starts a one-shot timer, which
 * takes one character from the matrix, appends it to SPWD and advances the progress bar. Once
 * enough characters are there, the next movement derives the key into the caller's buffer and
 * shows it in hexadecimal. m_moving lets one movement through at a time and stays set when the key
 * is made. Saving resolves the file name, asks before overwriting and writes the key from the
 * buffer.
 */
#include "tools/ExtKeyGenerator.h"

#include "ui_ExtKeyGenerator.h"

#include "core/crypto/LegacyKdf.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/keyfiles/KeyFile.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/texts/FormatText.h"
#include "tools/widgets/MatrixBox.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>
#include <QTimer>

namespace sv {
namespace {

QString ExtKeyText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmExtKeyGenerator.") + id).constData(), english);
}

const QString kKeyFileExtension = QStringLiteral("svk");

// Replaces only the last extension and keeps the folder: "a.b.txt" becomes "a.b.svk", and "key"
// becomes "key.svk".
QString WithKeyFileExtension(const QString& name)
{
    const QFileInfo info(name);
    return QDir(info.path()).filePath(info.completeBaseName() + QLatin1Char('.') + kKeyFileExtension);
}

// Compares the cleaned path texts without regard to case; links are not resolved.
bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// An empty name stays empty, which callers can test for. "my.key" becomes "my.svk" in the data
// folder, while "sub/my.key" lands in a subfolder of it and keeps its extension, as does an
// absolute name elsewhere.
QString KeyFileTarget(const QString& name)
{
    const QString expanded = ExpandEnvironmentPath(name);
    if (expanded.isEmpty())
        return expanded;
    // The program's folder is read-only once installed: bare and relative names go to the data folder.
    const QString absolute = QDir::cleanPath(QDir(DataFolder).absoluteFilePath(expanded));
    if (SameFolder(QFileInfo(absolute).path(), DataFolder))
        return WithKeyFileExtension(absolute);
    return absolute;
}

// The key is bound by reference, so the caller's buffer must outlive the dialog.
TfrmExtKeyGenerator::TfrmExtKeyGenerator(QWidget* owner, TKey256& key, IRandomSource& random)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmExtKeyGenerator>()), m_key(key)
{
    ui->setupUi(this);
    MovementDelay = RandomMovementDelay();

    m_matrix = PlaceMatrixBox(*ui->pnlGenerator, random);
    m_matrix->UpdateGenerator();
    m_matrix->Start();
    connect(m_matrix, &TMatrixBox::mouseMoved, this, [this] { MatrixMouseMove(); });

    const TVirtualImageList* icons = &dmStorage().Images().svgSmall;
    QAction* eye = ui->Password->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("PasswordEye"));
    SetPasswordEyeButton(ui->Password, eye, *icons);
    connect(eye, &QAction::triggered, this, [this, eye, icons] {
        ui->Password->setEchoMode(ui->Password->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                                  : QLineEdit::Password);
        SetPasswordEyeButton(ui->Password, eye, *icons);
    });
    QAction* browse = ui->edtSaveFile->addAction(QIcon(), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("edtSaveFileButton"));
    browse->setText(QStringLiteral("..."));
    browse->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(browse, &QAction::triggered, this, [this] { ChooseFile(); });

    connect(ui->edtSaveFile, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    // Emptying the field sets the bar back first, so that UpdateActions already sees the new value
    // and disables saving.
    connect(ui->Password, &QLineEdit::textChanged, this, [this] {
        if (ui->Password->text().isEmpty())
            ui->ProgressBar1->setValue(0);
        UpdateActions();
    });
    connect(ui->btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

TfrmExtKeyGenerator::~TfrmExtKeyGenerator() = default;

void TfrmExtKeyGenerator::MatrixMouseMove()
{
    if (m_moving)
        return;
    // With a maximum of 100, each of the first 100 successful draws adds a character, and it is
    // the movement after them that derives the key.
    if (SPWD.Text().size() >= ui->ProgressBar1->maximum()) {
        const SecureBytes derived = LegacyKeyFromPassword(TKey256::Size, SPWD.Text());
        m_key = TKey256(std::span<const std::uint8_t>(derived.data(), derived.size()));
        QString hex;
        // Each byte gives two upper-case digits with a leading zero, so 10 becomes "0A" and the 32
        // bytes make 64 digits.
        for (std::size_t i = 0; i < TKey256::Size; ++i)
            hex += QStringLiteral("%1").arg(m_key[i], 2, 16, QLatin1Char('0')).toUpper();
        ui->Password->setText(hex);
        // The key is made: no movement changes anything from now on.
        m_moving = true;
        SPWD.Wipe();
        UpdateActions();
        return;
    }
    // Set before the timer starts, so movements during the wait are dropped rather than queued.
    m_moving = true;
    // Without a delay function the wait is 0, but the character is still taken from the event loop
    // and not inside the mouse signal. With the dialog as context, the callback is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(MovementDelay ? MovementDelay() : 0, this, [this] { TakeCharacter(); });
}

void TfrmExtKeyGenerator::TakeCharacter()
{
    try {
        // The bar advances in the same callback that appends the character, so a draw that
        // delivers none leaves both unchanged.
        m_matrix->TakeRandomChar([] { return true; },
                                 [this](QChar code) {
                                     QString collected = SPWD.Text();
                                     collected.append(code);
                                     SPWD.Assign(std::move(collected));
                                     ui->ProgressBar1->setValue(ui->ProgressBar1->value() + 1);
                                 });
    } catch (const std::exception& error) {
        // The exception is reported here because it must not escape into Qt's event loop.
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
    }
    // Reached after a failure too, so the next movement can try again; left set, the flag would
    // end collecting for good.
    m_moving = false;
}

// A full bar alone is not enough: after the last character the key does not exist until one more
// movement, and the empty password field keeps saving disabled until then.
void TfrmExtKeyGenerator::UpdateActions()
{
    ui->btnSave->setEnabled(ui->ProgressBar1->value() >= ui->ProgressBar1->maximum() &&
                            !ui->edtSaveFile->text().isEmpty() && !ui->Password->text().isEmpty());
}

void TfrmExtKeyGenerator::ChooseFile()
{
    const QString current = KeyFileTarget(ui->edtSaveFile->text());
    const QString keyFilter = ExtKeyText("KeyFilter", "Key files (*.svk)");
    QString selectedFilter = keyFilter;
    // The file dialog's own overwrite question is turned off because btnSaveClick asks it, which
    // also covers names typed by hand.
    QString name =
        QFileDialog::getSaveFileName(this, QString(), QFileInfo::exists(current) ? current : QString(),
                                     keyFilter + QStringLiteral(";;") + ExtKeyText("AllFilter", "All Files (*)"),
                                     &selectedFilter, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return;
    // Only the key-file filter forces the extension; under "All Files" the chosen name keeps its
    // own.
    if (selectedFilter == keyFilter)
        name = WithKeyFileExtension(name);
    ui->edtSaveFile->setText(MakePortablePath(name));
    UpdateActions();
}

void TfrmExtKeyGenerator::btnSaveClick()
{
    // The method is public and can be called without the button, so the button's state is checked
    // here as well.
    if (!ui->btnSave->isEnabled())
        return;
    const QString name = KeyFileTarget(ui->edtSaveFile->text());
    if (QFileInfo::exists(name) &&
        !MessageBoxes().AskWarningQuestion(
            windowTitle(),
            FormatText(ExtKeyText("txtExistsDefault", "A file named %s already exists. Do you want to overwrite it?"),
                       {name})))
        return;
    // The field receives the resolved name before writing, so the caller later reads the path that
    // was really used. If writing fails, the dialog stays open.
    ui->edtSaveFile->setText(name);
    if (WriteKeyFile(m_key, name))
        accept();
}

bool ExecuteKeyFileGeneratorWith(QWidget* owner, QString& fileName, TKey256& key, IRandomSource& random)
{
    // Declared before the dialog and so destroyed after it: the buffer is cleared once nothing
    // refers to it any more, also when an exception passes through.
    struct TWipeOnExit
    {
        TKey256& Key;
        ~TWipeOnExit() { Key = TKey256(); }
    } wipe{key};
    TModalStateGuard modal;
    TfrmExtKeyGenerator form(owner ? owner : QApplication::activeWindow(), key, random);
    form.Form().edtSaveFile->setText(fileName);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The caller's name changes only after a successful save; on Cancel it keeps its old value.
    fileName = KeyFileTarget(form.Form().edtSaveFile->text());
    return true;
}

namespace {

class TProgramKeyFileGenerator : public TDrawsFromRandomSource<IKeyFileGenerator>
{
public:
    using TDrawsFromRandomSource::TDrawsFromRandomSource;
    bool Execute(QWidget* owner, QString& fileName) override
    {
        // The key lives only for this call; the caller gets nothing but the file name.
        TKey256 key;
        return ExecuteKeyFileGeneratorWith(owner, fileName, key, m_random);
    }
};

} // namespace

std::unique_ptr<IKeyFileGenerator> CreateKeyFileGenerator(IRandomSource& random)
{
    return std::make_unique<TProgramKeyFileGenerator>(random);
}

} // namespace sv
