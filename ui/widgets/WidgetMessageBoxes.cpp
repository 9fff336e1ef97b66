/*
 * Shows the program's messages and warning questions as modal message boxes and hands the answers
 * back to the caller. Both methods use the program's display name for an empty caption, translate
 * the button texts and hold a modal guard while the box runs.
 */
#include "ui/widgets/WidgetMessageBoxes.h"

#include "services/globals/ModalState.h"
#include "services/texts/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

namespace sv {
namespace {

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    }
    // Reached for a value outside the four kinds; the box then has no icon.
    return QMessageBox::NoIcon;
}

} // namespace

void TWidgetMessageBoxes::ShowMessage(TMsgDlgType type, const QString& caption, const QString& text)
{
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    QMessageBox box(IconOf(type), title, text, QMessageBox::Ok, QApplication::activeWindow());
    // Plain text shows markup characters in a message as they are instead of formatting them.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(Translations().Text(u"ids_OK"));
    const TModalStateGuard modal;
    box.exec();
}

bool TWidgetMessageBoxes::AskWarningQuestion(const QString& caption, const QString& text, const QString& checkBoxText,
                                             bool* checked)
{
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter answers No, so that agreeing takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(Translations().Text(u"ids_Yes"));
    box.button(QMessageBox::No)->setText(Translations().Text(u"ids_No"));
    QCheckBox* checkBox = nullptr;
    if (!checkBoxText.isEmpty()) {
        checkBox = new QCheckBox(checkBoxText, &box);
        // A null checked starts the box unticked, and its state is then not reported.
        checkBox->setChecked(checked != nullptr && *checked);
        box.setCheckBox(checkBox);
    }
    const TModalStateGuard modal;
    const bool yes = box.exec() == QMessageBox::Yes;
    // The tick is written back after No as well as after Yes.
    if (checkBox != nullptr && checked != nullptr)
        *checked = checkBox->isChecked();
    return yes;
}

void InstallWidgetMessageBoxes()
{
    SetMessageBoxes(std::make_unique<TWidgetMessageBoxes>());
}

} // namespace sv
