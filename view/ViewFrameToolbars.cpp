// The view's tool bars: the main buttons, the navigation and the search box, and how they follow the options.
#include "view/ViewFrame.h"

#include "view/MainView.h"

#include "services/images/CommandIcons.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "view/details/DetailsPane.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sv {
namespace {

// Lower limits in pixels. kSearchMinWidth is also the search box's whole span while the details
// pane is hidden.
constexpr int kDetailsMinWidth = 200;
constexpr int kNavigationMinWidth = 100;
constexpr int kSearchMinWidth = 100;

// The main buttons left to right, each with the view command it runs; tbMain3 adds an entry.
struct TMainButton
{
    const char* Name;
    const char* Action;
};
// Name becomes the button's object name, which MainToolButton looks up; Action is the object name
// under which RefreshToolbars finds the view's QAction. A changed string must match at both ends.
constexpr TMainButton kMainButtons[] = {
    {"tbMain1", "acSaveList"},   {"tbMain2", "acLock"},           {"tbMain3", "acAdd"},
    {"tbMain4", "acModify"},     {"tbMain5", "acDelete"},         {"tbMain6", "acAddGroup"},
    {"tbMain7", "acGroupProps"}, {"tbMain8", "acCopyUserToClip"}, {"tbMain9", "acCopyPassToClip"},
};

// Tells the view when the details pane changes its width.
class TResizeWatch : public QObject
{
public:
    // The parent owns the watch and deletes it; Qt then drops it as an event filter by itself.
    TResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), m_resized(std::move(resized)) {}

protected:
    // Show and Hide count as well as Resize, because the search box's width depends on whether the
    // pane is hidden. Qt sends a resize event after the geometry has changed, so the callback
    // already reads the new width. The base class's result lets the event go on to the pane.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_resized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

// A widget of the tool bar shows and hides through the action the bar made for it.
void SetToolVisible(QToolBar& bar, QWidget& tool, bool visible)
{
    // Matching is by the widget's address, so a tool that is not in this bar changes nothing.
    for (QAction* action : bar.actions())
        if (bar.widgetForAction(action) == &tool)
            action->setVisible(visible);
}

} // namespace

// Lays out navigation, main buttons, a stretch and the search bar in one row; the stretch pushes
// the search box to the right edge, above the details pane. The main buttons have no command yet:
// RefreshToolbars attaches them.
void TViewFrame::CreateToolbars(QVBoxLayout& layout)
{
    pnlMainToolbar = new QWidget(m_view.MainPanel());
    pnlMainToolbar->setObjectName(QStringLiteral("pnlMainToolbar"));
    auto* bars = new QHBoxLayout(pnlMainToolbar);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);

    ToolBarNavigate2 = new QToolBar(pnlMainToolbar);
    ToolBarNavigate2->setObjectName(QStringLiteral("ToolBarNavigate2"));
    bars->addWidget(ToolBarNavigate2);
    tbMain = new QToolBar(pnlMainToolbar);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const TMainButton& button : kMainButtons) {
        auto* tool = new QToolButton(tbMain);
        tool->setObjectName(QString::fromLatin1(button.Name));
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tbMain->addWidget(tool);
    }
    bars->addWidget(tbMain);
    bars->addStretch(1);

    ToolBarSearch = new QToolBar(pnlMainToolbar);
    ToolBarSearch->setObjectName(QStringLiteral("ToolBarSearch"));
    edtSearch = new QLineEdit(ToolBarSearch);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setClearButtonEnabled(true);
    ToolBarSearch->addWidget(edtSearch);
    bars->addWidget(ToolBarSearch);
    layout.addWidget(pnlMainToolbar);
}

// Searches the bar's direct children by object name and returns null for an unknown name. It needs
// tbMain, so CreateToolbars must have run.
QToolButton* TViewFrame::MainToolButton(const char* name) const
{
    return tbMain->findChild<QToolButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TViewFrame::WatchDetailsWidth()
{
    // The details panel must exist by now. The watch belongs to the view, not to the panel it
    // observes.
    m_view.DetailsPane().Panel()->installEventFilter(new TResizeWatch(&m_view, [this] { pnlDetailsResize(); }));
}

// Runs again on each change of tab or options, so what it creates or attaches is guarded: a button
// gets its action once and the Add button its menu once, while visibility, sizes and styles are
// set anew.
void TViewFrame::RefreshToolbars()
{
    // A view that is its own window gets itself from window() and keeps its font.
    if (QWidget* window = m_view.window(); window != nullptr && window != &m_view)
        m_view.setFont(window->font());
    pnlMainToolbar->setVisible(ProgramOptions.ToolbarMainVisible);
    m_view.DetailsPane().Panel()->setVisible(ProgramOptions.Details);
    pnlNavigation->setVisible(ProgramOptions.Groups);
    m_view.DetailsPane().Panel()->setMinimumWidth(kDetailsMinWidth);
    pnlNavigation->setMinimumWidth(kNavigationMinWidth);

    // Without shared images or a matching icon list the bar keeps the icon size it has.
    const TSharedImages* images = m_view.SharedImages();
    if (const TVirtualImageList* icons =
            images ? CommandIconList(*images, ProgramOptions.ToolbarIconSize, false) : nullptr)
        tbMain->setIconSize(QSize(icons->Size(), icons->Size()));
    const Qt::ToolButtonStyle style =
        ProgramOptions.ToolbarShowCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    tbMain->setToolButtonStyle(style);
    for (const TMainButton& button : kMainButtons) {
        QToolButton* tool = MainToolButton(button.Name);
        // A QToolBar passes its icon size and style only to the buttons it makes for actions;
        // these were added as widgets, so each is set by hand.
        tool->setIconSize(tbMain->iconSize());
        tool->setToolButtonStyle(style);
        // An action that is not found now is looked for again at the next refresh; until then the
        // line below keeps the button hidden.
        if (tool->defaultAction() == nullptr)
            if (auto* action = m_view.findChild<QAction*>(QString::fromLatin1(button.Action)))
                tool->setDefaultAction(action);
        SetToolVisible(*tbMain, *tool, tool->defaultAction() != nullptr);
    }
    // The Add button drops down the typed Add commands.
    QToolButton* add = MainToolButton("tbMain3");
    // The menu is filled once, so the typed commands must be direct children of the view by the
    // first refresh that finds acAdd. Every acAdd... name is taken except acAdd, which the button
    // itself runs, and acAddGroup, which has its own button.
    if (add->defaultAction() != nullptr && add->menu() == nullptr) {
        auto* types = new QMenu(add);
        for (QAction* action : m_view.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString name = action->objectName();
            if (name.startsWith(QStringLiteral("acAdd")) && name != QStringLiteral("acAdd") &&
                name != QStringLiteral("acAddGroup"))
                types->addAction(action);
        }
        add->setMenu(types);
        add->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_view.DetailsPane().RefreshToolbar();
    // The pane widths come first, because pnlDetailsResize measures the details pane.
    ApplyPaneWidths();
    pnlDetailsResize();
}

void TViewFrame::pnlDetailsResize()
{
    // The search box spans the details pane and the splitter handle before it.
    QWidget* details = m_view.DetailsPane().Panel();
    const QMargins bar = ToolBarSearch->contentsMargins();
    const QMargins box = edtSearch->contentsMargins();
    // isHidden() tells only whether the pane itself was hidden, so a pane in a tab that is not
    // showing still counts with its width. With a pane of 346, a handle of 5 and no margins the
    // box becomes 351 wide; a hidden pane gives 100.
    const int span = details->isHidden() ? kSearchMinWidth : details->width() + m_splitter->handleWidth();
    edtSearch->setFixedWidth(std::max(kSearchMinWidth, span - bar.left() - bar.right() - box.left() - box.right()));
}

} // namespace sv
