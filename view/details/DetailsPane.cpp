/*
 * Shows what is selected in the view: one entry or folder, a count for several, or the listed
 * folder when nothing is selected. ShowDetails is the way in: it empties the pane, records the
 * fingerprint of the shown item and lets ShowEntry, ShowFolder or ShowListedCollection fill the
 * header and the rows. That fingerprint ties row buttons and timers to the item they were made
 * for. An information entry uses a single memo in place of the rows. The rest serves the small
 * tool bar, the comments menu, wheel scrolling and link clicks, the last two through one event
 * filter.
 */
#include "view/details/DetailsPane.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/globals/ProgramTitle.h"
#include "services/images/CommandIcons.h"
#include "services/images/EntryImages.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/details/DetailTexts.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewLists.h"
#include "view/menus/ViewMenus.h"

#include "ui_DetailsPane.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

namespace sv {

using namespace detailtexts;

namespace {

QString Latin(const char* text)
{
    return QString::fromUtf8(text);
}

constexpr int kAddToFavoritesImage = 50;
constexpr int kRemoveFromFavoritesImage = 51;

// The details tool bar's buttons in their order, each with the view command it runs.
struct TSmallButton
{
    // Name becomes the button's object name, by which tbSmallButton finds it again; Action is the
    // object name of the view's QAction.
    const char* Name;
    const char* Action;
};
constexpr TSmallButton kSmallButtons[] = {
    {"tbSmall1", "acAutoCompletion"},     {"tbSmall2", "acCopyUserToClip"}, {"tbSmall3", "acCopyPassToClip"},
    {"tbCustomfields", "acCustomFields"}, {"tbSmall6", "acCopyURLToClip"},  {"tbSmall7", "acOpenURL"},
};

} // namespace

// The widgets belong to the given parent widget, whereas the pane itself has no QObject parent and
// is deleted by whoever holds it. The tool buttons are made empty here; RefreshToolbar gives them
// their actions and sizes.
TDetailsPane::TDetailsPane(TMainView& view, QWidget* parent)
    : QObject(nullptr), m_view(view), m_ui(std::make_unique<Ui::DetailsPane>())
{
    auto* panel = new QFrame(parent);
    m_ui->setupUi(panel);
    m_panel = panel;
    m_panel->setBackgroundRole(QPalette::Base);
    m_rows = m_ui->layRows;
    m_ui->ScrollBox1Contents->setBackgroundRole(QPalette::Base);
    m_ui->ScrollBox1->viewport()->setBackgroundRole(QPalette::Base);
    QFont title = m_ui->lblDetailHeader->font();
    title.setPixelSize(16);
    m_ui->lblDetailHeader->setFont(title);
    QPalette grey = m_ui->lblType->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
    m_ui->lblType->setPalette(grey);
    // The memo and the star start hidden; ShowInformationText and ShowFavoriteStar bring them up
    // when an item calls for them.
    m_ui->memComments->hide();
    m_ui->btnFavorite->hide();
    connect(m_ui->btnFavorite, &QToolButton::clicked, this, [this] { btnFavoriteClick(); });
    m_ui->memComments->viewport()->installEventFilter(this);
    m_ui->memComments->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->memComments, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowCommentsMenu(*m_ui->memComments, at); });
    // The rows' scroll area handles its wheel events through the same filter as the memos.
    m_ui->ScrollBox1->viewport()->installEventFilter(this);

    for (const TSmallButton& button : kSmallButtons) {
        auto* tool = new QToolButton(m_ui->tbSmall);
        tool->setObjectName(Latin(button.Name));
        tool->setAutoRaise(true);
        m_ui->tbSmall->addWidget(tool);
    }
    // The open button's browsers, listed each time its drop-down opens; the view holds the menu, so
    // that the top bar finds it by its name too.
    m_openURLMenu = new QMenu(&view);
    m_openURLMenu->setObjectName(QStringLiteral("pmOpenURL"));
    m_openURLMenu->menuAction()->setObjectName(QStringLiteral("pmOpenURL"));
    connect(m_openURLMenu, &QMenu::aboutToShow, this, [this] { m_view.Menus().pmOpenURLPopup(*m_openURLMenu); });
    // Comes last because it needs both the tbSmall7 button from the loop and the menu.
    ShowOpenURLMenu(true);
}

// Without a menu the button also goes back to the plain popup mode, so that no drop-down arrow is
// left beside it. ShowEntry switches this for the type of the entry shown.
void TDetailsPane::ShowOpenURLMenu(bool shown)
{
    QToolButton* open = tbSmallButton("tbSmall7");
    if (open == nullptr)
        return;
    open->setMenu(shown ? m_openURLMenu.data() : nullptr);
    open->setPopupMode(shown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

// Defaulted here because Ui::DetailsPane is complete only with the generated header. Deleting m_ui
// frees the set of pointers, not the widgets they point to.
TDetailsPane::~TDetailsPane() = default;

QWidget* TDetailsPane::Panel() const
{
    return m_panel;
}
QWidget* TDetailsPane::pnlHeader() const
{
    return m_ui->pnlHeader;
}
QLabel* TDetailsPane::imgEntryIcon() const
{
    return m_ui->imgEntryIcon;
}
QLabel* TDetailsPane::lblDetailHeader() const
{
    return m_ui->lblDetailHeader;
}
QLabel* TDetailsPane::lblType() const
{
    return m_ui->lblType;
}
QToolButton* TDetailsPane::btnFavorite() const
{
    return m_ui->btnFavorite;
}
QToolBar* TDetailsPane::tbSmall() const
{
    return m_ui->tbSmall;
}
QScrollArea* TDetailsPane::ScrollBox1() const
{
    return m_ui->ScrollBox1;
}
QPlainTextEdit* TDetailsPane::memComments() const
{
    return m_ui->memComments;
}
// Gives null for a name the bar does not have; the callers test for that.
QToolButton* TDetailsPane::tbSmallButton(const char* name) const
{
    return m_ui->tbSmall->findChild<QToolButton*>(Latin(name), Qt::FindDirectChildrenOnly);
}

// Brings the pane back to its neutral state: rows gone, scroll area visible, memo and star hidden.
// The fingerprint is cleared first, so that ShownEntry gives null to old rows that still exist
// until the event loop deletes them.
void TDetailsPane::ClearDetails()
{
    m_shownFinger.clear();
    m_ui->imgEntryIcon->clear();
    m_ui->memComments->clear();
    m_ui->memComments->hide();
    m_ui->ScrollBox1->show();
    m_ui->btnFavorite->hide();
    // This menu is looked up by name in the view and may be absent; its entries belonged to the
    // item shown before.
    if (auto* menu = m_view.findChild<QMenu*>(QStringLiteral("miCustomfields2")))
        menu->clear();
    // A row's button may be the sender of what led here, so rows go when control is back in the loop.
    for (int index = m_rows->count() - 1; index >= 0; --index) {
        // takeAt hands over the layout item, which has to be deleted here, while its widget is a
        // separate object and goes through deleteLater. The stretch added by FinishRows has no
        // widget and is simply deleted. Going from the last index down keeps the remaining indexes
        // valid.
        try {
            QLayoutItem* item = m_rows->takeAt(index);
            if (QWidget* row = item->widget()) {
                row->hide();
                row->deleteLater();
            }
            delete item;
        } catch (...) {
        }
    }
}

void TDetailsPane::ShowDetails()
{
    ClearDetails();
    TPassFile* database = m_view.WorkingFile();
    // Without a working file the selection counts as empty, which leads to ShowListedCollection
    // and the program title.
    const std::vector<TInfo2Item*> selected =
        database ? m_view.Lists().SelectedListItems() : std::vector<TInfo2Item*>{};
    const int count = static_cast<int>(selected.size());
    const QIcon appIcon = QApplication::windowIcon();
    if (count == 1) {
        TInfo2Item& item = *selected.front();
        m_ui->lblDetailHeader->setText(item.ID);
        m_ui->imgEntryIcon->setPixmap(
            m_view.imlMainLarge().Icon(ItemImageIndex(m_view.CustomIcons(), item)).pixmap(32, 32));
        // The file's current item follows the selection. In a search list the hits can lie in
        // different folders, so the current folder is set to the hit's parent as well, or to an
        // empty fingerprint if it has none.
        m_view.CurFile().CurrentItemFinger = item.FingerPrint;
        if (m_view.Lists().CurrentListMode == vmSearch) {
            const TInfo2Item* folder = item.ParentItem();
            m_view.CurFile().CurrentNodeFinger = folder ? folder->FingerPrint : QString();
        }
        // Must precede ShowEntry. While the rows are being built, AddRowButtons and TimerTOTPTimer
        // already call ShownEntry; without the fingerprint there would be no reveal button, and
        // the one-time code would stay blank until the first tick.
        m_shownFinger = item.FingerPrint;
        if (item.IsGroup)
            ShowFolder(item);
        else
            ShowEntry(item);
        ShowFavoriteStar(&item, count);
        return;
    }
    if (count > 1) {
        m_ui->imgEntryIcon->setPixmap(appIcon.pixmap(32, 32));
        m_ui->lblDetailHeader->setText(Latin(IDS_174));
        m_ui->lblType->setText(FormatText(Latin(listtexts::txtItems), {std::int64_t{count}}));
        // With two or more items this returns at once, and the star stays hidden as ClearDetails
        // left it.
        ShowFavoriteStar(selected.front(), count);
        return;
    }
    ShowListedCollection();
}

void TDetailsPane::ShowListedCollection()
{
    TPassFile* database = m_view.WorkingFile();
    const TFolderTreeNode* node = database ? m_view.Lists().SelectedFolderNode() : nullptr;
    // -1 stands for no folder node and leads to a null icon, for which the next lines use the
    // application's own icon.
    const int image = node ? m_view.ListContents().GetFolderImageIndex(node) : -1;
    const QIcon icon = image >= 0 ? m_view.imlMainLarge().Icon(image) : QIcon();
    m_ui->imgEntryIcon->setPixmap((icon.isNull() ? QApplication::windowIcon() : icon).pixmap(32, 32));
    if (!database) {
        m_ui->lblDetailHeader->setText(kProgramTitle);
        m_ui->lblType->clear();
        return;
    }
    if (m_view.Lists().CurrentListMode == vmSearch)
        m_ui->lblDetailHeader->setText(Latin(listtexts::kSearchResults));
    else if (node)
        m_ui->lblDetailHeader->setText(m_view.ListContents().GetFolderCellText(node));
    else
        m_ui->lblDetailHeader->setText(kProgramTitle);
    QString items = FormatText(Latin(listtexts::txtItems), {std::int64_t{m_view.ListContents().FTotal}});
    // The hidden items are mentioned only when there are some, as a second text after the total.
    if (m_view.ListContents().FHidden > 0)
        items += u' ' + FormatText(Latin(listtexts::txtHiddenItems), {std::int64_t{m_view.ListContents().FHidden}});
    m_ui->lblType->setText(items);
    TInfo2Items* listed = m_view.Lists().ActiveCollection();
    TInfo2Item* folder = listed ? listed->Owner() : nullptr;
    // A list without an owning folder, or a search result, has only the header: no location, no
    // comment and no star.
    if (folder == nullptr || m_view.Lists().CurrentListMode == vmSearch)
        return;
    AddDetailRow(Latin(IDS_18), LocationForDisplay(folder->GetLocation()), dkInfo);
    AddCommentRow(folder->GetComment());
    // A count of 0 marks the folder as listed, not selected; it passes the limit in
    // ShowFavoriteStar just as a single selection does.
    ShowFavoriteStar(folder, 0);
}

void TDetailsPane::ShowFolder(TInfo2Item& folder)
{
    const TTranslatedTexts& t = TranslatedTexts;
    m_ui->lblType->setText(t.strSGroup);
    TInfo2Items& inside = folder.SubItems();
    // The counts shown below are read from the collection, so they have to be brought up to date
    // first.
    inside.UpdateItemsCount();
    AddDetailRow(t.strSCategory, folder.Category, dkInfo);
    AddDetailRow(Latin(txtPasswords), QString::number(inside.ItemsCount()), dkInfo);
    AddDetailRow(Latin(IDS_17), QString::number(inside.GroupsCount()), dkInfo);
    AddDetailRow(Latin(IDS_18), LocationForDisplay(folder.GetLocation()), dkInfo);
    if (folder.CDate() > 1)
        AddDetailRow(t.strSLastModified, DateTimeToStr(folder.CDate()), dkInfo);
    // A folder shown this way has no comment row, so a stretch keeps its rows at the top.
    FinishRows(nullptr);
}

void TDetailsPane::ShowEntry(TInfo2Item& item)
{
    // Stays null unless a custom entry's InfoTemplate matches the fingerprint of one of the file's
    // templates.
    const TInfo2Item* entryTemplate = nullptr;
    if (item.InfoClass() == icCustom && m_view.WorkingFile())
        for (const TInfo2Item& candidate : m_view.WorkingFile()->InfoTemplates())
            if (candidate.FingerPrint == item.InfoTemplate)
                entryTemplate = &candidate;
    m_ui->lblType->setText(InfoClassToStr(item.InfoClass(), entryTemplate));
    // A connection opens with its own program, never in a browser.
    ShowOpenURLMenu(item.InfoClass() != icRDP && item.InfoClass() != icPuTTy && item.InfoClass() != icTeamViewer);
    // An information entry is a single text and makes no rows, so it leaves before ShowEntryRows.
    if (item.InfoClass() == icInformation) {
        ShowInformationText(item);
        return;
    }
    ShowEntryRows(item);
}

// The memo takes the place of the scroll area, and ClearDetails swaps them back before the next
// item. An entry without fields shows an empty memo.
void TDetailsPane::ShowInformationText(const TInfo2Item& item)
{
    const TPswFields& fields = item.GetFields();
    QPlainTextEdit& memo = *m_ui->memComments;
    memo.setPlainText(fields.Count() > 0 ? fields[0]->GetValue() : QString());
    SetMemoWordWrap(memo, ProgramOptions.WordWrapMemo);
    m_ui->ScrollBox1->hide();
    memo.show();
    memo.raise();
}

// Offers the opposite of the present state: a favourite gets the image and tip for removing it,
// another item those for adding it. The property "tag" holds the state itself, 1 for a favourite
// and 0 otherwise.
void TDetailsPane::ShowFavoriteStar(const TInfo2Item* item, int selectedCount)
{
    const TPassFile* database = m_view.WorkingFile();
    if (item == nullptr || database == nullptr || selectedCount >= 2)
        return;
    QToolButton& star = *m_ui->btnFavorite;
    const bool favorite = database->Favorites.contains(item->FingerPrint);
    if (const TSharedImages* images = m_view.SharedImages())
        star.setIcon(QIcon(
            QPixmap::fromImage(images->svgMedium.Image(favorite ? kRemoveFromFavoritesImage : kAddToFavoritesImage))));
    star.setToolTip(Latin(favorite ? kRemoveFromFavorites : kAddToFavorites));
    star.setProperty("tag", favorite ? 1 : 0);
    star.show();
}

void TDetailsPane::btnFavoriteClick()
{
    RunViewCommand([this] { m_view.Changes().btnFavoriteClick(); });
}

// Called once after the last row, so that the spare height goes to exactly one place: the comment
// row, or an empty stretch that pushes the rows up.
void TDetailsPane::FinishRows(QWidget* commentRow)
{
    if (commentRow != nullptr) {
        // The comment row fills whatever the rows above leave of the pane.
        commentRow->setMaximumHeight(QWIDGETSIZE_MAX);
        commentRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_rows->setStretchFactor(commentRow, 1);
    } else {
        m_rows->addStretch(1);
    }
}

std::vector<QWidget*> TDetailsPane::Rows() const
{
    std::vector<QWidget*> rows;
    // The layout may end in a stretch, which has no widget and is left out.
    for (int index = 0; index < m_rows->count(); ++index)
        if (QWidget* row = m_rows->itemAt(index)->widget())
            rows.push_back(row);
    return rows;
}

// Takes one step for each line of the system's wheel setting: with 3 lines, one event calls step
// three times. Returning false for a position outside the area leaves the event to its normal
// handling, while true tells eventFilter that it is used up.
bool TDetailsPane::ScrollByWheel(QWidget& area, const QWheelEvent& event, const std::function<void(bool down)>& step)
{
    if (!area.rect().contains(event.position().toPoint()))
        return false;
    const bool down = event.angleDelta().y() <= 0;
    for (int line = 0; line < QApplication::wheelScrollLines(); ++line)
        step(down);
    return true;
}

bool TDetailsPane::memCommentsMouseWheel(QPlainTextEdit& memo, const QWheelEvent& event)
{
    QScrollBar* bar = memo.verticalScrollBar();
    return ScrollByWheel(*memo.viewport(), event, [bar](bool down) {
        bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    });
}

bool TDetailsPane::ScrollBox1MouseWheel(const QWheelEvent& event)
{
    QScrollBar* bar = m_ui->ScrollBox1->verticalScrollBar();
    return ScrollByWheel(*m_ui->ScrollBox1->viewport(), event, [bar](bool down) {
        bar->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    });
}

// Sets the check mark from the option each time the menu is built, so it shows the current state
// even if the option was changed elsewhere.
void TDetailsPane::pmCommentsPopup(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->objectName() == QStringLiteral("acWordwrapComments")) {
            action->setCheckable(true);
            action->setChecked(ProgramOptions.WordWrapMemo);
        }
}

// The caller owns the menu, but the word wrap action remains the view's, as addAction does not
// take it over. The memo is noted in m_pmCommentsTag before the menu opens, so that the command
// can find out which memo it was called for.
std::unique_ptr<QMenu> TDetailsPane::pmComments(QPlainTextEdit& memo)
{
    std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
    menu->setObjectName(QStringLiteral("pmComments"));
    if (QAction* wrap = m_view.ViewAction("acWordwrapComments")) {
        menu->addSeparator();
        menu->addAction(wrap);
    }
    m_pmCommentsTag = &memo;
    pmCommentsPopup(*menu);
    return menu;
}

QPlainTextEdit* TDetailsPane::pmCommentsTag() const
{
    return m_pmCommentsTag.data();
}

void TDetailsPane::ShowCommentsMenu(QPlainTextEdit& memo, const QPoint& at)
{
    // exec returns only when the menu has closed, so the menu can be deleted at the end of this
    // call.
    const std::unique_ptr<QMenu> menu = pmComments(memo);
    menu->exec(memo.mapToGlobal(at));
}

void TDetailsPane::SetMemoWordWrap(QPlainTextEdit& memo, bool wrap)
{
    memo.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines never exceed the width, so the horizontal bar is switched off; unwrapped text
    // gets it when needed.
    memo.setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Serves two kinds of watched objects: viewports for the wheel and link labels for the mouse. In
// AddDetailRow only link rows install this filter on their label, so a label seen here is a link.
bool TDetailsPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const auto& wheel = *static_cast<QWheelEvent*>(event);
        if (watched == m_ui->ScrollBox1->viewport())
            return ScrollBox1MouseWheel(wheel);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(watched->parent()))
            return memCommentsMouseWheel(*memo, wheel);
    }
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto* label = qobject_cast<QLabel*>(watched))
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                lblLinkClick(label);
                return true;
            }
    return QObject::eventFilter(watched, event);
}

// The bar's icon size must be set before the loop, because RefreshSmallButton works out the button
// sizes from it. Without shared images the bar keeps the size it had.
void TDetailsPane::RefreshToolbar()
{
    QToolBar& bar = *m_ui->tbSmall;
    bar.setVisible(ProgramOptions.ToolbarSmallVisible);
    const TSharedImages* images = m_view.SharedImages();
    if (const TVirtualImageList* icons =
            images ? CommandIconList(*images, ProgramOptions.MinibarIconSize, false) : nullptr)
        bar.setIconSize(QSize(icons->Size(), icons->Size()));
    for (const TSmallButton& button : kSmallButtons)
        if (QToolButton* tool = tbSmallButton(button.Name))
            RefreshSmallButton(*tool, button.Action);
}

// Each button shows its command's image only, the caption being its tool tip.
void TDetailsPane::RefreshSmallButton(QToolButton& tool, const char* actionName)
{
    QToolBar& bar = *m_ui->tbSmall;
    // A little larger than the image, as wide as high plus one.
    const int height = bar.iconSize().height() + 7;
    // With icons of 16 pixels the button is 24 wide and 23 high.
    tool.setFixedSize(height + 1, height);
    tool.setIconSize(bar.iconSize());
    tool.setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The action is looked up only until one is found, so later refreshes just adjust the size. In
    // the loop below, visibility is set on the bar's own action for the button, because a tool bar
    // does not heed show or hide calls on a widget added to it.
    if (tool.defaultAction() == nullptr)
        if (auto* action = m_view.findChild<QAction*>(Latin(actionName)))
            tool.setDefaultAction(action);
    // A button whose command the view lacks would do nothing.
    for (QAction* placed : bar.actions())
        if (bar.widgetForAction(placed) == &tool)
            placed->setVisible(tool.defaultAction() != nullptr);
}

} // namespace sv
