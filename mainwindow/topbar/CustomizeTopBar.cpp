/*
 * Lets the user choose and order the buttons of the top bar while the bar itself shows each change
 * at once. The bar's layout is the one source of truth: its order gives the order of both lists,
 * and the hidden state of a button decides which list it is in. Every list item points to its
 * button, so adding, removing and moving change the button first or alongside the item and then
 * refresh the bar. ExecuteCustomizeTopBar must load the lists before the dialog runs, and
 * CustomizeLayout saves the toolbar after the dialog was accepted.
 */
#include "mainwindow/topbar/CustomizeTopBar.h"

#include "mainwindow/topbar/TopBar.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "ui_CustomizeTopBar.h"
#include "ui_TopBar.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace sv {

namespace {

constexpr int kDefaultLength = 10;
// Inside the item: the frame the drawing leaves, the image's place, the caption's gap after the image.
constexpr int kItemInset = 2;
constexpr int kImageOffset = 4;
constexpr int kCaptionGap = 12;

// Each list item is drawn with the button's image before its caption.
class TButtonItemDelegate : public QStyledItemDelegate
{
public:
    TButtonItemDelegate(QSize imageSize, int itemHeight, QObject* parent)
        : QStyledItemDelegate(parent), m_imageSize(imageSize), m_itemHeight(itemHeight)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const QRect inner = option.rect.adjusted(kItemInset, kItemInset, -kItemInset, -kItemInset);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(inner.topLeft() + QPoint(kImageOffset, kImageOffset), m_imageSize));
        QRect text = inner;
        // Both distances count from the inner left edge: an image 16 wide covers 4 to 20, and the
        // caption starts at 28, which leaves 8 between them.
        text.setLeft(inner.left() + m_imageSize.width() + kCaptionGap);
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
    // The width grows by what paint puts before the caption; the height is the fixed one, so rows
    // are equally high whatever the font asks for.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + m_imageSize.width() + kCaptionGap,
                     m_itemHeight);
    }

private:
    QSize m_imageSize;
    int m_itemHeight;
};

// Asks for the button's own hidden flag. isVisible would also be false for every button while the
// bar itself is not on screen.
bool Shown(const QWidget* button)
{
    return !button->isHidden();
}

} // namespace

// Tags count from 1, and the order of the table is bound to them: 1 gives "Global Search", 24
// gives "Global Fields", while 0 and 25 give an empty caption. A new caption belongs at the end,
// or the later tags shift.
QString TopBarButtonCaption(int tag)
{
    static const char* const captions[] = {
        "Global Search",
        "Program Options",
        "Database Manager",
        "Save Database",
        "New Password",
        "Modify Password",
        "Username",
        "Password",
        "TAN",
        "Partial Password",
        "Custom Fields",
        "Insert Data",
        "Suggest",
        "Open URL",
        "Password Generator",
        "Copy URL",
        "Auto-complete",
        "Restore",
        "Lock",
        "Minimize",
        "Close",
        "Favorites",
        "TOTP",
        "Global Fields",
    };
    if (tag < 1 || tag > int(std::size(captions)))
        return {};
    return QString::fromLatin1(captions[tag - 1]);
}

// The flags describe the row without the moved button, and from is its index before it was taken
// out. Hidden neighbours are jumped, so one click always passes a visible button if there is one:
// with {shown, hidden, hidden} and from 3 the result is 0.
int MoveUpIndex(const std::vector<bool>& visible, int from)
{
    int index = std::max(from - 1, 0);
    while (index > 0 && !visible[std::size_t(index)])
        --index;
    return index;
}

// The counterpart for moving right: the search starts at from, where the next neighbour now
// stands, and the result lies behind the first visible one. With {shown, hidden, shown} and from 1
// it stops at 2 and returns 3.
int MoveDownIndex(const std::vector<bool>& visible, int from)
{
    const int last = int(visible.size()) - 1;
    int index = std::min(from, std::max(last, 0));
    while (index < last && !visible[std::size_t(index)])
        ++index;
    // The limit matters for an empty row, where index + 1 would be 1 and the only valid place is
    // 0.
    return std::min(index + 1, int(visible.size()));
}

TfrmCustomizeTopBar::TfrmCustomizeTopBar(TfrmTopBar& bar, QWidget* parent)
    : QDialog(parent), m_bar(bar), m_ui(std::make_unique<Ui::TfrmCustomizeTopBar>())
{
    m_ui->setupUi(this);
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &TfrmCustomizeTopBar::Add);
    connect(m_ui->lbAvailable, &QListWidget::itemDoubleClicked, this, &TfrmCustomizeTopBar::Add);
    connect(m_ui->btnRemove, &QPushButton::clicked, this, &TfrmCustomizeTopBar::Remove);
    connect(m_ui->lbCurrent, &QListWidget::itemDoubleClicked, this, &TfrmCustomizeTopBar::Remove);
    connect(m_ui->btnMoveUp, &QPushButton::clicked, this, &TfrmCustomizeTopBar::MoveUp);
    connect(m_ui->btnMoveDown, &QPushButton::clicked, this, &TfrmCustomizeTopBar::MoveDown);
    connect(m_ui->btnReset, &QPushButton::clicked, this, &TfrmCustomizeTopBar::Reset);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->lbAvailable, &QListWidget::currentRowChanged, this, &TfrmCustomizeTopBar::UpdateActions);
    connect(m_ui->lbCurrent, &QListWidget::currentRowChanged, this, &TfrmCustomizeTopBar::UpdateActions);
    connect(m_ui->chkTopBarUserTextButton, &QCheckBox::toggled, this, &TfrmCustomizeTopBar::OptionChanged);
    connect(m_ui->chkTopBarPasswordTextButton, &QCheckBox::toggled, this, &TfrmCustomizeTopBar::OptionChanged);
    connect(m_ui->seTopBarLengthTextButton, &QSpinBox::valueChanged, this, &TfrmCustomizeTopBar::OptionChanged);

    // The icon size of the close button is taken as the measure for all items.
    const int imageHeight = m_bar.Form().tbClose->iconSize().height();
    const qreal dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
    // The space of 12 around the image is scaled to the screen and rounded: 12 at 96 dpi, 18 at
    // 144 dpi. Without a screen 96 is assumed.
    const int itemHeight = int(12 * dpi / 96.0 + 0.5) + imageHeight;
    // A view does not take ownership of its delegate, so the list is also made the parent and
    // deletes it.
    for (QListWidget* list : {m_ui->lbAvailable, m_ui->lbCurrent})
        list->setItemDelegate(new TButtonItemDelegate(m_bar.Form().tbClose->iconSize(), itemHeight, list));
    UpdateActions();
}

TfrmCustomizeTopBar::~TfrmCustomizeTopBar() = default;

// Gives null for no item, so callers can pass currentItem without testing it first.
QToolButton* TfrmCustomizeTopBar::ButtonOf(const QListWidgetItem* item) const
{
    return item ? qobject_cast<QToolButton*>(item->data(Qt::UserRole).value<QObject*>()) : nullptr;
}

// Read from the layout on each call, since moves change the order. Hidden buttons are included;
// spacers and other widgets are left out.
std::vector<QToolButton*> TfrmCustomizeTopBar::RowButtons() const
{
    std::vector<QToolButton*> buttons;
    QLayout* row = m_bar.Form().ToolBar1->layout();
    for (int i = 0; i < row->count(); ++i)
        if (auto* button = qobject_cast<QToolButton*>(row->itemAt(i)->widget()))
            buttons.push_back(button);
    return buttons;
}

QListWidgetItem* TfrmCustomizeTopBar::InsertInRowOrder(QListWidget& list, QToolButton* button)
{
    const std::vector<QToolButton*> row = RowButtons();
    // A button that is not in the row gets the place after the last one.
    const auto place = [&row](const QToolButton* b) { return std::find(row.begin(), row.end(), b) - row.begin(); };
    int at = list.count();
    // The new item goes before the first one that stands later in the row: with items at places 0
    // and 5, a button at place 3 is inserted at index 1. If none stands later, it goes to the end.
    for (int i = 0; i < list.count(); ++i)
        if (place(ButtonOf(list.item(i))) > place(button)) {
            at = i;
            break;
        }
    auto* item = new QListWidgetItem(button->icon(), TopBarButtonCaption(button->property("tag").toInt()));
    item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(button));
    list.insertItem(at, item);
    return item;
}

void TfrmCustomizeTopBar::LoadButtons()
{
    // Setting the first check box already fires OptionChanged, which would write the old values of
    // the other two controls over the options about to be loaded.
    FLoading = true;
    m_ui->lbAvailable->clear();
    m_ui->lbCurrent->clear();
    for (QToolButton* button : RowButtons())
        InsertInRowOrder(Shown(button) ? *m_ui->lbCurrent : *m_ui->lbAvailable, button);
    m_ui->chkTopBarUserTextButton->setChecked(ProgramOptions.TopBarUserTextButton);
    m_ui->chkTopBarPasswordTextButton->setChecked(ProgramOptions.TopBarPasswordTextButton);
    m_ui->seTopBarLengthTextButton->setValue(ProgramOptions.TopBarLengthTextButton);
    FLoading = false;
    UpdateActions();
}

void TfrmCustomizeTopBar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateActions();
}

// The buttons are updated only on request, which the reset and the text options make; moving or
// hiding a button does without it.
void TfrmCustomizeTopBar::ApplyToBar(bool refreshButtons)
{
    m_bar.Form().ToolBar1->layout()->invalidate();
    m_bar.ApplyOptions();
    if (refreshButtons)
        m_bar.UpdateButtons();
}

void TfrmCustomizeTopBar::Add()
{
    MoveSelected(*m_ui->lbAvailable, *m_ui->lbCurrent, true);
}

void TfrmCustomizeTopBar::Remove()
{
    MoveSelected(*m_ui->lbCurrent, *m_ui->lbAvailable, false);
}

void TfrmCustomizeTopBar::MoveSelected(QListWidget& from, QListWidget& to, bool shown)
{
    QListWidgetItem* item = from.currentItem();
    if (!item)
        return;
    const int row = from.row(item);
    // Fetched before the item is deleted, because the item holds the pointer. takeItem hands the
    // item over to the caller, hence the delete.
    QToolButton* button = ButtonOf(item);
    delete from.takeItem(row);
    button->setVisible(shown);
    to.setCurrentItem(InsertInRowOrder(to, button));
    ApplyToBar(false);
    // The selection moves to the item above, so several can be moved in a row. After row 0 the
    // last item is chosen, and for an emptied list the result is -1, which means no selection.
    from.setCurrentRow(row > 0 ? row - 1 : from.count() - 1);
    UpdateActions();
}

void TfrmCustomizeTopBar::MoveButton(bool up)
{
    QListWidget& list = *m_ui->lbCurrent;
    const int row = list.currentRow();
    QToolButton* button = ButtonOf(list.currentItem());
    // The first item cannot go up nor the last one down, and without a selection there is nothing
    // to move.
    if (!button || (up && row <= 0) || (!up && row >= list.count() - 1))
        return;
    auto* layout = static_cast<QBoxLayout*>(m_bar.Form().ToolBar1->layout());
    // The index has to be read before the button is taken out, while the flags are collected
    // afterwards; MoveUpIndex and MoveDownIndex expect exactly this pairing.
    const int from = layout->indexOf(button);
    layout->removeWidget(button);
    std::vector<bool> visible;
    for (int i = 0; i < layout->count(); ++i)
        visible.push_back(layout->itemAt(i)->widget() && Shown(layout->itemAt(i)->widget()));
    layout->insertWidget(up ? MoveUpIndex(visible, from) : MoveDownIndex(visible, from), button);
    QListWidgetItem* moved = list.takeItem(row);
    // The list holds only shown buttons, so one step here equals a jump over hidden ones in the
    // bar, and both keep the same order. Since the item is already taken out, row + 1 puts it
    // behind its former successor.
    list.insertItem(up ? row - 1 : row + 1, moved);
    list.setCurrentItem(moved);
    ApplyToBar(false);
    UpdateActions();
}

void TfrmCustomizeTopBar::MoveUp()
{
    MoveButton(true);
}

void TfrmCustomizeTopBar::MoveDown()
{
    MoveButton(false);
}

// The bar is reset first, because LoadButtons reads the order and the hidden state from it. The
// new options are applied before the controls are filled from them.
void TfrmCustomizeTopBar::Reset()
{
    m_bar.ResetToolbar();
    ProgramOptions.TopBarUserTextButton = false;
    ProgramOptions.TopBarPasswordTextButton = false;
    ProgramOptions.TopBarLengthTextButton = kDefaultLength;
    ApplyToBar(true);
    LoadButtons();
}

// One handler serves all three controls and stores them together, which is why it must not run
// while they are being filled.
void TfrmCustomizeTopBar::OptionChanged()
{
    if (FLoading)
        return;
    ProgramOptions.TopBarUserTextButton = m_ui->chkTopBarUserTextButton->isChecked();
    ProgramOptions.TopBarPasswordTextButton = m_ui->chkTopBarPasswordTextButton->isChecked();
    ProgramOptions.TopBarLengthTextButton = m_ui->seTopBarLengthTextButton->value();
    ApplyToBar(true);
}

void TfrmCustomizeTopBar::UpdateActions()
{
    const int current = m_ui->lbCurrent->currentRow();
    // Without a selection the current row is -1, and remove and both moves are disabled.
    const bool currentChosen = m_ui->lbCurrent->currentItem() != nullptr && current >= 0;
    m_ui->btnAdd->setEnabled(m_ui->lbAvailable->currentItem() != nullptr);
    m_ui->btnRemove->setEnabled(currentChosen);
    m_ui->btnMoveUp->setEnabled(currentChosen && current > 0);
    m_ui->btnMoveDown->setEnabled(currentChosen && current < m_ui->lbCurrent->count() - 1);
}

bool ExecuteCustomizeTopBar(TfrmTopBar& bar, QWidget* parent)
{
    // Declared before the dialog and so released after it: the modal state lasts until the dialog
    // is destroyed.
    TModalStateGuard modal;
    TfrmCustomizeTopBar dialog(bar, parent);
    dialog.LoadButtons();
    return dialog.exec() == QDialog::Accepted;
}

bool TfrmTopBar::CustomizeLayout()
{
    StopMove();
    // A hidden bar is not used as the parent; the dialog then stands on its own.
    if (!ExecuteCustomizeTopBar(*this, isVisible() ? this : nullptr))
        return false;
    SaveToolbar();
    return true;
}

} // namespace sv
