#include "view/commands/CommandBindings.h"

#include "core/common/WipingString.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"

#include <QAction>
#include <QMenu>

namespace sv {

namespace {

const QString kUserName = QStringLiteral("User name");
const QString kPassword = QStringLiteral("Password");
const QString kOneTimePassword = QStringLiteral("TOTP");

// The value stays protected in the item's hint until it is typed.
void AddValue(QMenu& menu, const QString& caption, const TWipingString& value)
{
    QAction* item = menu.addAction(caption);
    item->setStatusTip(ProtectString(value.Text()));
}

} // namespace

bool FillInsertDataMenu(QMenu& menu, const TInfo2Item& entry)
{
    menu.clear();
    const TInfoClass type = entry.InfoClass();
    if (entry.IsGroup || type == icInformation || type == icEncryptedFile)
        return false;
    const TPswFields& fields = entry.GetFields();
    if (type == icPassword || type == icCustom) {
        if (const TWipingString login(entry.GetLogin()); !login.Text().isEmpty())
            AddValue(menu, kUserName, login);
        if (const TWipingString password(entry.GetPass()); !password.Text().isEmpty())
            AddValue(menu, kPassword, password);
        if (const TWipingString code(entry.GetOTP()); !code.Text().isEmpty())
            AddValue(menu, kOneTimePassword, code);
        for (qsizetype i = 0; i < fields.Count(); ++i)
            AddValue(menu, fields[i]->Name, TWipingString(fields[i]->GetValue()));
    } else {
        for (qsizetype i = 0; i < fields.Count(); ++i)
            if (fields[i]->Visible)
                AddValue(menu, fields[i]->Name, TWipingString(fields[i]->GetValue()));
    }
    return !menu.isEmpty();
}

} // namespace sv
