#include "databases/wizard/PwnedCheck.h"

#include "services/passwordtools/DisplayTexts.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

namespace sv {

void ConnectPwnedCheck(QAbstractButton* button, const QLineEdit* password)
{
    QObject::connect(button, &QAbstractButton::clicked, password, [button, password] {
        const QString typed = password->text();
        if (typed.isEmpty())
            return;
        // The lookup runs while the window is painted; a second click would start a second one.
        const QPointer<QAbstractButton> guarded(button);
        button->setEnabled(false);
        CheckPwned(typed, false);
        if (guarded)
            guarded->setEnabled(true);
    });
}

} // namespace sv
