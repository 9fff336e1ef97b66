#pragma once

#include "view/search/SearchWalk.h"

#include <QObject>

#include <cstdint>

class QLineEdit;
class QTimer;

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TMainView;
class TSearchEntryEngine;
class TViewLists;

// The quick search over the entry list: the search box lists the matching entries after each
// keystroke (once the options' delay has passed) or at once on Enter; Escape stops a running search
// and then empties the box; Cursor Down goes to the list. Owned by the view, made in its constructor.
class TViewQuickSearch
{
public:
    TViewQuickSearch(TMainView& view, TViewLists& lists);
    TViewQuickSearch(const TViewQuickSearch&) = delete;
    TViewQuickSearch& operator=(const TViewQuickSearch&) = delete;

    // Takes the tool bar's search box: its edits and keys, and the timer of the delayed search.
    void Install(QLineEdit& box);

    // Set to stop a running search at its next item; a new search clears it.
    bool FAbortSearch = false;
    QLineEdit* SearchBox() const { return edtSearch; }
    QTimer* SearchTimer() const { return TimerSearch; }

    // Takes the session's copies of the searched texts a slice at a time while the box waits for the
    // first keystroke, so that it finds them taken; a search, a shown folder or a lock ends it.
    void PrepareSearchSession();
    bool PreparingSearch() const;

    void PopulateSearchResults();
    void edtSearchChange(bool typed);
    void edtSearchKeyUp(int key);
    void edtSearchRightButtonClick();
    void TimerSearchTimer();

private:
    void SearchItems(const TInfo2Items& items, const TSearchEntryEngine& engine);
    // The entries or, with the recycle bin's folder selected, the bin.
    const TInfo2Items& SearchedItems() const;
    void PrepareSlice();
    void StopPreparing();
    void SearchBoxFocus(bool in);

    TMainView& m_view;
    TViewLists& m_lists;
    // The receiver of the box's and the timer's connections, so that none outlives the part.
    QObject m_context;
    QLineEdit* edtSearch = nullptr;
    QTimer* TimerSearch = nullptr;
    QTimer* m_prepareTimer = nullptr;
    TSearchWalkCursor m_prepareWalk;
    std::uint64_t m_prepareGeneration = 0;
    const TInfo2Items* m_prepareItems = nullptr;
};

} // namespace sv
