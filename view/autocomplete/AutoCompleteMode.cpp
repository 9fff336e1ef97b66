/*
 * Shows a small window that stays on top while an entry is being filled in or a password
 * suggested, and emits Cancelled on its button or on Esc. The two Show functions make the window,
 * record it in one shared pointer and show it; showEvent then puts it in the corner the options
 * name. Closing the window deletes it, which also empties the shared pointer.
 */
#include "view/autocomplete/AutoCompleteMode.h"

#include "services/options/ProgramOptions.h"

#include "ui_AutoCompleteMode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace sv {
namespace {

// Gap in pixels between the window and the edges of the work area.
constexpr int kCornerInset = 4;
constexpr char kProductName[] = "Sentrova Vault";

} // namespace

TfrmAutoCompleteMode::TfrmAutoCompleteMode(const QString& entryName, const QIcon& entryIcon, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::AutoCompleteMode>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->Label2->setText(entryName);
    m_ui->Image1->setPixmap(entryIcon.pixmap(24, 24));
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmAutoCompleteMode::Cancelled);
}

// Defined here because the unique_ptr needs the complete Ui::AutoCompleteMode to delete it, and
// the header ui_AutoCompleteMode.h is included in this file.
TfrmAutoCompleteMode::~TfrmAutoCompleteMode() = default;

// Replaces the texts the constructor set, the entry name among them. Call it before show(),
// because showEvent sizes the window from the texts it finds.
void TfrmAutoCompleteMode::SetSuggestMode()
{
    FSuggestMode = true;
    setWindowTitle(QStringLiteral("Sentrova Vault - suggest password mode"));
    m_ui->Label1->setText(QStringLiteral("Click on the target window title bar to find a password, or click "
                                         "\"Cancel suggest password mode\" to exit."));
    m_ui->btnCancel->setText(QStringLiteral("Cancel \"suggest password\" mode"));
    m_ui->Label2->setText(QStringLiteral("Suggest password"));
}

QLabel* TfrmAutoCompleteMode::Label1() const
{
    return m_ui->Label1;
}

QLabel* TfrmAutoCompleteMode::Label2() const
{
    return m_ui->Label2;
}

QPushButton* TfrmAutoCompleteMode::btnCancel() const
{
    return m_ui->btnCancel;
}

void TfrmAutoCompleteMode::showEvent(QShowEvent* event)
{
    // The title may carry a %s placeholder; once it is replaced, a later show finds none and
    // leaves the title alone.
    if (windowTitle().contains(QLatin1String("%s")))
        setWindowTitle(windowTitle().replace(QLatin1String("%s"), QLatin1String(kProductName)));
    // activeWindow() is null while another program has the focus; the primary screen is used then.
    const QWidget* active = QApplication::activeWindow();
    QScreen* screen = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The form's own size (716 x 221 at 144 dpi), unless its texts need more.
        const QSize size = this->size().expandedTo(sizeHint());
        setGeometry(AutoCompleteModePlace(screen->availableGeometry(), size, ProgramOptions.AutoCompletePos));
    }
    QWidget::showEvent(event);
}

void TfrmAutoCompleteMode::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Only the signal is sent; the key goes no further and the form does not close itself
        // here.
        emit Cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}

// QRect's right() and bottom() are the last pixels inside, hence the + 1. For a work area of 1920
// x 1040 at 0,0 and a size of 480 x 148, corner 1 gives x = 1919 + 1 - 4 - 480 = 1436 and y = 1039
// + 1 - 4 - 148 = 888. Any value other than 0, 1 and 3 means the top right, here 1436,4.
QRect AutoCompleteModePlace(const QRect& workArea, const QSize& size, int corner)
{
    const int left = workArea.left() + kCornerInset;
    const int right = workArea.right() + 1 - kCornerInset - size.width();
    const int top = workArea.top() + kCornerInset;
    const int bottom = workArea.bottom() + 1 - kCornerInset - size.height();
    switch (corner) {
    case 0:
        return QRect(QPoint(left, bottom), size);
    case 1:
        return QRect(QPoint(right, bottom), size);
    case 3:
        return QRect(QPoint(left, top), size);
    default:
        return QRect(QPoint(right, top), size);
    }
}

// Returned by reference so that the Show functions can set it. The QPointer turns null when the
// window is deleted, so test it before use.
QPointer<TfrmAutoCompleteMode>& AutoCompleteModeWindow()
{
    static QPointer<TfrmAutoCompleteMode> window;
    return window;
}

TfrmAutoCompleteMode* ShowAutoCompleteMode(const QString& entryName, const QIcon& entryIcon)
{
    auto* window = new TfrmAutoCompleteMode(entryName, entryIcon);
    AutoCompleteModeWindow() = window;
    window->show();
    // In front and with the keyboard, so that Esc reaches it.
    window->raise();
    window->activateWindow();
    return window;
}

TfrmAutoCompleteMode* ShowSuggestPasswordMode(const QIcon& icon)
{
    auto* window = new TfrmAutoCompleteMode(QString(), icon);
    window->SetSuggestMode();
    AutoCompleteModeWindow() = window;
    window->show();
    return window;
}

} // namespace sv
