/*
 * Supplies the parts that the prompts have in common: window set-up, heading, picture, the eye in
 * password boxes and the link to the on-screen keyboard. The link object belongs to its dialog and
 * watches it as an event filter. It follows the application's focus to know which box the keyboard
 * types into, and keeps its text in step with the state messages that the keyboard sends to the
 * dialog.
 */
#include "databases/prompts/PromptParts.h"

#include "databases/CredentialTexts.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/WindowMessages.h"
#include "services/images/SvgImages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "ui/widgets/EyeButtons.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

namespace sv {

void PreparePromptWindow(QDialog& dialog)
{
    dialog.setWindowTitle(kProgramTitle);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ShowAsPromptHeading(QLabel* label)
{
    QFont heading = label->font();
    heading.setBold(true);
    // Relative to the form's font: 10 points become 12.
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    label->setFont(heading);
}

void ShowPromptPicture(QLabel* label, int imageIndex)
{
    const TVirtualImageList& icons = dmStorage().Images().svgLarge;
    if (imageIndex < icons.Count())
        label->setPixmap(QPixmap::fromImage(icons.Image(imageIndex, label->devicePixelRatioF())));
}

void AddPasswordEye(QLineEdit* edit)
{
    auto* eye = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye->setObjectName(edit->objectName() + QStringLiteral("Eye"));
    // Kept as a pointer because the lambda uses the list at later clicks, so the list must outlive
    // the box.
    const TVirtualImageList* icons = &dmStorage().Images().svgSmall;
    SetPasswordEyeButton(edit, eye, *icons);
    // The box is the context object, so the connection ends with it and the captured pointers are
    // not used afterwards.
    QObject::connect(eye, &QAction::triggered, edit, [edit, eye, icons] {
        edit->setEchoMode(edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        SetPasswordEyeButton(edit, eye, *icons);
    });
}

TVirtualKeyboardLink::TVirtualKeyboardLink(QDialog* dialog, QLabel* label, QWidget* firstBox)
    : QObject(dialog), m_dialog(dialog), m_label(label), m_box(firstBox), m_firstBox(firstBox)
{
    SetShown(false);
    connect(label, &QLabel::linkActivated, this, [this] { Click(); });
    // A click leaves the focus in its box; reached with Tab, the link types into the box that had it before.
    label->setFocusPolicy(Qt::TabFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { NoteBox(now); });
    dialog->installEventFilter(this);
}

void TVirtualKeyboardLink::SetShown(bool shown)
{
    m_shown = shown;
    m_label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(shown ? kHideVirtualKeyboard : kShowVirtualKeyboard));
}

// Ignores buttons, the link itself, boxes of other windows and a null widget (focus left the
// program), so m_box keeps the last text box of this dialog.
void TVirtualKeyboardLink::NoteBox(QWidget* widget)
{
    const bool textBox = qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
    if (textBox && m_dialog->isAncestorOf(widget))
        m_box = widget;
}

void TVirtualKeyboardLink::Click()
{
    NoteBox(m_dialog->focusWidget());
    if (m_shown) {
        CloseVirtualKeyboard();
        SetShown(false);
        return;
    }
    // Set before the keyboard opens, so that a state message sent while opening has the last word
    // on the link's text.
    SetShown(true);
    ShowVirtualKeyboard(m_dialog, m_box);
    // m_box is a QPointer and becomes null when its box is destroyed.
    if (m_box)
        m_box->setFocus();
}

// Does nothing while no keyboard is open, so a dialog never opens one by itself.
void TVirtualKeyboardLink::TakeOverKeyboard()
{
    if (!VirtualKeyboardVisible())
        return;
    CloseVirtualKeyboard();
    m_box = m_firstBox;
    SetShown(true);
    ShowVirtualKeyboard(m_dialog, m_box);
}

bool TVirtualKeyboardLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog) {
        if (MessageOf(event) == WM_VKBD_STATE) {
            SetShown(static_cast<TMessageEvent*>(event)->WParam() == 1);
            return true;
        }
        // Tests m_shown so that hiding this dialog leaves a keyboard alone that its link does not
        // show as open.
        if (event->type() == QEvent::Hide && m_shown) {
            CloseVirtualKeyboard();
            SetShown(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sv
