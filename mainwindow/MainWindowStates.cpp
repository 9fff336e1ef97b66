/*
 * Builds the main window's header band, page control and status bar, and moves the window between
 * its normal, minimised and top-bar states. BuildHeader has to run first: InitTitleBar adds its
 * buttons to that band, BindTitleBarButtons ties them to the menu's commands, and
 * RebuildTitlePictures draws their white icons again when the monitor's DPI changes. The state
 * methods share m_wasMaximised, m_minimisedByCommand and ProgramOptions.LastState, which they set
 * to 0 for the window, 1 for minimised and 2 for the top bar.
 */
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowMenu.h"

#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/home/Manager.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/WindowMessages.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/HeaderColors.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/widgets/WindowChores.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

// The shield of the white logo: the square at the left of the logo picture.
QPixmap WhiteLogo(int size)
{
    QSvgRenderer renderer(QStringLiteral(":/mainwindow/logo_top.svg"));
    // The view box is mapped onto the whole pixmap, so this 48 by 48 square fills it and whatever
    // lies to its right falls outside and is cut off.
    renderer.setViewBox(QRectF(0, 0, 48, 48));
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

// A picture of the white header set: the command's picture drawn in white.
QIcon HeaderIcon(const QString& name, int size, qreal ratio)
{
    QSvgRenderer renderer(QStringLiteral(":/svg/%1.svg").arg(name));
    // Size is in logical pixels: 16 at a ratio of 1.5 gives a pixmap of 24. The lower bound of 1
    // keeps the pixmap from being null, which a painter could not open.
    const int pixels = std::max(1, int(size * ratio));
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // An unreadable picture leaves the pixmap transparent, and the white fill below then adds
    // nothing, so the result is an empty icon and not a white square.
    if (renderer.isValid())
        renderer.render(&painter);
    // SourceIn keeps the alpha of what is already drawn and replaces its colour, so the fill turns
    // the shape white and leaves its surroundings transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), Qt::white);
    painter.end();
    // Set after painting, so the drawing above worked in device pixels; 24 of them at 1.5 now
    // count as 16 logical ones.
    picture.setDevicePixelRatio(ratio);
    return QIcon(picture);
}

} // namespace

void TfrmMain::BuildHeader()
{
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    const int height = int(48 * scale);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("TitleBarPanel1"));
    m_header->setAutoFillBackground(true);
    m_header->setFixedHeight(height);
    auto* layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(0, 0, int(8 * scale), 0);
    layout->setSpacing(int(4 * scale));
    // The logo fills the square of the panel's height, 10 pixels in from every side.
    const int logoSize = std::max(1, height - int(20 * scale));
    auto* logo = new QLabel(m_header);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // At a scale of 2 the band is 96 high and the logo 96 - 40 = 56, which centred leaves 20 on
    // each side.
    logo->setFixedSize(height, height);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(WhiteLogo(logoSize));
    layout->addWidget(logo);
    auto* name = new QLabel(QStringLiteral("Sentrova Vault"), m_header);
    name->setObjectName(QStringLiteral("lblProductName"));
    QFont font = name->font();
    font.setPixelSize(int(16 * scale));
    name->setFont(font);
    layout->addWidget(name);
    m_menuBar = new QMenuBar(m_header);
    m_menuBar->setObjectName(QStringLiteral("ToolBarMenu"));
    m_menuBar->setNativeMenuBar(false);
    // Transparent on the band, white text; the drop-down menus keep the style's own look.
    m_menuBar->setStyleSheet(
        QStringLiteral("QMenuBar { background: transparent; color: white; }"
                       "QMenuBar::item { background: transparent; color: white; padding: 4px 8px; }"
                       "QMenuBar::item:selected { background: rgba(255, 255, 255, 48); }"
                       "QMenuBar::item:disabled { color: rgba(255, 255, 255, 128); }"));
    layout->addSpacing(int(16 * scale));
    layout->addWidget(m_menuBar, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    UpdateStyleColors(IsDarkMode());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_pageControl = new TMainPageControl(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(m_pageControl, 1);
    setCentralWidget(central);
    // FreeTab raises m_restoringSession while it takes a tab out, so the index change Qt reports
    // in the middle of that does not start a page change.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        if (!m_restoringSession)
            PageControl1Change();
    });
}

void TfrmMain::UpdateStyleColors(bool)
{
    SetHeaderColor(QColor(13, 78, 136));
    SetSecondHeaderColor(QColor(29, 69, 106));
    if (!m_header)
        return;
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, HeaderColor());
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    m_header->setPalette(palette);
    // The caption buttons: the band's colour at rest, the system's highlight when hovered, its hot-light
    // (the link colour) when pressed.
    const QPalette system = QApplication::palette();
    // A style sheet on the band reaches its descendants, so the buttons InitTitleBar adds later
    // take these colours without being styled one by one.
    m_header->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border: none; }"
                                           "QToolButton:hover { background: %2; color: %3; }"
                                           "QToolButton:pressed { background: %4; color: %3; }")
                                .arg(HeaderColor().name(), system.color(QPalette::Highlight).name(),
                                     system.color(QPalette::HighlightedText).name(),
                                     system.color(QPalette::Link).name()));
}

// The buttons are appended after the stretch that BuildHeader put into the layout, which pushes
// them to the right edge.
void TfrmMain::InitTitleBar()
{
    // Options, lock all, global search, in this order; lock and search follow their commands.
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    const auto button = [this, scale](const char* name, const char* icon) {
        auto* tool = new QToolButton(m_header);
        tool->setObjectName(QString::fromLatin1(name));
        tool->setAutoRaise(true);
        tool->setIconSize(QSize(int(16 * scale), int(16 * scale)));
        tool->setFixedSize(int(40 * scale), int(40 * scale));
        tool->setIcon(QIcon(QStringLiteral(":/svg/%1.svg").arg(QLatin1StringView(icon))));
        m_header->layout()->addWidget(tool);
        return tool;
    };
    QToolButton* options = button("FOptionsButtonItem", "CMD_62");
    options->setToolTip(QStringLiteral("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    // Stays empty until BindTitleBarButtons fills it from the menu's commands; the button is its
    // parent and deletes it.
    m_optionsMenu = new QMenu(options);
    m_optionsMenu->setObjectName(QStringLiteral("pmOptionsButton"));
    options->setMenu(m_optionsMenu);
    QToolButton* lock = button("FLockAllButtonItem", "CMD_1");
    QToolButton* search = button("FSearchButtonItem", "CMD_69");
    // RebuildTitlePictures finds each button's picture by its place in this list, so a change of
    // order has to be made there too.
    m_titleButtons = {options, lock, search};
    m_lockAllButton = lock;
    m_searchButton = search;
}

void TfrmMain::BindTitleBarButtons()
{
    QAction* lockAll = m_parts.Menu->Command(QStringLiteral("acLockAll"));
    QAction* search = m_parts.Menu->Command(QStringLiteral("acGlobalSearch"));
    // They carry the white pictures of the header, which a menu's light background would swallow.
    for (QAction* action : {lockAll, search})
        action->setIconVisibleInMenu(false);
    // As default action the command gives the button its icon, enabled state and click, so when
    // PageControl1Change disables acLockAll the button greys out with it. Both commands must
    // exist, since neither is tested for null.
    m_lockAllButton->setDefaultAction(lockAll);
    m_searchButton->setDefaultAction(search);
    for (QToolButton* tool : {m_lockAllButton, m_searchButton})
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* name : {"acRestore", "acOptions", "acGeneratePassword", "acAbout", "acExit"})
        if (QAction* action = m_parts.Menu->Command(QString::fromLatin1(name)))
            m_optionsMenu->addAction(action);
}

void TfrmMain::BuildStatusBar()
{
    // Panels 0 and 1 share what panels 2 to 4 leave.
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    // A width of 0 means no fixed width: those panels take a stretch of 1 instead. At a scale of
    // 2, panel 2 is 534 wide and panel 4 is 134.
    const int widths[5] = {0, 0, 267, 267, 67};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i] > 0)
            panel->setFixedWidth(int(widths[i] * scale));
        m_statusPanels.push_back(panel);
        statusBar()->addWidget(panel, i < 2 ? 1 : 0);
    }
}

QLabel* TfrmMain::StatusPanel(int index) const
{
    return index >= 0 && index < int(m_statusPanels.size()) ? m_statusPanels[index] : nullptr;
}

// Brings back the form last in use: the bar in top-bar mode, otherwise the window. Unlike the
// other state methods it also works during a modal state.
void TfrmMain::Restore()
{
    if (m_terminating || QCoreApplication::closingDown())
        return;
    m_minimisedByCommand = false;
    if (IsTopBarMode() && m_topBar) {
        ProgramOptions.LastState = 2;
        m_topBar->Show();
        m_parts.Idle->StartAutoMinimizeTimer();
        return;
    }
    // Clears both state bits and sets back what m_wasMaximised recalls, leaving other bits such as
    // full screen alone.
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                   (m_wasMaximised ? Qt::WindowMaximized : Qt::WindowNoState));
    show();
    ProgramOptions.LastState = 0;
    EnsureWindowVisible(*this);
    if (m_currentView)
        PostMessage(m_currentView->Widget(), WM_SHOW_VIRTUAL_KEYBOARD);
    else if (m_manager)
        PostMessage(m_manager, WM_REBUILD_LOCATIONS);
    m_parts.Idle->StartAutoMinimizeTimer();
}

void TfrmMain::Minimise()
{
    if (m_terminating || QCoreApplication::closingDown() || IsInModalState())
        return;
    m_minimisedByCommand = true;
    ProgramOptions.LastState = 1;
    showMinimized();
}

void TfrmMain::NormalMode()
{
    if (m_terminating || QCoreApplication::closingDown() || IsInModalState())
        return;
    TModalStateGuard modal;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto done = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_minimisedByCommand = false;
    ProgramOptions.LastState = 0;
    // The bar is hidden here but destroyed after the window is up and pending events have run; the
    // next TopBarMode then builds a new one.
    if (m_topBar)
        m_topBar->Hide();
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                   (m_wasMaximised ? Qt::WindowMaximized : Qt::WindowNoState));
    show();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
    if (m_currentView)
        m_currentView->SelectCurrentItem();
    SetTopBarMode(false);
    m_topBar.reset();
    m_parts.Idle->StartAutoMinimizeTimer();
}

void TfrmMain::TopBarMode()
{
    if (m_terminating || QCoreApplication::closingDown() || IsInModalState())
        return;
    // Without a bar the window would hide into nothing.
    if (!m_services.TopBarFactory) {
        SetTopBarMode(false);
        return;
    }
    TModalStateGuard modal;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto done = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    SetTopBarMode(true);
    m_minimisedByCommand = false;
    // Recorded while the window is still on show, for Restore and NormalMode to read.
    m_wasMaximised = isMaximized();
    if (!m_topBar)
        m_topBar = m_services.TopBarFactory(ProgramOptions.TopBarMonitorDevice,
                                            m_currentView ? m_currentView->WorkingFile() : nullptr,
                                            ProgramOptions.TopBarMode == 1 || ProgramOptions.TopBarMode == 2);
    // A factory may return null; the mode is then taken back and the window stays visible.
    if (!m_topBar) {
        SetTopBarMode(false);
        return;
    }
    ProgramOptions.LastState = 2;
    m_topBar->Show();
    // Hidden last, when the bar has already been shown, so that the program does not vanish from
    // view in between.
    hide();
}

// Order matters: index 3 holds CMD_62, the picture InitTitleBar first gives the options button.
std::vector<QString> SVGHeaderNames()
{
    // The images of the white header set by index: lock all (1), options (3), global search (5).
    return {QStringLiteral("CMD_0"),  QStringLiteral("CMD_1"), QStringLiteral("CMD_2"),
            QStringLiteral("CMD_62"), QStringLiteral("CMD_4"), QStringLiteral("CMD_69")};
}

void TfrmMain::RebuildTitlePictures()
{
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    const int size = int(16 * scale);
    const qreal ratio = devicePixelRatioF();
    const std::vector<QString> names = SVGHeaderNames();
    m_svgHeader.clear();
    for (const QString& name : names)
        m_svgHeader.push_back(HeaderIcon(name, size, ratio));
    // Options, lock all, global search: images 3, 1 and 5.
    const int images[3] = {3, 1, 5};
    for (std::size_t i = 0; i < m_titleButtons.size() && i < 3; ++i) {
        m_titleButtons[i]->setIconSize(QSize(size, size));
        // A button with a default action copies its icon from the action, so the picture has to go
        // there; the options button has none and takes it directly.
        if (QAction* action = m_titleButtons[i]->defaultAction())
            action->setIcon(m_svgHeader[images[i]]);
        else
            m_titleButtons[i]->setIcon(m_svgHeader[images[i]]);
    }
    if (m_header)
        m_header->update();
}

void TfrmMain::FormAfterMonitorDpiChanged()
{
    if (!m_dpiHandlerInstalled)
        return;
    // The scale factor is stored before anything is redrawn, and the toolbars and main menu come
    // last, after the new pictures exist.
    if (QScreen* screen = this->screen())
        SetProgramScaleFactor(DPIScaleFactor(screen->logicalDotsPerInchY()));
    dmStorage().RebuildImageLists(FolderSvgReader());
    RebuildTitlePictures();
    m_parts.Menu->RefreshToolbars();
    m_parts.Menu->AdjustMainMenu();
}

} // namespace sv
