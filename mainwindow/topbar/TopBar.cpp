/*
 * Builds the thin bar window, sizes it from the options, places it floating or docked, and keeps
 * its row of buttons in step with the layout. FormCreate wires menus, navigation and drag-fill
 * once; InitTopBar then takes the database and finds the place, and Show applies the options and
 * brings the bar up. ApplyOptions is the centre: it measures the panel after images, fonts and
 * boxes are set, and m_firstTime decides whether it goes on to the docking step. Callers that need
 * that step again set the flag first. Hiding writes the layout back and, where placement is
 * stored, the position.
 */
#include "mainwindow/topbar/TopBar.h"

#include "mainwindow/topbar/TopBarDragFill.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "mainwindow/topbar/TopBarLayout.h"
#include "mainwindow/topbar/TopBarNavigation.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/options/ProgramOptions.h"
#include "ui/widgets/FormPlacement.h"
#include "ui/widgets/deskbar/MonitorDevices.h"
#include "ui_TopBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace sv {

namespace {

constexpr int kRefreshMs = 100;
// Space between a button and the panel's edges, and the button's frame around its image.
constexpr int kPanelGap = 2;
constexpr int kButtonFrame = 4;
// The narrowest a box gets on a monitor too narrow for the bar.
constexpr int kNarrowestBox = 50;

} // namespace

// A customising bar is kept from docking whatever asAppBar says. A failure in FormCreate is shown
// and the object still comes into being, so m_navigation may be null; that is why several methods
// test it.
TfrmTopBar::TfrmTopBar(ITopBarHost& host, bool asAppBar, bool customizing)
    : TAppDeskBar(nullptr, asAppBar && !customizing), m_host(host), m_ui(std::make_unique<Ui::TfrmTopBar>()),
      m_customizing(customizing)
{
    // The bar belongs to whoever holds it by pointer, so closing the window must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_ui->setupUi(this);
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TfrmTopBar::RefreshTimerTick);
    try {
        FormCreate();
    } catch (const std::exception& error) {
        ShowFailure(error);
    }
}

TfrmTopBar::~TfrmTopBar() = default;

ITopBar* TfrmTopBar::ViewSide()
{
    return m_navigation.get();
}

void TfrmTopBar::TakeDatabase(IDatabaseView& view)
{
    if (m_navigation)
        m_navigation->TakeDatabase(view);
}

void TfrmTopBar::ReloadImages()
{
    ApplyButtonImages();
    if (m_navigation) {
        m_navigation->FillDatabases();
        m_navigation->InitTrees();
    }
}

void TfrmTopBar::ShowFailure(const std::exception& error)
{
    MessageBoxes().ShowMessage(mtWarning, QApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
}

void TfrmTopBar::FormCreate()
{
    // The dummy button lies outside the panel; Show gives it the focus, so that none of the boxes
    // starts with it.
    m_ui->btnDummy->move(-1000, 0);
    move(0, 0);
    // Turns a list height in pixels into a number of lines. With a font height of 16 a line counts
    // as 20, so a height of 400 gives 20 lines, while 100 would give 5 and is raised to 8.
    m_ui->cbEntry->setMaxVisibleItems(
        std::max(8, ProgramOptions.TopBarGroupsDropDownHeight / std::max(18, fontMetrics().height() + 4)));
    m_ui->cbDatabases->setMaxVisibleItems(m_ui->cbEntry->maxVisibleItems());
    m_ui->cbFolder->addItem(QString());
    m_ui->acLock->setToolTip(QStringLiteral("Lock %1").arg(QStringLiteral("Sentrova Vault 19")));
    // The empty area, the icon and the labels move a floating bar.
    for (QWidget* handle : std::initializer_list<QWidget*>{m_ui->Panel1, m_ui->Image1, m_ui->lblDatabase,
                                                           m_ui->lblFolder, m_ui->lblEntry})
        handle->installEventFilter(this);
    m_pmCustomize = new QMenu(this);
    m_pmCustomize->setObjectName(QStringLiteral("pmCustomize"));
    m_pmCustomize->addAction(m_ui->acCustomize);
    m_pmCustomize->addSeparator();
    m_pmCustomize->addAction(m_ui->acLargeIcons);
    m_pmCustomize->addAction(m_ui->acSmallIcons);
    connect(m_ui->acCustomize, &QAction::triggered, this, [this] {
        try {
            CustomizeLayout();
        } catch (const std::exception& error) {
            ShowFailure(error);
        }
    });
    // The check marks are set from the options each time the menu opens, since the size can also
    // change elsewhere.
    connect(m_ui->Panel1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_ui->acLargeIcons->setChecked(ProgramOptions.LargeTopbarButtons);
        m_ui->acSmallIcons->setChecked(!ProgramOptions.LargeTopbarButtons);
        m_pmCustomize->popup(m_ui->Panel1->mapToGlobal(at));
    });
    const auto menu = [this](const char* name, QToolButton* button) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QLatin1String(name));
        button->setMenu(popup);
        button->setPopupMode(QToolButton::InstantPopup);
        return popup;
    };
    m_pmTANs = menu("pmTANs", m_ui->tbTAN);
    m_pmCustomFields = menu("pmCustomFields", m_ui->tbCustomFields);
    m_pmFavorites = menu("pmFavorites", m_ui->tbFavorites);
    m_pmGlobalFields = menu("pmGlobalFields", m_ui->tbGlobalFields);
    m_ui->tbSuggest->setText(QStringLiteral("Suggest"));
    // Made before the drag-fill part, whose LocateEntry calls into the navigation, and before the
    // field-drop handler is set on it below.
    m_navigation = std::make_unique<TTopBarNavigation>(*this, *m_ui, m_host);
    BindCommands();
    m_dragFill = std::make_unique<TTopBarDragFill>(*this, m_host, m_refreshTimer);
    // Suggest shows its find as the bar's choice; Shift on a field waits for a drop.
    m_dragFill->LocateEntry = [this](TInfo2Item* entry) {
        m_navigation->DoLocateInfoItem(*entry);
        // Without a view's folder tree to find it in, the entry still becomes the bar's choice.
        if (SelectedItem() != entry)
            SetSelectedItem(entry);
    };
    m_navigation->SetFieldDropHandler([this](const QString& value) { m_dragFill->StartFieldDrop(value); });
    // The shortcuts work while the bar has the keyboard focus.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!action->shortcut().isEmpty())
            addAction(action);
    // Needs the buttons from setupUi; their images and sizes follow with ApplyOptions, which the
    // callers run later.
    LoadToolbar();
    m_firstTime = true;
}

QToolButton* TfrmTopBar::FindButtonByTag(int tag) const
{
    for (QToolButton* button : m_ui->ToolBar1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->property("tag").toInt() == tag)
            return button;
    return nullptr;
}

// Hides every button, then takes the visible ones in layout order and appends each at the end of
// the row, so hidden ones gather in front. With a row A B C D and the visible tags C, A the row
// becomes B D C A and shows C A. A tag without a button is skipped.
void TfrmTopBar::LoadToolbar()
{
    auto* row = static_cast<QHBoxLayout*>(m_ui->ToolBar1->layout());
    const auto buttons = m_ui->ToolBar1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    for (QToolButton* button : buttons)
        button->setVisible(false);
    for (int tag : VisibleTopBarButtons(ProgramOptions.TopBarLayout, ProgramOptions.Mode)) {
        QToolButton* button = FindButtonByTag(tag);
        if (!button)
            continue;
        row->removeWidget(button);
        row->addWidget(button);
        button->setVisible(true);
    }
}

void TfrmTopBar::SaveToolbar()
{
    auto* row = m_ui->ToolBar1->layout();
    // Starts from the current layout, so slots beyond the number of buttons in the row keep what
    // they had.
    TTopBarLayout layout = ProgramOptions.TopBarLayout;
    int slot = 0;
    for (int i = 0; i < row->count() && slot < kTopBarSlots; ++i)
        if (auto* button = qobject_cast<QToolButton*>(row->itemAt(i)->widget()))
            layout[std::size_t(slot++)] = {button->property("tag").toInt(), !button->isHidden()};
    ProgramOptions.TopBarLayout = layout;
    if (m_navigation)
        m_navigation->SavePopupSizes();
}

void TfrmTopBar::ResetToolbar()
{
    ProgramOptions.TopBarLayout = BuiltInTopBarLayout();
    // The buttons must be in place before ApplyOptions, which measures the panel they make.
    LoadToolbar();
    ApplyOptions();
}

QRect TfrmTopBar::ChosenMonitorRect() const
{
    TMonitorDeviceInfo info;
    GetMonitorDeviceInfo(ProgramOptions.TopBarMonitorDevice, info);
    return info.MonitorRect;
}

void TfrmTopBar::ApplyButtonImages()
{
    TSharedImages& images = dmStorage().Images();
    const bool large = ProgramOptions.LargeTopbarButtons;
    const TVirtualImageList& normal = large ? images.svgMedium : images.svgSmall;
    const TVirtualImageList& disabled = large ? images.svgMediumD : images.svgSmallD;
    const int size = normal.Size();
    for (QToolButton* button : m_ui->ToolBar1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        const int image = button->property("imageIndex").toInt();
        QIcon icon;
        // An index outside the image list leaves the icon empty, and the button still gets its
        // size.
        if (image >= 0 && image < normal.Count()) {
            icon.addPixmap(QPixmap::fromImage(normal.Image(image, devicePixelRatioF())), QIcon::Normal);
            icon.addPixmap(QPixmap::fromImage(disabled.Image(image, devicePixelRatioF())), QIcon::Disabled);
        }
        // A button with a default action takes its icon from that action, and an icon set on the
        // button itself would be lost at the action's next change.
        if (QAction* action = button->defaultAction())
            action->setIcon(icon);
        else
            button->setIcon(icon);
        button->setIconSize(QSize(size, size));
    }
}

void TfrmTopBar::ApplyOptions()
{
    // Clears the flag on every way out, including the early returns and an exception. The flag is
    // still readable in the body, so a caller that sets it gets one full run.
    const auto clearFirstTime = qScopeGuard([this] { m_firstTime = false; });
    const TProgramOptions& o = ProgramOptions;
    const QRect monitor = ChosenMonitorRect();
    // 1, 2: the panel across the monitor, the colours and the cursor of the mode.
    m_fullScreen = o.TopBarMode == 1 || o.TopBarMode == 2;
    QPalette palette = QApplication::palette();
    if (!o.DefaultColor) {
        palette.setColor(QPalette::Window, QColor::fromRgb(QRgb(o.TopBarColor1) & 0xffffff));
        palette.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(o.TopBarColor2) & 0xffffff));
        palette.setColor(QPalette::ButtonText, QColor::fromRgb(QRgb(o.TopBarColor2) & 0xffffff));
    }
    m_ui->Panel1->setPalette(palette);
    // The arrow shows where dragging is not meant. A bar that is about to dock is not docked yet
    // at this point, as InitializeBar comes at the end, so the mode and Registered() are asked as
    // well.
    m_ui->Panel1->setCursor(IsDocked() || (m_fullScreen && Registered()) ? Qt::ArrowCursor : Qt::SizeAllCursor);
    m_ui->lblDatabase->setVisible(o.TopBarShowCaptions && o.ShowServerFileSelector);
    m_ui->cbDatabases->setVisible(o.ShowServerFileSelector);
    m_ui->lblFolder->setVisible(o.TopBarShowCaptions);
    m_ui->lblEntry->setVisible(o.TopBarShowCaptions);
    m_ui->edtSearch->setVisible(o.ShowSearchBox);
    const auto setWidth = [](QWidget* box, int width) { box->setFixedWidth(TopBarBoxWidth(width)); };
    setWidth(m_ui->edtSearch, o.TopBarSearchWidth);
    setWidth(m_ui->cbDatabases, o.TopBarDatabaseWidth);
    setWidth(m_ui->cbFolder, o.TopBarFolderWidth);
    setWidth(m_ui->cbEntry, o.TopBarPasswordWidth);
    ApplyButtonImages();
    // The option counts from 0, opaque, towards 255: a value of 51 gives 204 / 255, an opacity of
    // 0.8.
    setWindowOpacity(o.TopBarTransparency != 0 ? (255 - o.TopBarTransparency) / 255.0 : 1.0);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (auto [button, on, placeholder] :
         {std::tuple{m_ui->tbUser, o.TopBarUserTextButton, QStringLiteral("<USER>")},
          std::tuple{m_ui->tbPass, o.TopBarPasswordTextButton, QStringLiteral("<PASS>")}}) {
        button->setToolButtonStyle(on ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        if (on) {
            // In a fixed-pitch font, texts with the same number of characters are equally wide.
            // The placeholder also stands in the button while the panel is measured below.
            button->setFont(fixed);
            SetTextButtonText(*button->defaultAction(), FitButtonText(placeholder, o.TopBarLengthTextButton));
        }
    }
    // The button and icon sizes come before the shrinking below, which measures the panel they make.
    const int iconSize = m_ui->tbClose->iconSize().height();
    const int buttonHeight = iconSize + kButtonFrame;
    for (QToolButton* button : m_ui->ToolBar1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        button->setFixedHeight(buttonHeight);
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->menu())
            button->setFixedWidth(buttonHeight + kPanelGap);
        else {
            // Lifts the fixed width an earlier run may have set while the button showed an icon,
            // so that text and menu arrows get the room they need.
            button->setMinimumWidth(buttonHeight + kPanelGap);
            button->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    m_panelHeight = buttonHeight + kPanelGap;
    const std::initializer_list<QWidget*> boxes{m_ui->cbDatabases, m_ui->cbFolder, m_ui->cbEntry, m_ui->edtSearch};
    for (QWidget* box : boxes)
        box->setMaximumHeight(m_panelHeight);
    // The program icon at a multiple of 16 that fits, where it is drawn sharp.
    static_cast<QHBoxLayout*>(m_ui->Panel1->layout())->setAlignment(Qt::AlignVCenter);
    // The whole-number division rounds down to a multiple of 16: a panel of 22 gives 16, one of 36
    // gives 32.
    const int iconSide = std::max(16, m_panelHeight / 16 * 16);
    m_ui->Image1->setPixmap(QApplication::windowIcon().pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
    m_ui->Image1->setFixedSize(iconSide, iconSide);
    // On a monitor narrower than the bar the boxes shrink, and the options keep it, so the bar fits next time.
    m_ui->Panel1->layout()->activate();
    if (monitor.width() < m_ui->Panel1->sizeHint().width()) {
        ProgramOptions.TopBarDatabaseWidth = ProgramOptions.TopBarFolderWidth = ProgramOptions.TopBarPasswordWidth =
            ProgramOptions.TopBarSearchWidth = 150;
        for (QWidget* box : boxes)
            box->setFixedWidth(150);
        // A monitor that is narrow in logical pixels (a scaled screen) needs less still: the shown boxes
        // share the rest of the overhang, so that no button lies off the screen.
        m_ui->Panel1->layout()->activate();
        // Asks isHidden() because the bar itself may not be shown yet, when isVisible() would
        // count no box at all.
        const int shown = int(std::count_if(boxes.begin(), boxes.end(), [](QWidget* box) { return !box->isHidden(); }));
        const int overhang = m_ui->Panel1->sizeHint().width() - monitor.width();
        if (overhang > 0 && shown > 0)
            for (QWidget* box : boxes)
                box->setFixedWidth(std::max(kNarrowestBox, 150 - (overhang + shown - 1) / shown));
    }
    // The bar as big as its panel; its height is the thickness it docks with.
    m_ui->Panel1->layout()->activate();
    const int panelWidth = m_ui->Panel1->sizeHint().width();
    // The defaults are set before the resize, because the resize event runs FitPanel, which reads
    // the default width.
    SetDefaultBarWidth(panelWidth);
    SetDefaultBarHeight(m_panelHeight);
    if (!IsDocked())
        resize(panelWidth, m_panelHeight);
    else
        FitPanel();
    // A repeated run ends here: it refreshes the look and the stacking but does not dock the bar
    // again.
    if (!m_firstTime) {
        ApplyZOrder();
        ClickActivate();
        return;
    }
    if (m_customizing)
        return;
    // Modes 1 and 2 dock at the top or bottom edge; any other value floats above the other
    // windows.
    switch (o.TopBarMode) {
    case 1:
        InitializeBar(TAppBarEdge::abeTop, o.TopBarAutoHide, o.TopBarAlwaysOnTop);
        break;
    case 2:
        InitializeBar(TAppBarEdge::abeBottom, o.TopBarAutoHide, o.TopBarAlwaysOnTop);
        break;
    default:
        SetAlwaysOnTop(true);
        break;
    }
}

void TfrmTopBar::resizeEvent(QResizeEvent* event)
{
    TAppDeskBar::resizeEvent(event);
    FitPanel();
}

void TfrmTopBar::FitPanel()
{
    // At a fractional scale the window may come out a pixel lower than asked, and the panel follows it.
    // A hidden bar keeps its panel: the window only shows the strip of it.
    const int panelHeight = height() >= m_panelHeight - 1 ? std::min(height(), m_panelHeight) : m_panelHeight;
    m_ui->Panel1->resize(std::max(width(), DefaultBarWidth()), panelHeight);
}

// Sets the database and the starting place. When the stored placement is used, the options are
// applied here already and m_firstTime is used up; otherwise the flag is untouched, and a
// following Show still runs the docking step.
void TfrmTopBar::InitTopBar(TPassFile* database)
{
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    m_workingFile = database;
    m_selectedItem = nullptr;
    if (m_navigation) {
        m_navigation->FillDatabases();
        m_navigation->InitTrees();
    }
    // A bar that cannot dock floats, whatever the mode asked for.
    const bool floats = ProgramOptions.TopBarMode == 0 || !Registered() || m_customizing;
    m_formStorageActive = ProgramOptions.Position == 1 && floats;
    if (m_formStorageActive) {
        // The bar needs its real size before it is placed, or KeepOnMonitor would check the wrong
        // rectangle.
        ApplyOptions();
        RestoreFormPlacement(*this, kTopBarSection, m_host.Settings());
        KeepOnMonitor();
    } else {
        KeepOnMonitor();
        if (floats) {
            TMonitorDeviceInfo info;
            GetMonitorDeviceInfo(ProgramOptions.TopBarMonitorDevice, info);
            // A floating bar without stored placement starts in the top left corner of the chosen
            // monitor's work area.
            move(info.WorkRect.topLeft());
        }
    }
}

void TfrmTopBar::Show()
{
    m_inMove = false;
    try {
        ApplyOptions();
        show();
        // The native window may not exist before show(), so the watch is set up after it, and just
        // once however often the bar is shown.
        if (!m_screenWatch)
            // Another monitor may have another pixel density: the sizes are taken anew.
            m_screenWatch = connect(windowHandle(), &QWindow::screenChanged, this, [this] {
                m_firstTime = true;
                ApplyOptions();
                ClickActivate();
            });
        m_ui->btnDummy->setFocus();
        raise();
        activateWindow();
        KeepOnMonitor();
        // The timer keeps a floating bar in front; a docked one does without it.
        if (!IsDocked())
            m_refreshTimer.start();
        UpdateButtons();
    } catch (const std::exception& error) {
        ShowFailure(error);
    }
}

void TfrmTopBar::Hide()
{
    hide();
}

void TfrmTopBar::hideEvent(QHideEvent* event)
{
    TAppDeskBar::hideEvent(event);
    m_refreshTimer.stop();
    // Each hiding takes over the present row, so a change of order or visibility lasts beyond this
    // showing of the bar.
    SaveToolbar();
    if (m_formStorageActive)
        SaveFormPlacement(*this, kTopBarSection, m_host.Settings());
}

// Takes over changed options while the bar is in use. A floating bar keeps its place unless it
// lies wholly off the chosen monitor; a docked one goes through the docking step again.
void TfrmTopBar::ReapplyMonitor()
{
    const bool docked = ProgramOptions.TopBarMode == 1 || ProgramOptions.TopBarMode == 2;
    // A change between floating and docked waits for the next switch to top-bar mode.
    if (docked != m_fullScreen)
        return;
    InitializeMonitor(ProgramOptions.TopBarMonitorDevice);
    if (!IsDocked()) {
        // The new captions, widths, colours and transparency, without the first placement: the bar stays put.
        ApplyOptions();
        const QRect monitor = ChosenMonitorRect();
        if (!monitor.intersects(geometry()))
            move(monitor.topLeft());
        KeepOnMonitor();
    } else {
        m_firstTime = true;
        ApplyOptions();
    }
}

void TfrmTopBar::UpdateBarPosition()
{
    TAppDeskBar::UpdateBarPosition();
    if (!IsDocked())
        KeepOnMonitor();
}

void TfrmTopBar::KeepOnMonitor()
{
    if (IsDocked())
        return;
    // Uses the monitor nearest to the bar, not the chosen one, so a bar dragged to another monitor
    // may stay there. The size is left as it is.
    const QRect kept = KeepRectOnMonitor(geometry(), NearestMonitorWorkArea(geometry()));
    if (kept.topLeft() != pos())
        move(kept.topLeft());
}

void TfrmTopBar::SetLargeIcons(bool large)
{
    // Ends a drag that is under way, even when the size turns out to be unchanged and the rest is
    // skipped.
    StopMove();
    if (ProgramOptions.LargeTopbarButtons == large)
        return;
    ProgramOptions.LargeTopbarButtons = large;
    // The panel height changes with the icons, so a docked bar must go through InitializeBar again
    // with its new thickness.
    m_firstTime = true;
    ApplyOptions();
    ClickActivate();
}

void TfrmTopBar::StopMove()
{
    m_inMove = false;
    if (QWidget::mouseGrabber() == m_ui->Panel1)
        m_ui->Panel1->releaseMouse();
}

// Drags a floating bar by the widgets that FormCreate registered. Each move adds the distance
// since the last one, in screen coordinates, because the widget travels with the mouse: from (100,
// 10) to (105, 12) shifts the bar by (5, 2). Other buttons pass through, so a right click can
// still open the menu.
bool TfrmTopBar::eventFilter(QObject* watched, QEvent* event)
{
    if (IsDocked())
        return TAppDeskBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_inMove = true;
            m_moveStart = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_inMove) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            move(pos() + now - m_moveStart);
            m_moveStart = now;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_inMove && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            StopMove();
            // The bar may leave the work area during the drag and is pulled back when the button
            // is released.
            KeepOnMonitor();
            return true;
        }
        break;
    default:
        break;
    }
    return TAppDeskBar::eventFilter(watched, event);
}

bool TfrmTopBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Hiding stops the timer, so an activated floating bar starts it again; on a running timer
        // this merely restarts the interval.
        if (!IsDocked())
            m_refreshTimer.start();
        break;
    default:
        break;
    }
    return TAppDeskBar::event(event);
}

void TfrmTopBar::RefreshTimerTick()
{
    // No active window means that another application has the focus. While one of this program's
    // own windows is active, the bar does not push itself in front of it, and raise() does not ask
    // for the focus.
    if (QApplication::activeWindow() == nullptr && isVisible())
        raise();
}

} // namespace sv
