#pragma once

#include "view/searchdialogs/GlobalSearchModel.h"

#include <QDialog>

#include <memory>

class QTimer;

namespace Ui {
class TfrmGlobalSearch;
}

namespace sv {

class IGlobalSearchHost;
class ISearchDialogView;
class TInfo2Item;

// One query over every open, unlocked database of the main window's tabs.
class TfrmGlobalSearch : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGlobalSearch(IGlobalSearchHost& host, QWidget* parent = nullptr);
    ~TfrmGlobalSearch() override;

    bool FAbortSearch = false;
    QTimer* TimerSearch = nullptr;

    // typed false: a change made by the program, searched at once.
    void edtSearchChange(bool typed);
    void edtSearchKeyUp(int key);
    void edtSearchRightButtonClick();
    void TimerSearchTimer();
    void RunGlobalSearch();
    // Select is enabled exactly when a row is selected.
    void UpdateActions();
    // After OK: the chosen row's tab becomes the current one and its view shows the entry. Nothing
    // happens when the view is gone or locked or the entry no longer exists.
    void SelectGlobalSearchResult();

    TGlobalSearchModel& Results() { return m_results; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGlobalSearchModel::TNodeEntry FillGlobalSearchNode(ISearchDialogView& view, const TInfo2Item& item,
                                                        const QIcon& databaseImage) const;
    // Double click or Enter in the list.
    void ChooseSelected();
    int SelectedRow() const;

    IGlobalSearchHost& m_host;
    std::unique_ptr<Ui::TfrmGlobalSearch> ui;
    TGlobalSearchModel m_results;
};

// Shows the global search modally; true when a result was chosen.
bool ShowGlobalSearch(IGlobalSearchHost& host, QWidget* parent);

} // namespace sv
