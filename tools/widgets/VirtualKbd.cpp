/*
 * Runs the on-screen keyboard window: it scales a grid of keys to the window, tracks which form
 * and edit receive the typing, and draws decoy pointers over the keys. The constructor restores
 * the settings, builds the keys and connects the menus; the destructor writes the settings back.
 * Showing the window places it beside its target, starts focus tracking and a polling timer, and
 * tells the program's other widgets; hiding undoes the tracking and tells them again. Key size,
 * decoys and the decoy switch live in VirtualKbdGlobals, shared by successive windows. Resizing
 * runs CreateKeys again, with m_resizing stopping the window's own size changes from re-entering
 * it.
 */
#include "tools/widgets/VirtualKbd.h"

#include "services/globals/MainWindowRef.h"
#include "services/globals/PressEffect.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/WindowMessages.h"
#include "ui/widgets/PressEffectStyle.h"
#include "ui_VirtualKbd.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <random>

namespace sv {

// Draws the decoys above the keys; the pointer passes through it to them.
class TDecoyOverlay : public QWidget
{
public:
    // The positions are held by reference, so a list replaced by DrawDecoys shows at the next
    // repaint without being passed again.
    explicit TDecoyOverlay(QWidget* panel, const std::vector<QPoint>& positions)
        : QWidget(panel), m_positions(positions)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_positions.empty())
            return;
        QPainter painter(this);
        for (const QPoint& position : m_positions)
            painter.drawPixmap(position, DecoyCursorImage());
    }

private:
    const std::vector<QPoint>& m_positions;
};

namespace {

constexpr int kStatusBarHeight = 26;

// With the default rounding mode, 22.5 gives 22 and 37.5 gives 38, where Trunc gives 22 and 37.
int Round(double value)
{
    // Halves to even, as the grid's sizes are rounded.
    return static_cast<int>(std::nearbyint(value));
}

int Trunc(double value)
{
    return static_cast<int>(value);
}

std::mt19937& DecoyRandom()
{
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

// The early return also covers zero and negative n, which a distribution from 0 to n - 1 does not
// accept. MovePointerToKeys passes such values when the panel is 40 pixels or less across.
int RandomBelow(int n)
{
    if (n <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(DecoyRandom());
}

struct TKeyShape
{
    int Width;
    int Height;
    int GapBefore = 0;
};

// Row and position count from 1. Each row adds up to 17 units: at unit 20 the second is 30 + 12 *
// 20 + 30 + 40 = 340, the same as 13 * 20 + 2 * 40 in the first. At odd units the mix of Trunc and
// Round lets rows differ slightly: at 25 the second is 424 wide and the third 426.
TKeyShape ShapeOf(int row, int position, int unit, int rowHeight)
{
    const double u = unit;
    switch (row) {
    case 1:
        return {position >= 14 ? 2 * unit : unit, Round(0.9 * rowHeight)};
    case 2:
        if (position == 1)
            return {Trunc(1.5 * u), rowHeight};
        // Enter reaches down into the third row. The gap of 1.5 units before position 14 there
        // leaves room for its lower half.
        if (position == 14)
            return {Trunc(1.5 * u), 2 * rowHeight};
        return {position == 15 ? Round(2 * u) : unit, rowHeight};
    case 3:
        if (position == 1)
            return {Round(1.5 * u), rowHeight};
        if (position == 14)
            return {Round(2 * u), rowHeight, Round(1.5 * u)};
        return {unit, rowHeight};
    case 4:
        if (position == 1)
            return {Round(1.5 * u), rowHeight};
        if (position == 13)
            return {Round(2.5 * u), rowHeight};
        return {position == 14 ? Round(2 * u) : unit, rowHeight};
    default:
        if (position == 1 || position == 5)
            return {Trunc(1.5 * u), rowHeight};
        if (position == 2 || position == 4)
            return {Round(1.5 * u), rowHeight};
        if (position == 3)
            return {5 * unit, rowHeight};
        return {position == 10 ? Round(2 * u) : unit, rowHeight};
    }
}

// A widget belongs to itself, and a null widget to nobody. The walk follows parents across window
// borders, so a dialog or menu parented to the owner counts too.
bool BelongsTo(const QWidget* widget, const QWidget* owner)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == owner)
            return true;
    }
    return false;
}

} // namespace

// Outlives the individual windows, so a keyboard made after Close starts from the last key size
// and decoy setting.
TVirtualKbdGlobals& VirtualKbdGlobals()
{
    static TVirtualKbdGlobals globals;
    return globals;
}

TfrmVirtualKbd::TfrmVirtualKbd(TVirtualKeyboardServices services)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmVirtualKbd>()), m_services(std::move(services))
{
    // An empty set of services is valid; the beep gets its default here, and the settings and
    // desktop pointers are tested for null where this code uses them.
    if (!m_services.Beep)
        m_services.Beep = [] { QApplication::beep(); };
    ui->setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    InstallPressEffectStyle();
    // Errors while creating are left to the defaults, as the window keeps what it has.
    try {
        ui->pnlWork->setCursor(DecoyCursor());
        m_overlay = new TDecoyOverlay(ui->pnlWork, m_decoyPositions);
        TVirtualKbdGlobals& globals = VirtualKbdGlobals();
        // Resize events are ignored while this is set, so the saved size can be applied before any
        // key exists. CreateKeys comes after LoadSettings because it derives the key size from the
        // final width and height.
        m_resizing = true;
        resize(Round(globals.Unit * 16.5), globals.Row * 5 + kStatusBarHeight);
        LoadSettings();
        m_resizing = false;
        setWindowTitle(QStringLiteral("%1 - Virtual Keyboard").arg(kProgramTitle));
        CreateKeys();
        InitDecoyCursors();
        FillLanguageMenu();
        ApplyKeyboardLayout(FLocaleID);
        ui->lblLangId->setText(GetLangAbbrev(FLocaleID));
    } catch (const std::exception&) {
        // Left set after a failure, the flag would make resizeEvent ignore every later size.
        m_resizing = false;
    }
    ui->lblLangId->setAutoFillBackground(false);
    ui->lblLangId->setBackgroundRole(QPalette::Highlight);
    ui->lblLangId->setForegroundRole(QPalette::HighlightedText);
    // The labels open their menus from eventFilter, which needs the mouse presses these filters
    // pass to it.
    ui->lblLangId->installEventFilter(this);
    ui->lblSettings->installEventFilter(this);
    ui->pnlWork->installEventFilter(this);
    connect(ui->Label1, &QLabel::linkActivated, this, [this] { close(); });
    connect(ui->popSettings, &QMenu::aboutToShow, this, [this] { popSettingsPopup(); });
    connect(ui->popLangs, &QMenu::aboutToShow, this, [this] { popLangsPopup(); });
    connect(ui->tbEmulateCursors, &QAction::triggered, this, [this] { tbEmulateCursorsClick(); });
    connect(ui->tbDisablePressEffect, &QAction::triggered, this, [this] { tbDisablePressEffectClick(); });
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { SyncKeyboardState(); });
}

TfrmVirtualKbd::~TfrmVirtualKbd()
{
    // The timer and the focus tracking end first, so neither calls into the window while it is
    // being taken down.
    Timer1.stop();
    QObject::disconnect(m_focusConnection);
    SaveSettings();
}

void TfrmVirtualKbd::LoadSettings()
{
    IKeyboardSettings* settings = m_services.Settings.get();
    if (!settings)
        return;
    // The current geometry is the default, so a missing value leaves that side of the window as it
    // is.
    int left = settings->ReadInteger(QStringLiteral("PosLeft"), x());
    int top = settings->ReadInteger(QStringLiteral("PosTop"), y());
    int height = settings->ReadInteger(QStringLiteral("PosHeight"), this->height());
    int width = settings->ReadInteger(QStringLiteral("PosWidth"), this->width());
    const QScreen* monitor = screen() ? screen() : QGuiApplication::primaryScreen();
    if (monitor) {
        const QRect workArea = monitor->availableGeometry();
        const QRect desktop = monitor->virtualGeometry();
        // The size is limited first, as the position limits depend on it. It must fit one
        // monitor's work area, while the position may lie anywhere on the whole desktop, so a
        // place on a second monitor is kept. On a desktop from 0 to 1920, left 1800 with width 400
        // becomes 1520.
        height = std::min(height, workArea.height());
        width = std::min(width, workArea.width());
        if (left + width > desktop.x() + desktop.width())
            left = desktop.x() + desktop.width() - width;
        if (left < desktop.x())
            left = desktop.x();
        if (top + height > desktop.y() + desktop.height())
            top = desktop.y() + desktop.height() - height;
        if (top < desktop.y())
            top = desktop.y();
    }
    move(left, top);
    resize(width, height);
    VirtualKbdGlobals().EmulateCursors =
        settings->ReadBool(QStringLiteral("EmulateCursors"), VirtualKbdGlobals().EmulateCursors);
    SetDisablePressEffect(settings->ReadBool(QStringLiteral("DisablePressEffect"), DisablePressEffect()));
}

void TfrmVirtualKbd::SaveSettings()
{
    IKeyboardSettings* settings = m_services.Settings.get();
    if (!settings)
        return;
    // The destructor calls this, and an exception leaving a destructor would end the program.
    try {
        settings->WriteInteger(QStringLiteral("PosLeft"), x());
        settings->WriteInteger(QStringLiteral("PosTop"), y());
        // The size of a minimized, maximized or full-screen window is not stored, so the last
        // normal size survives.
        if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
            settings->WriteInteger(QStringLiteral("PosWidth"), width());
            settings->WriteInteger(QStringLiteral("PosHeight"), height());
        }
        settings->WriteBool(QStringLiteral("EmulateCursors"), VirtualKbdGlobals().EmulateCursors);
        settings->WriteBool(QStringLiteral("DisablePressEffect"), DisablePressEffect());
    } catch (const std::exception&) {
        // The settings keep their last values.
    }
}

// Makes the buttons on the first call and only moves and resizes them on later ones. The window
// snaps to whole units: a width of 350 gives Round(20.59) = 21 and becomes 357, and a height of
// 226 gives rows of (226 - 26) / 5 = 40.
void TfrmVirtualKbd::CreateKeys()
{
    TVirtualKbdGlobals& globals = VirtualKbdGlobals();
    const int unit = Round(width() / 17.0);
    const int row = (height() - kStatusBarHeight) / 5;
    globals.Unit = unit;
    globals.Row = row;
    const bool wasResizing = m_resizing;
    // The snapping resize would otherwise come back through resizeEvent into this method. The
    // previous value is restored afterwards, so a caller that has already set the flag keeps it.
    m_resizing = true;
    resize(unit * 17, row * 5 + kStatusBarHeight);
    m_resizing = wasResizing;
    const bool creating = m_keys.empty();
    for (int r = 1; r <= kKeyboardRows; ++r) {
        const int top = (r - 1) * row;
        int left = 0;
        for (int position = 1; position <= kKeysInRow[static_cast<std::size_t>(r - 1)]; ++position) {
            const TKeyShape shape = ShapeOf(r, position, unit, row);
            left += shape.GapBefore;
            // A reference to the table's slot, so a button created below is stored there and found
            // again at the next resize.
            QToolButton*& button = Buttons[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(position - 1)];
            if (!button) {
                button = new QToolButton(ui->pnlWork);
                // Clicking a key must not take the focus from the edit being typed into.
                button->setFocusPolicy(Qt::NoFocus);
                button->setCursor(DecoyCursor());
                // Tracking and the event filter together let the decoys follow the pointer over
                // the keys with no button held.
                button->setMouseTracking(true);
                button->installEventFilter(this);
                // The flat index that KeyNameAt also uses, equal to the key's place in m_keys; the
                // first key of the third row gets 30.
                const int index = static_cast<int>(m_keys.size());
                button->setObjectName(QStringLiteral("key%1").arg(index));
                connect(button, &QToolButton::clicked, this, [this, index] { SendKey(index); });
                m_keys.push_back(button);
                if (r == 3 && position == 1)
                    FCapsBtn = button;
                if (r == 2 && position == 14) {
                    QFont font = button->font();
                    font.setPointSizeF(font.pointSizeF() * 1.5);
                    button->setFont(font);
                }
            }
            button->setGeometry(left, top, shape.Width, shape.Height);
            button->show();
            left += shape.Width;
        }
    }
    // New siblings are stacked on top, so the overlay, made before the keys, has to be raised
    // above them once.
    if (creating && m_overlay)
        m_overlay->raise();
    if (m_overlay)
        m_overlay->setGeometry(ui->pnlWork->rect());
}

void TfrmVirtualKbd::InitDecoyCursors()
{
    // The qualifier is needed: the member of the same name hides the free function, which sets the
    // decoys up for the panel's present size.
    sv::InitDecoyCursors(VirtualKbdGlobals().Decoys, ui->pnlWork->width(), ui->pnlWork->height());
}

void TfrmVirtualKbd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resizing)
        return;
    CreateKeys();
    InitDecoyCursors();
}

void TfrmVirtualKbd::DrawDecoys(QPoint pointer)
{
    if (!VirtualKbdGlobals().EmulateCursors)
        return;
    // 32 pixels at 96 dots per inch, so 48 at 144.
    const int cursorSize = Round(32 * logicalDpiX() / 96.0);
    m_decoyPositions = MoveDecoyCursors(VirtualKbdGlobals().Decoys, pointer, ui->pnlWork->width(),
                                        ui->pnlWork->height(), cursorSize, RandomBelow);
    // Painted at once instead of queued, so the decoys keep up with the pointer.
    if (m_overlay)
        m_overlay->repaint();
}

void TfrmVirtualKbd::tbEmulateCursorsClick()
{
    TVirtualKbdGlobals& globals = VirtualKbdGlobals();
    globals.EmulateCursors = !globals.EmulateCursors;
    ui->tbEmulateCursors->setChecked(globals.EmulateCursors);
    // Clearing and repainting removes the decoys when they are switched off, since DrawDecoys then
    // returns without painting. When they are switched on, it draws them as for a pointer in the
    // panel's corner.
    m_decoyPositions.clear();
    if (m_overlay)
        m_overlay->repaint();
    DrawDecoys(QPoint(0, 0));
}

void TfrmVirtualKbd::tbDisablePressEffectClick()
{
    SetDisablePressEffect(!DisablePressEffect());
    ui->tbDisablePressEffect->setChecked(DisablePressEffect());
    for (QToolButton* key : m_keys)
        key->update();
}

void TfrmVirtualKbd::popSettingsPopup()
{
    // The switches are not this window's own and may have changed since the menu was last open.
    ui->tbEmulateCursors->setChecked(VirtualKbdGlobals().EmulateCursors);
    ui->tbDisablePressEffect->setChecked(DisablePressEffect());
}

bool TfrmVirtualKbd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Accepts moves over the panel and its direct children, the keys, and maps them to panel
        // coordinates, which the overlay shares because it covers the panel exactly. The event
        // then goes on to the key as usual.
        if (widget && (widget == ui->pnlWork || widget->parentWidget() == ui->pnlWork)) {
            const auto* move = static_cast<QMouseEvent*>(event);
            DrawDecoys(widget->mapTo(ui->pnlWork, move->position().toPoint()));
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->lblLangId) {
            ui->popLangs->popup(ui->lblLangId->mapToGlobal(QPoint(0, ui->lblLangId->height())));
            return true;
        }
        if (watched == ui->lblSettings) {
            ui->popSettings->popup(ui->lblSettings->mapToGlobal(QPoint(0, ui->lblSettings->height())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmVirtualKbd::ShowFor(QWidget* dialog, QWidget* edit)
{
    // Both targets are set before show(), because FormShow uses the form to place the window and
    // to choose its transient parent.
    FTargetEdit = edit;
    SetTargetForm(dialog);
    if (!isVisible())
        show();
    // Failing focus steps are ignored: the keyboard types wherever the focus then is.
    if (dialog && dialog->isVisible() && dialog->isEnabled()) {
        dialog->window()->activateWindow();
        if (edit && edit->isVisible() && edit->isEnabled() && edit->focusPolicy() != Qt::NoFocus)
            edit->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmVirtualKbd::SetTargetForm(QWidget* form)
{
    FTargetForm = form;
    FollowTargetWindow();
}

// Qt blocks input to windows outside a modal dialog's family, so the keyboard joins its target's.
void TfrmVirtualKbd::FollowTargetWindow()
{
    QWidget* target = FTargetForm ? FTargetForm->window() : nullptr;
    QWindow* parent = target ? target->windowHandle() : nullptr;
    // A hidden keyboard without a parent to join needs no native window yet, so none is created
    // for it.
    if (!isVisible() && !parent)
        return;
    // The transient parent belongs to the QWindow, which exists only once the native window has
    // been created.
    if (!windowHandle())
        create();
    if (QWindow* own = windowHandle(); own && own->transientParent() != parent) {
        own->setTransientParent(parent);
        m_transientParent = parent;
    }
}

void TfrmVirtualKbd::FocusChanged(QWidget* now)
{
    // A null widget means that no widget of the program has the focus now. The target stays then,
    // as it does when the focus lands in the keyboard itself.
    if (!now || BelongsTo(now, this) || now->window() == this)
        return;
    // The form is kept while the focus moves within it, so a form embedded in a larger window
    // stays the target. Focus elsewhere makes that widget's whole window the new form.
    if (!FTargetForm || !(FTargetForm == now || FTargetForm->isAncestorOf(now)))
        SetTargetForm(now->window());
    const bool isEdit =
        qobject_cast<QLineEdit*>(now) || qobject_cast<QPlainTextEdit*>(now) || qobject_cast<QTextEdit*>(now);
    // Focus on a button or list clears the edit, so the keyboard does not hold on to a field the
    // user has left.
    FTargetEdit = isEdit ? now : nullptr;
}

void TfrmVirtualKbd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on minimizing and restoring, and
    // do not count as opening or closing the keyboard.
    if (!event->spontaneous())
        FormShow();
}

void TfrmVirtualKbd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TfrmVirtualKbd::FormShow()
{
    PlaceBesideTarget();
    // Dropped first, so that showing twice cannot leave two handlers for each focus change.
    QObject::disconnect(m_focusConnection);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    // Repeated here because the target may have had no native window yet when it was set.
    FollowTargetWindow();
    BroadcastVisibility(1);
    MovePointerToKeys();
    ui->lblLangId->setAutoFillBackground(true);
    SyncKeyboardState();
    Timer1.start();
}

void TfrmVirtualKbd::FormHide()
{
    Timer1.stop();
    QObject::disconnect(m_focusConnection);
    // A hidden keyboard must not stay tied to a dialog that may close before the next show.
    if (QWindow* own = windowHandle())
        own->setTransientParent(nullptr);
    m_transientParent = nullptr;
    BroadcastVisibility(0);
}

// Every widget outside the keyboard hears it, so that a form living inside a window needs no registration.
void TfrmVirtualKbd::BroadcastVisibility(int shown)
{
    // Collected before sending, because a receiver may create or delete widgets; those deleted
    // meanwhile turn null and are skipped. An exception from one receiver ends the round, and the
    // rest are not told.
    std::vector<QPointer<QWidget>> receivers;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!BelongsTo(widget, this))
            receivers.emplace_back(widget);
    }
    for (const QPointer<QWidget>& receiver : receivers) {
        if (!receiver)
            continue;
        try {
            SendMessage(receiver, WM_VKBD_STATE, static_cast<std::uintptr_t>(shown), 0);
        } catch (const std::exception&) {
            return;
        }
    }
}

void TfrmVirtualKbd::PlaceBesideTarget()
{
    if (!FTargetForm || !m_services.Desktop || !m_services.Desktop->CanPlaceWindows())
        return;
    QWidget* target = FTargetForm->window();
    if (target == this || !target->isVisible() ||
        (target->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QScreen* monitor = target->screen();
    if (!primary || !monitor)
        return;
    QRect r = target->frameGeometry();
    const int keyboardWidth = frameGeometry().width();
    const int keyboardHeight = frameGeometry().height();
    // Negative when dialog and keyboard side by side do not fit, and then the dialog moves by that
    // much. On a screen 1920 wide, a dialog at 1200 of width 500 and a keyboard of 360 give 1920 -
    // 2060 = -140: the dialog goes to 1060 and the keyboard to 1560, ending at the screen's edge.
    int dx = primary->geometry().width() - (r.x() + r.width() + keyboardWidth);
    int dy = primary->geometry().height() - std::max(r.y() + r.height(), keyboardHeight);
    if (monitor != primary) {
        dx += monitor->geometry().x();
        dy += monitor->geometry().y();
    }
    if (dx < 0)
        r.translate(dx, 0);
    if (dy < 0)
        r.translate(0, dy);
    if (r.top() < 0)
        r.moveTop(0);
    if (r.left() < 0)
        r.moveLeft(0);
    move(r.x() + r.width(), r.y());
    target->move(r.topLeft());
}

void TfrmVirtualKbd::MovePointerToKeys()
{
    if (!m_services.Desktop || !m_services.Desktop->CanPlaceWindows())
        return;
    const QWidget* panel = ui->pnlWork;
    // Starts the pointer at a random place at least 20 pixels inside the panel: a panel 340 wide
    // gives x from 20 to 319.
    const QPoint origin = panel->mapToGlobal(QPoint(20, 20));
    QCursor::setPos(panel->screen(),
                    origin + QPoint(RandomBelow(panel->width() - 40), RandomBelow(panel->height() - 40)));
}

bool TfrmVirtualKbd::event(QEvent* event)
{
    // Lets other code bring the keyboard forward by a message. A minimized main window is restored
    // first, and returning true marks the message as handled.
    if (MessageOf(event) == WM_VIRTUAL_KEYBOARD_ACTIVATE) {
        if (auto* main = qobject_cast<QWidget*>(MainWindow()); main && main->isMinimized())
            main->showNormal();
        if (!isVisible())
            show();
        raise();
        return true;
    }
    return QWidget::event(event);
}

} // namespace sv
