/*
 * Builds the modal About box and fits it to the DPI of its monitor. The constructor sets the
 * picture, the product name and the OK button. The version and the caption follow in showEvent, so
 * VersionText gives the version only after the box was first shown. ApplyLayout runs at that point
 * and again after each screen change.
 */
#include "mainwindow/commands/AboutBox.h"

#include "services/folders/ProgramFolder.h"
#include "services/globals/ModalState.h"
#include "services/texts/FormatText.h"
#include "ui/base/SvgIconImage.h"
#include "ui/base/WindowPlacement.h"

#include "ui_AboutBox.h"

#include <QEvent>
#include <QFile>
#include <QScreen>
#include <QShowEvent>

namespace sv {
namespace {

const QString IDS_ABOUT = QStringLiteral("About %s");
const QString IDS_1 = QStringLiteral("(64-bit)");
const QString kProductName = QStringLiteral("Sentrova Vault 19");

QByteArray ProductPicture()
{
    QFile file(QStringLiteral(":/svg/PROGRAM.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPixelSize(14);
    setFont(font);
    ui->imgSentrovaVault->LoadFromData(ProductPicture());
    QFont productFont = ui->lblProduct->font();
    productFont.setBold(true);
    productFont.setPixelSize(20);
    ui->lblProduct->setFont(productFont);
    ui->lblProduct->setText(kProductName);
    ui->btnOK->setAutoDefault(true);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAbout::~TfrmAbout() = default;

TSVGIconImage* TfrmAbout::imgSentrovaVault() const
{
    return ui->imgSentrovaVault;
}

QString TfrmAbout::VersionText() const
{
    return ui->VersionLabel->text();
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, as when a minimised box is restored;
    // they change neither texts nor layout.
    if (!event->spontaneous()) {
        ui->VersionLabel->setText(FormatText(QStringLiteral("Program version: %s"), {GetProgramVersion()}) +
                                  QLatin1Char(' ') + IDS_1);
        setWindowTitle(FormatText(IDS_ABOUT, {kProductName}));
        ApplyLayout();
    }
    QDialog::showEvent(event);
    // Comes last, because the base class places the dialog itself and ApplyLayout has just changed
    // its size.
    if (!event->spontaneous())
        CenterOnMainForm(*this);
}

bool TfrmAbout::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A move to a monitor of another DPI.
    if (event->type() == QEvent::ScreenChangeInternal)
        ApplyLayout();
    return handled;
}

void TfrmAbout::ApplyLayout()
{
    // At 144 dpi the scale is 1.5, so the picture is 786 pixels wide less the side margins, and
    // 420 high.
    const double scale = logicalDpiY() / 96.0;
    ui->imgSentrovaVault->setFixedSize(
        int(524 * scale) - layout()->contentsMargins().left() - layout()->contentsMargins().right(), int(280 * scale));
    adjustSize();
}

void ShowAboutDialog(QWidget* mainWindow)
{
    // Qt counts a minimised window as visible, hence the separate test.
    const bool hidden = !mainWindow || !mainWindow->isVisible() || mainWindow->isMinimized();
    TfrmAbout about(hidden ? nullptr : mainWindow);
    TModalStateGuard modal;
    about.exec();
}

} // namespace sv
