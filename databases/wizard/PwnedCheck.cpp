#include "databases/wizard/PwnedCheck.h"

#include "services/passwordtools/DisplayTexts.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace sv {

void ConnectPwnedCheck(QAbstractButton* button, const QLineEdit* password)
{
    QObject::connect(button, &QAbstractButton::clicked, password, [password] {
        const QString typed = password->text();
        if (!typed.isEmpty())
            CheckPwned(typed, false);
    });
}

} // namespace sv
