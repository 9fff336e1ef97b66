#pragma once

#include "services/globals/MessageBoxes.h"

namespace sv {

// Message boxes over the active window, each bracketed by the modal counter.
class TWidgetMessageBoxes : public IMessageBoxes
{
public:
    void ShowMessage(TMsgDlgType type, const QString& caption, const QString& text) override;
    bool AskWarningQuestion(const QString& caption, const QString& text, const QString& checkBoxText,
                            bool* checked) override;
};

// Installs TWidgetMessageBoxes as the program's message boxes.
void InstallWidgetMessageBoxes();

} // namespace sv
