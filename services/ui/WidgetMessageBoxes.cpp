/*
 * Shows messages as modal Qt boxes with a translated OK button, once InstallWidgetMessageBoxes has
 * registered this implementation.
 */
#include "ui/WidgetMessageBoxes.h"

#include "globals/ModalState.h"
#include "texts/Translations.h"

#include <QAbstractButton>
#include <QApplication>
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
    // Reached only for a value outside the four cases above.
    return QMessageBox::NoIcon;
}

} // namespace

void TWidgetMessageBoxes::ShowMessage(TMsgDlgType type, const QString& caption, const QString& text)
{
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    QMessageBox box(IconOf(type), title, text, QMessageBox::Ok, QApplication::activeWindow());
    // Keeps Qt from interpreting markup, so a name containing "<b>" appears literally.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(Translations().Text(u"ids_OK"));
    // Must be constructed before exec and live until it returns, so the modal state covers the
    // whole time the box is open.
    const TModalStateGuard modal;
    box.exec();
}

void InstallWidgetMessageBoxes()
{
    SetMessageBoxes(std::make_unique<TWidgetMessageBoxes>());
}

} // namespace sv
