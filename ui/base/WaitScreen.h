#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace sv {

// One line of text and an optional Cancel button, shown without being modal while long work runs on
// the user-interface thread. It has no close button; it goes away through HideWaitScreen only.
class TfrmWaitScreen : public QDialog
{
public:
    explicit TfrmWaitScreen(QWidget* parent = nullptr);

    QLabel* Label1;
    QWidget* pnlBottom;
    QPushButton* btnCancel;

    // Sets WaitScreenCancelled once: the button is disabled afterwards.
    void btnCancelClick();

protected:
    // Esc answers the Cancel button, and only while it is offered.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};

// The wait screen while it exists, else null.
TfrmWaitScreen* WaitScreen();

// Creates the wait screen when there is none. An empty text keeps the label's current text (the
// default on a new window); the Cancel panel shows exactly when asked for.
void ShowWaitScreen(const QString& text, bool withCancel);
void ShowDefaultWaitScreen();
// Frees the wait screen and clears WaitScreenCancelled; the main window keeps its enabled state.
void HideWaitScreen();

} // namespace sv
