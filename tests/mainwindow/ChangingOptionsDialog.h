/*
 * Stands in for the options dialog: Execute fills the real form from the options, applies the
 * caller's change to its controls and writes them back, without ever showing it.
 */
#pragma once

#include "mainwindow/MainWindow.h"
#include "services/ui/OptionsDialog.h"
#include "ui/options/OptionsForm.h"

#include "ui_OptionsForm.h"

#include <functional>
#include <utility>

namespace sv::test {

// The options dialog as the user leaves it with OK after one change.
class ChangingOptionsDialog : public IOptionsDialog
{
public:
    ChangingOptionsDialog(TfrmMain& window, std::function<void(Ui::TfrmOptions&)> change)
        : m_window(window), m_change(std::move(change))
    {
    }

    bool Execute(QWidget*, int) override
    {
        TfrmOptions dialog(m_window.OptionsDialogHost(), &m_window);
        dialog.OptionsToControls();
        m_change(*dialog.Form());
        dialog.ControlsToOptions();
        return true;
    }

private:
    // Kept by reference, so the window must outlive this object.
    TfrmMain& m_window;
    std::function<void(Ui::TfrmOptions&)> m_change;
};

} // namespace sv::test
