#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QLabel;
class QLineEdit;

namespace sv {

// Pictures of the large command icons that the prompts show.
inline constexpr int kWarningPicture = 66;
inline constexpr int kReasonPicture = 83;

// What every confirmation prompt shares: the program title as caption and no help button.
void PreparePromptWindow(QDialog& dialog);
// The prompt's heading: bold and a fifth larger than the text under it.
void ShowAsPromptHeading(QLabel* label);
// The picture of the shared large icon list; the label stays empty while the icon set is not loaded.
void ShowPromptPicture(QLabel* label, int imageIndex);
// An eye button at the end of a password box that shows or masks its text.
void AddPasswordEye(QLineEdit* edit);

// The link label lblVKbd: opens the on-screen keyboard for the dialog's last focused text box (a line or
// a memo), or closes it. The keyboard reports whether it shows with WM_VKBD_STATE to the dialog; hiding
// the dialog closes it.
class TVirtualKeyboardLink : public QObject
{
public:
    TVirtualKeyboardLink(QDialog* dialog, QLabel* label, QWidget* firstBox);

    bool KeyboardShown() const noexcept { return m_shown; }
    void Click();
    // A keyboard that is open for another window is closed and opened again for this dialog's first box.
    void TakeOverKeyboard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetShown(bool shown);
    void NoteBox(QWidget* widget);

    QDialog* m_dialog;
    QLabel* m_label;
    QPointer<QWidget> m_box;
    QPointer<QWidget> m_firstBox;
    bool m_shown = false;
};

} // namespace sv
