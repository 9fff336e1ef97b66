#pragma once

#include <QString>

#include <memory>

namespace sv {

enum TMsgDlgType {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
};

// The message boxes that the shared routines show; the user interface installs the real one, tests a
// recording fake. Every box is modal.
class IMessageBoxes
{
public:
    virtual ~IMessageBoxes() = default;
    // An empty caption shows the application's title.
    virtual void ShowMessage(TMsgDlgType type, const QString& caption, const QString& text) = 0;
    // A warning with Yes and No; true for Yes. With a check-box text, the box is preset from and read
    // back into *checked. Without anyone to ask, the answer is No.
    virtual bool AskWarningQuestion(const QString& caption, const QString& text, const QString& checkBoxText = {},
                                    bool* checked = nullptr)
    {
        (void)caption;
        (void)text;
        (void)checkBoxText;
        (void)checked;
        return false;
    }
};

// The installed boxes; until one is installed, messages go nowhere.
IMessageBoxes& MessageBoxes();
// Installs a replacement (nullptr: none) and returns the one it replaces.
std::unique_ptr<IMessageBoxes> SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes);

} // namespace sv
