/*
 * Asks the user the questions of the policy checks and reduces each answer to a bool or a
 * TLaunchAnswer. The three message boxes show their texts as plain text and hold a modal guard
 * while they run; the seal question goes to its own dialog, which holds its own guard. In each
 * box, closing it without agreeing counts as a refusal.
 */
#include "ui/widgets/WidgetPolicyDialogs.h"

#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/texts/Translations.h"
#include "ui/widgets/SealQuery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace sv {
namespace {

// A box without a parent goes over the active window, which may be null as well.
QWidget* OwnerOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

bool TWidgetPolicyDialogs::ConfirmWarning(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, kProgramTitle, text, QMessageBox::Ok | QMessageBox::Cancel, OwnerOr(parent));
    box.setTextFormat(Qt::PlainText);
    const TModalStateGuard modal;
    return box.exec() == QMessageBox::Ok;
}

bool TWidgetPolicyDialogs::AgreeToWarning(QWidget* parent, const QString& title, const QString& text,
                                          const QString& checkText)
{
    QMessageBox box(QMessageBox::Warning, kProgramTitle, title, QMessageBox::Cancel, OwnerOr(parent));
    box.setInformativeText(text);
    box.setTextFormat(Qt::PlainText);
    // OK is added by hand so that its pointer can be tied to the check box: it is enabled exactly
    // while the box is ticked.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setEnabled(false);
    auto* agree = new QCheckBox(checkText, &box);
    box.setCheckBox(agree);
    QObject::connect(agree, &QCheckBox::toggled, ok, &QPushButton::setEnabled);
    const TModalStateGuard modal;
    box.exec();
    return box.clickedButton() == ok && agree->isChecked();
}

TLaunchAnswer TWidgetPolicyDialogs::ConfirmLaunch(const QString& title, const QString& text, const QString& checkText)
{
    const TTranslations& texts = Translations();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), title, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setInformativeText(text);
    box.setTextFormat(Qt::PlainText);
    QPushButton* allow = box.addButton(texts.Text(u"IDS_93"), QMessageBox::YesRole);
    QPushButton* deny = box.addButton(texts.Text(u"IDS_94"), QMessageBox::NoRole);
    box.setDefaultButton(deny);
    // Enter and Escape both deny the launch.
    box.setEscapeButton(deny);
    auto* trust = new QCheckBox(checkText, &box);
    box.setCheckBox(trust);
    const TModalStateGuard modal;
    box.exec();
    const bool allowed = box.clickedButton() == allow;
    // A tick counts only together with the allow button: ticked but denied gives {false, false}.
    return TLaunchAnswer{allowed, allowed && trust->isChecked()};
}

bool TWidgetPolicyDialogs::ShowSealQuery(TInfo2Item& entry)
{
    return ShowSealQueryDialog(entry);
}

void InstallWidgetPolicyDialogs()
{
    SetPolicyDialogs(std::make_unique<TWidgetPolicyDialogs>());
}

} // namespace sv
