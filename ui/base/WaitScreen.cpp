/*
 * Keeps one shared wait screen, which ShowWaitScreen creates or reuses and HideWaitScreen
 * destroys. Cancel only sets WaitScreenCancelled for the working code to read. Showing the screen
 * again does not clear that flag or re-enable a pressed button; hiding it does clear the flag, and
 * the next screen starts with a fresh button.
 */
#include "ui/base/WaitScreen.h"

#include "ui/base/FormTexts.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/LongWorkWindow.h"
#include "ui/base/WindowPlacement.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace sv {

namespace {
// Has no parent, so HideWaitScreen must delete it; the pointer turns null by itself if the window
// goes earlier.
QPointer<TfrmWaitScreen> frmWaitScreen;

// Lengths at 96 dpi; the form was laid out at 144 dpi.
constexpr int kClientWidth = 474;
constexpr int kClientHeight = 111;
constexpr int kTextMargin = 8;
constexpr int kBottomHeight = 41;
} // namespace

TfrmWaitScreen::TfrmWaitScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("frmWaitScreen"));
    setProperty("HelpKeyword", QStringLiteral("waitscreen"));
    QVBoxLayout* layout = &SetUpLongWorkWindow(*this, kClientWidth, kClientHeight);

    Label1 = new QLabel(
        FormText("TfrmWaitScreen.Label1.Caption", "Application is sending data to server. Please wait..."), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setContentsMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
    layout->addWidget(Label1, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setFixedHeight(kBottomHeight);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
    bottom->addStretch(1);
    btnCancel = new QPushButton(FormText("TfrmWaitScreen.btnCancel.Caption", "Cancel"), pnlBottom);
    btnCancel->setFixedWidth(kLongWorkButtonWidth);
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnCancel);
    layout->addWidget(pnlBottom);
    pnlBottom->hide();
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // FormCreate
    setWindowTitle(ApplicationTitle());
}

void TfrmWaitScreen::btnCancelClick()
{
    WaitScreenCancelled = true;
    btnCancel->setEnabled(false);
}

void TfrmWaitScreen::reject()
{
    // isVisibleTo asks whether the panel is shown within the dialog, even if the dialog itself is
    // hidden. QDialog::reject is never called, so Esc cannot hide the screen.
    if (pnlBottom->isVisibleTo(this) && btnCancel->isEnabled())
        btnCancel->click();
}

void TfrmWaitScreen::closeEvent(QCloseEvent* event)
{
    // Refuses close requests that arrive without a close button, such as a keyboard shortcut of
    // the window system.
    event->ignore();
}

TfrmWaitScreen* WaitScreen()
{
    return frmWaitScreen.data();
}

void ShowWaitScreen(const QString& text, bool withCancel)
{
    bool created = false;
    if (frmWaitScreen.isNull()) {
        frmWaitScreen = new TfrmWaitScreen();
        created = true;
    }
    if (!text.isEmpty())
        frmWaitScreen->Label1->setText(text);
    frmWaitScreen->pnlBottom->setVisible(withCancel);
    frmWaitScreen->show();
    if (created)
        CenterOnMainForm(*frmWaitScreen);
    // Paints right away, since the work that follows may keep the event loop from running.
    frmWaitScreen->repaint();
}

void ShowDefaultWaitScreen()
{
    ShowWaitScreen(QString(), false);
}

void HideWaitScreen()
{
    QPointer<QWidget> mainForm = MainForm();
    const bool wasEnabled = mainForm.isNull() || mainForm->isEnabled();
    // Enabled while the wait screen goes, so that the window system hands the focus back to it.
    if (mainForm)
        mainForm->setEnabled(true);
    // Runs after the delete, so a main window that was disabled is enabled while the screen goes
    // and disabled again afterwards. The pointer is checked in case the main window has gone too.
    const auto restore = qScopeGuard([&] {
        if (mainForm)
            mainForm->setEnabled(wasEnabled);
        frmWaitScreen = nullptr;
        WaitScreenCancelled = false;
    });
    delete frmWaitScreen.data();
}

} // namespace sv
