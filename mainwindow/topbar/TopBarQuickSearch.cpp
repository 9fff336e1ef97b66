/*
 * Runs the quick search from the typed text to the chosen entry. edtSearchChange fills the result
 * model through PopulateSearchResults, then shows or hides the pop-up by the row count and returns
 * the focus to the box. As the pop-up never has the focus, SearchBoxKey moves its current row from
 * the keys typed in the box, and ChooseSearchResult locates the entry in the bar.
 */
#include "mainwindow/topbar/TopBarNavigation.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarPopups.h"
#include "mainwindow/topbar/TopBarSearchModel.h"
#include "services/options/ProgramOptions.h"
#include "ui_TopBar.h"
#include "view/search/SearchEntryEngine.h"
#include "view/search/SearchWalk.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

namespace sv {

// Without a database or with blank text the list stays empty, and setting it clears the former
// results. Groups, unreadable entries and, if the option says so, expired ones are left out before
// the text is matched.
void TTopBarNavigation::PopulateSearchResults()
{
    std::vector<TInfo2Item*> found;
    const QString text = m_ui.edtSearch->text().trimmed();
    const TPassFile* database = m_bar.WorkingFile();
    if (database && !text.isEmpty()) {
        const TSearchEntryEngine engine(text);
        const bool hideExpired = ProgramOptions.HideExpiredSearch;
        const bool never = false;
        WalkSearchItems(database->Passwords(), never, [&](TInfo2Item& item) {
            if (!item.IsGroup && item.CanRead() && !(hideExpired && item.IsExpired()) && engine.IsMatch(item))
                found.push_back(&item);
        });
    }
    m_searchResults->SetEntries(std::move(found));
}

void TTopBarNavigation::edtSearchChange()
{
    QLineEdit& box = *m_ui.edtSearch;
    m_searchButton->setIcon(QApplication::style()->standardIcon(box.text().isEmpty() ? QStyle::SP_FileDialogContentsView
                                                                                     : QStyle::SP_LineEditClearButton));
    // The model is replaced only at the end of the search, so one that raises midway leaves the
    // former rows, and the count below then refers to those.
    RunGuarded([this] { PopulateSearchResults(); });
    if (m_searchResults->rowCount() == 0) {
        FSearchForm->hide();
        return;
    }
    FSearchForm->Popup(nullptr);
    QTreeView& results = FSearchForm->vtSearch();
    // The first row becomes current so that Enter can choose it without an arrow key first.
    results.selectionModel()->setCurrentIndex(m_searchResults->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_bar.raise();
    m_bar.activateWindow();
    box.setFocus();
    // No selection and the cursor at the end, so the next character extends the text instead of
    // replacing it.
    box.deselect();
    box.setCursorPosition(int(box.text().size()));
}

void TTopBarNavigation::edtSearchRightButtonClick()
{
    // Read before clear(), whose textChanged signal may already lead to the pop-up being hidden.
    const bool wasVisible = FSearchForm->isVisible();
    m_ui.edtSearch->clear();
    if (wasVisible) {
        FSearchForm->hide();
        m_searchResults->Clear();
    }
}

void TTopBarNavigation::ChooseSearchResult(const QModelIndex& index)
{
    // The entry is taken out of the model first, so nothing below depends on the index staying
    // valid; a row outside the list gives null and only closes the pop-up.
    TInfo2Item* entry = m_searchResults->EntryAt(index.row());
    FSearchForm->hide();
    if (entry == nullptr)
        return;
    RunGuarded([&] { DoLocateInfoItem(*entry); });
    if (m_ui.cbEntry->isEnabled())
        m_ui.cbEntry->setFocus();
}

void TTopBarNavigation::CloseSearchPopup()
{
    FSearchForm->hide();
}

bool TTopBarNavigation::FocusSearchBox()
{
    QLineEdit& box = *m_ui.edtSearch;
    if (!box.isVisible() || !box.isEnabled())
        return false;
    m_bar.raise();
    m_bar.activateWindow();
    box.setFocus();
    return true;
}

bool TTopBarNavigation::SearchBoxKey(int key)
{
    QTreeView& results = FSearchForm->vtSearch();
    const QModelIndex current = results.currentIndex();
    // Keys steer the results only while the pop-up shows a current row. Otherwise Enter starts the
    // search again and other keys go to the box.
    const bool choosing = FSearchForm->isVisible() && m_searchResults->rowCount() > 0 && current.isValid();
    if (!choosing) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edtSearchChange();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // Stops at both ends instead of wrapping: with 5 rows, Down on row 4 gives 5, clamped back
        // to 4.
        const int row = std::clamp(current.row() + (key == Qt::Key_Down ? 1 : -1), 0, m_searchResults->rowCount() - 1);
        results.selectionModel()->setCurrentIndex(m_searchResults->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        results.scrollTo(results.currentIndex());
        return true;
    }
    case Qt::Key_Escape:
        m_ui.edtSearch->clear();
        FSearchForm->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ChooseSearchResult(current);
        return true;
    default:
        return false;
    }
}

} // namespace sv
