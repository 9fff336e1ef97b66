#pragma once

#include <QDialog>

#include <memory>

class QModelIndex;
class QPushButton;
class QTreeView;
class QSortFilterProxyModel;

namespace Ui {
class TfrmSelectEntry;
}

namespace sv {

class IEntryEditorView;
class TEntryPickerModel;
class TInfo2Item;

// Picks one password or custom entry of the view's database from a tree of its folders; links are never
// offered and folders cannot be picked. A folder level is read when it is first expanded.
class TfrmSelectEntry : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSelectEntry(IEntryEditorView& view, QWidget* parent = nullptr);
    ~TfrmSelectEntry() override;

    // Expands the entry's folders and selects it; nothing for none.
    void Preselect(const TInfo2Item* item);
    // The selected row's entry, none for a folder or no selection.
    TInfo2Item* SelectedEntry() const;
    void UpdateActions();
    QTreeView* vtEntries() const;
    QPushButton* btnOK() const;

private:
    void vtEntriesDblClick(const QModelIndex& index);

    std::unique_ptr<Ui::TfrmSelectEntry> ui;
    IEntryEditorView& FCurrentFrame;
    std::unique_ptr<TEntryPickerModel> m_model;
    QSortFilterProxyModel* m_proxy = nullptr;
};

// item in: the entry to preselect, or none; out on OK: the picked entry. True on OK.
bool SelectEntry(IEntryEditorView& view, TInfo2Item*& item, QWidget* parent = nullptr);

} // namespace sv
