/*
 * Runs the quick search box of the view: it turns the typed text into a list of matching entries
 * and goes back to the selected folder when the box is emptied. Typing restarts a delay timer,
 * while Enter searches at once; both end in PopulateSearchResults, which fills and sorts the list.
 * FAbortSearch links the key handler to a running walk and is reset at the start of each search.
 */
#include "view/MainView.h"
#include "view/ViewChanges.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/search/SearchEntryEngine.h"
#include "view/search/SearchWalk.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

namespace sv {
namespace {

constexpr int kSearchResultsImage = 69;

} // namespace

void TMainView::SearchItems(const TInfo2Items& items, const TSearchEntryEngine& engine)
{
    const bool hideExpired = ProgramOptions.HideExpiredSearch;
    WalkSearchItems(items, FAbortSearch, [&](TInfo2Item& item) {
        if (item.CanUse() && engine.IsMatch(item))
            AddListedItem(item, 0, hideExpired);
    });
}

void TMainView::PopulateSearchResults()
{
    SetViewCaption(QString::fromLatin1(listtexts::kSearchResults), kSearchResultsImage);
    const QString text = edtSearch->text().trimmed();
    if (text.isEmpty() || !FWorkingFile)
        return;
    FAbortSearch = false;
    CurrentListMode = vmSearch;
    // Stays open until the method returns, also after an abort, so clearing, filling and sorting
    // count as one update. TViewActionStates puts off its rules while it lasts.
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    // The copies of one session serve its keystrokes; an entry changed since has its own taken again.
    m_searchTexts.Begin(FWorkingFile.get(), m_changes->ChangeCount());
    const TSearchEntryEngine engine(text, &m_searchTexts);
    FTotal = 0;
    FHidden = 0;
    // Only a selected recycle bin narrows the source. With any other folder selected the search
    // covers the entries of the whole database.
    const TFolderTreeNode* selected = SelectedFolderNode();
    const TInfo2Items& source =
        selected && selected->Data.Mode == vmTrash ? FWorkingFile->TrashCan() : FWorkingFile->Passwords();
    try {
        SearchItems(source, engine);
    } catch (const EAbort&) {
        // The rows found so far stay, unsorted.
        return;
    }
    SortEntries();
}

void TMainView::edtSearchChange(bool typed)
{
    CurrentListMode = vmSearch;
    if (edtSearch->text().isEmpty()) {
        TimerSearch->stop();
        ShowFolder(SelectedFolderNode());
    } else if (typed) {
        // Each key press starts the wait afresh: with a delay of 300, the search runs 300 ms after
        // the last one. With a delay of 0 typing starts no search, and Enter is needed.
        TimerSearch->stop();
        if (ProgramOptions.SearchDelay > 0) {
            TimerSearch->setInterval(ProgramOptions.SearchDelay);
            TimerSearch->start();
        }
    } else {
        TimerSearch->stop();
        PopulateSearchResults();
    }
    UpdateLocationColumn();
}

void TMainView::edtSearchKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edtSearchChange(false);
        break;
    case Qt::Key_Escape:
        // The first Escape only raises the flag, which stops a search in progress. A second one,
        // finding it raised, clears the box and shows the folder again.
        if (FAbortSearch)
            edtSearchRightButtonClick();
        else
            FAbortSearch = true;
        break;
    case Qt::Key_Down:
        FAbortSearch = true;
        // Lets pending events finish before the rows are read and the focus moves.
        QCoreApplication::processEvents();
        vtEntries->setFocus();
        if (m_entryList->rowCount() > 0) {
            QModelIndex first = m_entryList->index(0, 0);
            // A top row without an entry is a group heading, so the selection goes to its first
            // child instead.
            if (m_entryList->RowOf(first)->Data.Entry == nullptr && m_entryList->rowCount(first) > 0)
                first = m_entryList->index(0, 0, first);
            vtEntries->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
        }
        break;
    default:
        break;
    }
}

void TMainView::edtSearchRightButtonClick()
{
    TimerSearch->stop();
    edtSearch->clear();
    ShowFolder(SelectedFolderNode());
}

void TMainView::TimerSearchTimer()
{
    TimerSearch->stop();
    PopulateSearchResults();
}

} // namespace sv
