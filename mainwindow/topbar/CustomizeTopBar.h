#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace Ui {
class TfrmCustomizeTopBar;
}

namespace sv {

class TfrmTopBar;

// The button's caption in the customise lists, by its tag: fixed, never the value a text button shows.
QString TopBarButtonCaption(int tag);

// Where the button moves to in the row (all buttons, hidden ones too) when it moves past the next visible
// one upwards or downwards: the index it is inserted at after being taken out.
int MoveUpIndex(const std::vector<bool>& visible, int from);
int MoveDownIndex(const std::vector<bool>& visible, int from);

// Chooses which buttons the top bar shows, in which order, and whether the user-name and password
// buttons show their value. Every change goes to the bar at once and stays when the dialog is closed
// without Save; only the storing of the layout waits for Save.
class TfrmCustomizeTopBar : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCustomizeTopBar(TfrmTopBar& bar, QWidget* parent = nullptr);
    ~TfrmCustomizeTopBar() override;

    Ui::TfrmCustomizeTopBar& Form() const { return *m_ui; }
    TfrmTopBar& Bar() const { return m_bar; }

    // Fills both lists from the bar's row and the options.
    void LoadButtons();
    void Add();
    void Remove();
    void MoveUp();
    void MoveDown();
    void Reset();
    void UpdateActions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* ButtonOf(const QListWidgetItem* item) const;
    // The row's buttons in their order, hidden ones too.
    std::vector<QToolButton*> RowButtons() const;
    // Puts the button's item into the list before the first item whose button stands later in the row.
    QListWidgetItem* InsertInRowOrder(QListWidget& list, QToolButton* button);
    void MoveButton(bool up);
    void ApplyToBar(bool refreshButtons);
    // The selected button of one list into the other, shown on the bar or not.
    void MoveSelected(QListWidget& from, QListWidget& to, bool shown);
    void OptionChanged();

    TfrmTopBar& m_bar;
    std::unique_ptr<Ui::TfrmCustomizeTopBar> m_ui;
    bool FLoading = false;
};

// Shows the dialog on the bar inside the modal state; true when it was closed with Save, and then the
// caller stores the layout.
bool ExecuteCustomizeTopBar(TfrmTopBar& bar, QWidget* parent = nullptr);

} // namespace sv
