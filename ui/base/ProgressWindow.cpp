/*
 * Shows one shared, non-modal progress window for long loops and turns its buttons into flags.
 * ShowProgress resets the flags and creates the window if needed, UpdateProgress changes its texts
 * and bar, and HideProgress destroys it. The buttons and the close box do not stop any work
 * themselves; they set ProgressCancelled, ProgressIgnored or TransferCancelled, which the running
 * code has to read. ShowProgressError is the one call that waits: it runs a nested event loop
 * until an answer or the timeout, and reports Cancel by throwing EAbort.
 */
#include "ui/base/ProgressWindow.h"

#include "ui/base/FormTexts.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/LongWorkWindow.h"
#include "ui/base/TickCount.h"
#include "ui/base/WindowPlacement.h"

#include "core/common/Exceptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {

namespace {
// Created without a parent, so HideProgress has to delete it. The QPointer turns null if the
// window is destroyed any other way.
QPointer<TfrmProgress> frmProgress;

// Lengths at 96 dpi; the form was laid out at 144 dpi.
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 193;
constexpr int kImageSize = 32;
constexpr int kTitlePixelSize = 15;
constexpr int kBottomHeight = 42;
constexpr int kErrorPollMs = 50;

const QColor kErrorBarColor(0xDA, 0x26, 0x26);

// The size is in logical pixels: at a ratio of 2 the icon is asked for 64 device pixels and still
// fills the 32 pixel label.
QPixmap MainIcon(qreal devicePixelRatio)
{
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/mainwindow/logo_top.svg"));
    return icon.pixmap(QSize(kImageSize, kImageSize), devicePixelRatio);
}

void SetLineText(QLabel* label, const QString& text)
{
    if (!text.isEmpty())
        label->setText(text);
}
} // namespace

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgress"));
    setProperty("HelpKeyword", QStringLiteral("progress-dialog"));
    QVBoxLayout* layout = &SetUpLongWorkWindow(*this, kClientWidth, kClientHeight);

    Panel1 = new QWidget(this);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, panelPalette.color(QPalette::Base));
    Panel1->setPalette(panelPalette);
    Panel1->setAutoFillBackground(true);
    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(8, 8, 8, 0);
    Image1 = new QLabel(Panel1);
    Image1->setFixedSize(kImageSize, kImageSize);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    panel->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
    Label1 = new QLabel(QCoreApplication::applicationName(), Panel1);
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(kTitlePixelSize);
    Label1->setFont(titleFont);
    Label1->setForegroundRole(QPalette::Link);
    panel->addWidget(Label1, 0, 1);
    Label2 = new QLabel(FormText("TfrmProgress.Label2.Caption", "Please wait..."), Panel1);
    Label2->setWordWrap(true);
    panel->addWidget(Label2, 1, 1);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setTextVisible(false);
    auto* barBox = new QHBoxLayout();
    // The panel already has a margin of 8, so subtracting it puts the bar 60 from the left edge
    // and 20 from the right.
    barBox->setContentsMargins(60 - 8, 12, 20 - 8, 24);
    barBox->addWidget(ProgressBar1);
    panel->addLayout(barBox, 2, 0, 1, 2);
    panel->setColumnStretch(1, 1);
    panel->setRowStretch(1, 1);
    layout->addWidget(Panel1, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setFixedHeight(kBottomHeight);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 8, 8, 8);
    bottom->addStretch(1);
    btnIgnore = new QPushButton(FormText("TfrmProgress.btnIgnore.Caption", "Ignore"), pnlBottom);
    btnIgnore->setFixedWidth(kLongWorkButtonWidth);
    // Enter presses Ignore, but only while that button is visible; Cancel is not auto-default, so
    // it does not take Enter over when focused.
    btnIgnore->setDefault(true);
    bottom->addWidget(btnIgnore);
    btnCancel = new QPushButton(FormText("TfrmProgress.btnCancel.Caption", "Cancel"), pnlBottom);
    btnCancel->setFixedWidth(kLongWorkButtonWidth);
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnCancel);
    layout->addWidget(pnlBottom);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { btnIgnoreClick(); });

    // FormCreate
    setWindowTitle(ApplicationTitle());
    btnIgnore->hide();
    Image1->setPixmap(MainIcon(devicePixelRatioF()));
}

void TfrmProgress::SetBar(int position, int maximum)
{
    if (maximum <= 0) {
        // An empty range makes QProgressBar show its busy animation; IsMarquee recognises that
        // state by the same two zeros.
        ProgressBar1->setRange(0, 0);
        return;
    }
    ProgressBar1->setRange(0, maximum);
    // QProgressBar ignores a value outside its range, so 12 of 10 would leave the bar unmoved;
    // clamped to 10 it shows full. The range is set first because the value is checked against it.
    ProgressBar1->setValue(std::clamp(position, 0, maximum));
}

bool TfrmProgress::IsMarquee() const
{
    return ProgressBar1->minimum() == 0 && ProgressBar1->maximum() == 0;
}

void TfrmProgress::SetBarError()
{
    m_barInError = true;
    QPalette barPalette = ProgressBar1->palette();
    barPalette.setColor(QPalette::Highlight, kErrorBarColor);
    ProgressBar1->setPalette(barPalette);
}

bool TfrmProgress::IsBarInError() const
{
    return m_barInError;
}

void TfrmProgress::btnCancelClick()
{
    ProgressCancelled = true;
    TransferCancelled = true;
}

void TfrmProgress::btnIgnoreClick()
{
    ProgressIgnored = true;
}

// QDialog::reject is not called, so Esc leaves the window open and sets the same flags as a click.
void TfrmProgress::reject()
{
    btnCancel->click();
}

void TfrmProgress::closeEvent(QCloseEvent* event)
{
    ProgressCancelled = true;
    // Hidden, not freed: the loop that shows it frees it through HideProgress.
    event->accept();
}

TfrmProgress* ProgressWindow()
{
    return frmProgress.data();
}

void ShowProgress(const QString& caption, const QString& detail, int position, int maximum)
{
    ProgressCancelled = false;
    ProgressIgnored = false;
    TransferCancelled = false;
    bool created = false;
    // Only a new window is centred further down; an existing one stays where the user moved it.
    if (frmProgress.isNull()) {
        frmProgress = new TfrmProgress();
        created = true;
    }
    frmProgress->SetBar(position, maximum);
    frmProgress->Label1->setText(caption);
    SetLineText(frmProgress->Label2, detail);
    frmProgress->show();
    if (created)
        CenterOnMainForm(*frmProgress);
    // Paints at once instead of waiting for the event loop, which a busy caller may not reach for
    // a while.
    frmProgress->repaint();
}

void UpdateProgress(const QString& caption, const QString& detail, int position, int maximum)
{
    if (frmProgress.isNull())
        return;
    SetLineText(frmProgress->Label1, caption);
    SetLineText(frmProgress->Label2, detail);
    frmProgress->SetBar(position, maximum);
    frmProgress->repaint();
}

void ShowProgressError(const QString& message, const QString& detail)
{
    if (frmProgress.isNull())
        return;
    // The nested loop can run code that destroys the window, so the cleanup below checks this
    // pointer before using it.
    QPointer<TfrmProgress> window = frmProgress;
    window->Label1->setText(message);
    SetLineText(window->Label2, detail);
    window->SetBarError();
    window->btnIgnore->show();
    window->repaint();

    // Runs on a normal return and on EAbort alike, so Ignore is offered only during the error
    // state.
    const auto hideIgnore = qScopeGuard([&window] {
        if (window) {
            window->btnIgnore->hide();
            window->repaint();
        }
    });

    // Drops earlier answers, so that only one given after the error appeared counts.
    // TransferCancelled is left alone.
    ProgressCancelled = false;
    ProgressIgnored = false;
    const std::uint32_t start = TickCount();

    // A nested loop rather than a spinning one: it sleeps between events, and the application's
    // quit ends it as it ends every running loop.
    enum class TAnswer { None, Ignore, Cancel };
    TAnswer answer = TAnswer::None;
    QEventLoop loop;
    // Cancel wins when both flags are set. A timeout only sets ProgressCancelled, and the next
    // poll, about 50 ms later, turns it into the answer. The unsigned subtraction survives a
    // counter wrap: from 4294967000 to 200 gives 496 ms.
    auto check = [&] {
        if (answer != TAnswer::None)
            return;
        if (ProgressCancelled)
            answer = TAnswer::Cancel;
        else if (ProgressIgnored)
            answer = TAnswer::Ignore;
        else if (std::uint32_t(TickCount() - start) > kProgressErrorTimeoutMs)
            ProgressCancelled = true; // the next pass aborts
        if (answer != TAnswer::None)
            loop.quit();
    };
    // Closing the window sets a flag without any click signal, so polling is what notices it.
    QTimer poll;
    poll.setInterval(kErrorPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    // Queued, so the check runs after the button's own handler has set its flag.
    QObject::connect(window->btnIgnore, &QPushButton::clicked, &loop, check, Qt::QueuedConnection);
    QObject::connect(window->btnCancel, &QPushButton::clicked, &loop, check, Qt::QueuedConnection);
    poll.start();
    QTimer::singleShot(0, &loop, check);
    if (!QCoreApplication::closingDown())
        loop.exec();
    // Thrown here and not inside check, because Qt does not support exceptions passing through its
    // event loop. Ignore, or a loop ended by the application's quit, returns normally.
    if (answer == TAnswer::Cancel)
        throw EAbort();
}

void HideProgress()
{
    // The guard runs after the delete, which does nothing when there is no window.
    const auto clear = qScopeGuard([] {
        frmProgress = nullptr;
        ProgressCancelled = false;
    });
    delete frmProgress.data();
}

} // namespace sv
