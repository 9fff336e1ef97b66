#pragma once

class QWidget;

namespace sv {

// The details pane beside the entry list: the fields of the selected entry, or the counts of the
// folder and of the list. The view owns it and hands it every change of the selection.
class TDetailsPane
{
public:
    // Creates the pane's panel in parent, the splitter of the view's lists.
    explicit TDetailsPane(QWidget* parent);

    QWidget* Panel() const { return pnlDetails; }
    // Rebuilds the pane for the view's selection; the pane shows nothing yet.
    void ShowDetails();

private:
    QWidget* pnlDetails = nullptr;
};

} // namespace sv
