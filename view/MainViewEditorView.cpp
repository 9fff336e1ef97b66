/*
 * Passes the calls of the entry dialogs on to the main view and gathers the listed entries for
 * them. The adapter holds only a reference to the view, which creates it on first request.
 */
#include "view/MainViewEditorView.h"

#include "services/neighbours/FeatureNotAvailable.h"
#include "view/MainView.h"
#include "view/lists/EntryListModel.h"

namespace sv {

TPassFile* TMainViewEditorView::WorkingFile() const
{
    return m_view.WorkingFile();
}

const TCurFile& TMainViewEditorView::CurFile() const
{
    return m_view.CurFile();
}

const IEntryIconList& TMainViewEditorView::imlMainLarge() const
{
    return m_view.imlMainLarge();
}

const IEntryIconList& TMainViewEditorView::imlMainSmall() const
{
    return m_view.imlMainSmall();
}

bool TMainViewEditorView::Modified() const
{
    return m_view.Modified();
}

void TMainViewEditorView::MarkModified(bool modified)
{
    m_view.MarkModified(modified);
}

void TMainViewEditorView::LoadImageLists(bool AComplete)
{
    m_view.LoadImageLists(AComplete);
}

void TMainViewEditorView::UseItem(TInfo2Item* item)
{
    m_view.UseItem(item);
}

void TMainViewEditorView::EditActiveTAN(TInfo2Item*, bool)
{
    throw EFeatureNotAvailable();
}

// Keeps the order in which the list model walks its rows. Grouping rows carry no entry and are
// left out.
std::vector<TInfo2Item*> TMainViewEditorView::ListedEntries() const
{
    std::vector<TInfo2Item*> entries;
    m_view.EntryListModel().ForEachRow([&](TEntryListModel::TRow& row) {
        if (row.Data.Entry)
            entries.push_back(row.Data.Entry);
    });
    return entries;
}

// Made on first use and then kept by the view, so repeated calls return the same object.
IEntryEditorView& TMainView::EditorView()
{
    if (!m_editorView)
        m_editorView = std::make_unique<TMainViewEditorView>(*this);
    return *m_editorView;
}

} // namespace sv
