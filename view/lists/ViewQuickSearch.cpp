// The quick search: the search box over the entry list and its delayed search.
#include "view/lists/ViewQuickSearch.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/ViewFrame.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewLists.h"
#include "view/search/SearchEntryEngine.h"
#include "view/search/SearchTexts.h"
#include "view/search/SearchWalk.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <utility>

namespace sv {
namespace {

// Runs the search box over the entry list: typing restarts a one-shot timer, and its end, or Enter
// at once, refills the list with the matching entries. While the box has the focus, a second timer
// copies the searched texts in slices into the SearchTexts that TViewLists owns, so that the first
// search finds them ready. The generation of those texts ties the preparation to its session, and
// a slice that finds another generation stops. Install must run before the search methods, because
// the box and the timers are null until then.
constexpr int kSearchResultsImage = 69;
// Entries whose copies one turn of the event loop takes: a few milliseconds, so that typing stays quick.
constexpr std::size_t kPrepareSlice = 2000;

// Passes the search box's special keys to the view, Cursor Down swallowed, and its focus.
class TSearchKeys : public QObject
{
public:
    TSearchKeys(QObject* parent, std::function<void(int)> keyUp, std::function<void(bool)> focus)
        : QObject(parent), m_keyUp(std::move(keyUp)), m_focus(std::move(focus))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Both keys are consumed before the line edit sees them. Enter is not handled here, as it
        // arrives through returnPressed.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Escape) {
                m_keyUp(key);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The focus is only observed: the event goes on to the box, which needs it for its
            // cursor.
            m_focus(event->type() == QEvent::FocusIn);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_keyUp;
    std::function<void(bool)> m_focus;
};

} // namespace

TViewQuickSearch::TViewQuickSearch(TMainView& view, TViewLists& lists) : m_view(view), m_lists(lists) {}

void TViewQuickSearch::Install(QLineEdit& box)
{
    edtSearch = &box;
    // textEdited reports the user's typing but not setText or clear, so code that changes the box
    // must refresh the list itself.
    QObject::connect(edtSearch, &QLineEdit::textEdited, &m_context, [this] { edtSearchChange(true); });
    QObject::connect(edtSearch, &QLineEdit::returnPressed, &m_context, [this] { edtSearchKeyUp(Qt::Key_Return); });
    // The filter belongs to m_context and goes with it, after which the box no longer calls into
    // this object.
    edtSearch->installEventFilter(new TSearchKeys(
        &m_context, [this](int key) { edtSearchKeyUp(key); }, [this](bool in) { SearchBoxFocus(in); }));

    TimerSearch = new QTimer(&m_view);
    TimerSearch->setSingleShot(true);
    QObject::connect(TimerSearch, &QTimer::timeout, &m_context, [this] { TimerSearchTimer(); });

    m_prepareTimer = new QTimer(&m_context);
    // An interval of zero fires whenever the event loop has handled its waiting events, so
    // keystrokes get their turn between slices.
    m_prepareTimer->setInterval(0);
    QObject::connect(m_prepareTimer, &QTimer::timeout, &m_context, [this] { PrepareSlice(); });
}

const TInfo2Items& TViewQuickSearch::SearchedItems() const
{
    // The search covers the whole file, whichever ordinary folder is selected; only the recycle
    // bin's node narrows it to the bin. A working file must be open, which the callers test first.
    const TFolderTreeNode* selected = m_lists.SelectedFolderNode();
    return selected && selected->Data.Mode == vmTrash ? m_view.WorkingFile()->TrashCan()
                                                      : m_view.WorkingFile()->Passwords();
}

void TViewQuickSearch::SearchBoxFocus(bool in)
{
    if (in) {
        PrepareSearchSession();
    } else if (edtSearch->text().isEmpty()) {
        // Left without a search: the copies go with the session that never began.
        StopPreparing();
        m_lists.SearchTexts().Reset();
    }
}

void TViewQuickSearch::PrepareSearchSession()
{
    const TPassFile* database = m_view.WorkingFile();
    // A running preparation keeps its position when the focus comes back.
    if (!database || !m_prepareTimer || m_prepareTimer->isActive())
        return;
    TSearchTexts& texts = m_lists.SearchTexts();
    texts.Begin(database, m_view.Changes().ChangeCount());
    const TInfo2Items* items = &SearchedItems();
    // Nothing is left to do if the same session and the same collection were already walked to the
    // end. A walk that a search cut short starts over below.
    if (texts.Generation() == m_prepareGeneration && items == m_prepareItems && m_prepareWalk.Done())
        return;
    m_prepareWalk = TSearchWalkCursor();
    m_prepareGeneration = texts.Generation();
    m_prepareItems = items;
    m_prepareTimer->start();
}

bool TViewQuickSearch::PreparingSearch() const
{
    return m_prepareTimer && m_prepareTimer->isActive();
}

void TViewQuickSearch::StopPreparing()
{
    if (m_prepareTimer)
        m_prepareTimer->stop();
}

void TViewQuickSearch::PrepareSlice()
{
    const TPassFile* database = m_view.WorkingFile();
    TSearchTexts& texts = m_lists.SearchTexts();
    // Another database, a shown folder or a lock since the last slice: that session is over.
    if (!database || texts.Database() != database || texts.Generation() != m_prepareGeneration ||
        &SearchedItems() != m_prepareItems) {
        StopPreparing();
        return;
    }
    // Commands may have changed entries between two slices, so the change count is passed as it
    // stands now.
    texts.Begin(database, m_view.Changes().ChangeCount());
    try {
        // Step continues where the last slice ended and returns false when nothing is left, which
        // stops the timer. With 5000 entries the slices take 2000, 2000 and 1000.
        if (!m_prepareWalk.Step(*m_prepareItems, kPrepareSlice, [&texts](TInfo2Item& item) {
                if (item.CanUse())
                    texts.Prepare(item);
            }))
            StopPreparing();
    } catch (...) {
        // The search takes what is missing itself and reports what fails.
        StopPreparing();
    }
}

void TViewQuickSearch::SearchItems(const TInfo2Items& items, const TSearchEntryEngine& engine)
{
    // Read once, so that one setting holds for the whole walk.
    const bool hideExpired = ProgramOptions.HideExpiredSearch;
    WalkSearchItems(items, FAbortSearch, [&](TInfo2Item& item) {
        // CanUse is asked first, so the texts of an entry that may not be used are not even
        // compared.
        if (item.CanUse() && engine.IsMatch(item))
            m_view.ListContents().AddListedItem(item, 0, hideExpired);
    });
}

void TViewQuickSearch::PopulateSearchResults()
{
    m_view.Frame().SetViewCaption(QString::fromLatin1(listtexts::kSearchResults), kSearchResultsImage);
    const QString text = edtSearch->text().trimmed();
    // A text of blanks only counts as empty, and the rows already listed stay.
    if (text.isEmpty() || !m_view.WorkingFile())
        return;
    // An Escape or Cursor Down from before would otherwise end this search at its first item.
    FAbortSearch = false;
    // The search takes the copies the preparation has not taken yet.
    StopPreparing();
    m_lists.CurrentListMode = vmSearch;
    // Covers the filling and the sorting and ends on every way out, the aborted one included.
    // SelectedEntryCount reports 0 until then.
    const TEntryListUpdate update(m_lists.EntryListModel());
    m_lists.EntryListModel().Clear();
    // The copies of one session serve its keystrokes; an entry changed since has its own taken again.
    m_lists.SearchTexts().Begin(m_view.WorkingFile(), m_view.Changes().ChangeCount());
    const TSearchEntryEngine engine(text, &m_lists.SearchTexts());
    m_view.ListContents().FTotal = 0;
    m_view.ListContents().FHidden = 0;
    try {
        SearchItems(SearchedItems(), engine);
    } catch (const EAbort&) {
        // The rows found so far stay, unsorted.
        return;
    }
    m_view.ListContents().SortEntries();
}

void TViewQuickSearch::edtSearchChange(bool typed)
{
    m_lists.CurrentListMode = vmSearch;
    if (edtSearch->text().isEmpty()) {
        TimerSearch->stop();
        // ShowFolder also replaces vmSearch with the mode of the folder shown and drops the copied
        // texts.
        m_lists.ShowFolder(m_lists.SelectedFolderNode());
    } else if (typed) {
        TimerSearch->stop();
        // Each keystroke starts the wait again: with a delay of 300 ms, keys at 0, 200 and 400 ms
        // give one search at 700 ms. With a delay of zero, typing starts no search and Enter is
        // needed.
        if (ProgramOptions.SearchDelay > 0) {
            TimerSearch->setInterval(ProgramOptions.SearchDelay);
            TimerSearch->start();
        }
    } else {
        TimerSearch->stop();
        PopulateSearchResults();
    }
    m_view.ListContents().UpdateLocationColumn();
}

void TViewQuickSearch::edtSearchKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edtSearchChange(false);
        break;
    case Qt::Key_Escape:
        // A new search clears the flag, so the first Escape after it only raises the flag, and the
        // next one empties the box and shows the folder again.
        if (FAbortSearch)
            edtSearchRightButtonClick();
        else
            FAbortSearch = true;
        break;
    case Qt::Key_Down:
        FAbortSearch = true;
        // Lets events already waiting run before the focus leaves the box.
        QCoreApplication::processEvents();
        m_lists.EntriesList()->setFocus();
        if (m_lists.EntryListModel().rowCount() > 0) {
            QModelIndex first = m_lists.EntryListModel().index(0, 0);
            // A grouping row has no entry, so the selection goes to the first row beneath it if
            // there is one.
            if (m_lists.EntryListModel().RowOf(first)->Data.Entry == nullptr &&
                m_lists.EntryListModel().rowCount(first) > 0)
                first = m_lists.EntryListModel().index(0, 0, first);
            m_lists.EntriesList()->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                                QItemSelectionModel::Rows);
        }
        break;
    default:
        break;
    }
}

void TViewQuickSearch::edtSearchRightButtonClick()
{
    TimerSearch->stop();
    edtSearch->clear();
    // Needed because clearing the box from code does not emit textEdited, so edtSearchChange is
    // not called.
    m_lists.ShowFolder(m_lists.SelectedFolderNode());
}

void TViewQuickSearch::TimerSearchTimer()
{
    TimerSearch->stop();
    // Searches for the text the box holds now, not the one it held when the timer was started.
    PopulateSearchResults();
}

} // namespace sv
