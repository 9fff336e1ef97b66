/*
 * Builds the common frame of the dialogs: a fixed-height header with the logo above a client area,
 * in a form layout without margins. The constructor sets everything up once. Each show then renews
 * the header height and puts the header back on top before the dialog is centred.
 */
#include "ui/base/DialogTemplate.h"

#include "ui/base/HeaderColors.h"
#include "ui/base/SvgIconImage.h"
#include "ui/base/WindowPlacement.h"

#include <QFile>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace sv {

namespace {
// A resource that cannot be opened gives empty data.
QByteArray LogoTopImage()
{
    QFile file(QStringLiteral(":/mainwindow/logo_top.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

int DialogHeaderHeight(qreal devicePixelRatio)
{
    // The negated comparison also catches NaN, which "<= 0" would let through. A ratio of 1.25
    // gives 64, and 1.5 gives 53.
    if (!(devicePixelRatio > 0))
        devicePixelRatio = 1;
    return std::max(1, int(std::lround(80.0 / devicePixelRatio)));
}

TfrmDialogTemplate::TfrmDialogTemplate(QWidget* owner) : QDialog(owner)
{
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, formPalette.color(QPalette::Base));
    setPalette(formPalette);
    setAutoFillBackground(true);

    m_formLayout = new QVBoxLayout(this);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);

    // The header keeps its own palette so that no style recolours it.
    FHeader = new QWidget(this);
    FHeader->setObjectName(QStringLiteral("FHeader"));
    QPalette headerPalette = FHeader->palette();
    headerPalette.setColor(QPalette::Window, HeaderColor());
    FHeader->setPalette(headerPalette);
    FHeader->setAutoFillBackground(true);
    FHeader->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ApplyHeaderHeight();

    auto* headerLayout = new QVBoxLayout(FHeader);
    headerLayout->setContentsMargins(kDialogLogoMargin, kDialogLogoMargin, kDialogLogoMargin, kDialogLogoMargin);
    imgLogotop = new TSVGIconImage(FHeader);
    imgLogotop->setObjectName(QStringLiteral("imgLogotop"));
    imgLogotop->LoadFromData(LogoTopImage());
    headerLayout->addWidget(imgLogotop);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("ClientArea"));

    m_formLayout->addWidget(FHeader);
    m_formLayout->addWidget(m_clientArea, 1);
}

// Repeated on each show, since the pixel ratio may have changed after construction.
void TfrmDialogTemplate::ApplyHeaderHeight()
{
    FHeader->setFixedHeight(DialogHeaderHeight(devicePixelRatioF()));
}

void TfrmDialogTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyHeaderHeight();
    if (m_formLayout->indexOf(FHeader) != 0) {
        m_formLayout->removeWidget(FHeader);
        m_formLayout->insertWidget(0, FHeader);
        // Lays the form out at once, so the moved header is in place before the dialog is centred.
        m_formLayout->activate();
    }
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // the dialog then stays where the user left it.
    if (!event->spontaneous())
        CenterOnMainForm(*this);
}

} // namespace sv
