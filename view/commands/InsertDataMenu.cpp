/*
 * Offers the values of the active entry in a popup menu shortly after a drop. StartInsertData
 * keeps the drop point and window and starts a timer; its tick checks the right to read the entry,
 * fills the menu and opens it at that point. Each value travels in its action's status tip as
 * ProtectString returned it, and the chosen action is handed to the InsertData callback. Timer and
 * menu are made on first use, belong to m_owner and are reused.
 */
#include "view/commands/InsertDataMenu.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"

#include "core/common/WipingString.h"
#include "core/crypto/StringCipher.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "services/datamodule/DmStorage.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "view/autocomplete/AutoCompletion.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace sv {

namespace {

const QString kOneTimePassword = QStringLiteral("TOTP");
// Long enough for the drop's own release to reach the target before the menu takes the pointer.
constexpr int kInsertDataDelayMs = 300;

// The value stays protected in the item's hint until it is typed.
void AddValue(QMenu& menu, const QString& caption, const TWipingString& value)
{
    QAction* item = menu.addAction(caption);
    item->setStatusTip(ProtectString(value.Text()));
}

// The main window's row captions end in a colon in some languages.
QString WithoutColons(QString caption)
{
    // Removes every colon and then the space one may leave: "Login :" becomes "Login".
    return caption.remove(u':').trimmed();
}

} // namespace

bool FillInsertDataMenu(QMenu& menu, const TInfo2Item& entry)
{
    // Cleared before the type test, so a refused entry leaves no values of the previous one in the
    // reused menu.
    menu.clear();
    const TInfoClass type = entry.InfoClass();
    if (entry.IsGroup || type == icInformation || type == icEncryptedFile)
        return false;
    const TPswFields& fields = entry.GetFields();
    // These types list their non-empty credentials first, then every field under its own name,
    // visible or not. The other types list visible fields only, under translated names.
    if (type == icPassword || type == icCustom) {
        if (const TWipingString login(entry.GetLogin()); !login.Text().isEmpty())
            AddValue(menu, WithoutColons(TranslatedTexts.strSUsername), login);
        if (const TWipingString password(entry.GetPass()); !password.Text().isEmpty())
            AddValue(menu, WithoutColons(TranslatedTexts.strSPassword), password);
        if (const TWipingString code(entry.GetOTP()); !code.Text().isEmpty())
            AddValue(menu, kOneTimePassword, code);
        for (qsizetype i = 0; i < fields.Count(); ++i)
            AddValue(menu, fields[i]->Name, TWipingString(fields[i]->GetValue()));
    } else {
        for (qsizetype i = 0; i < fields.Count(); ++i)
            if (fields[i]->Visible)
                AddValue(menu, GetTranslatedText(fields[i]->Name), TWipingString(fields[i]->GetValue()));
    }
    return !menu.isEmpty();
}

TInsertDataMenu::TInsertDataMenu(const TViewCommandContext& context, std::function<void(const QAction&)> insertData)
    : TViewCommandGroup(context), InsertData(std::move(insertData))
{
}

void TInsertDataMenu::StartInsertData(const QPoint& dropPoint, std::optional<std::uint64_t> window)
{
    DropTarget() = TDropTarget{dropPoint, window};
    if (TimerInsertData == nullptr) {
        TimerInsertData = new QTimer(&m_owner);
        TimerInsertData->setObjectName(QStringLiteral("TimerInsertData"));
        TimerInsertData->setSingleShot(true);
        TimerInsertData->setInterval(kInsertDataDelayMs);
        QObject::connect(TimerInsertData, &QTimer::timeout, &m_owner, [this] { TimerInsertDataTimer(); });
    }
    // Starting a running timer restarts it: drops at 0 and 200 ms give one menu at 500 ms, at the
    // second point.
    TimerInsertData->start();
}

void TInsertDataMenu::TimerInsertDataTimer()
{
    // The single shot has already ended by itself; this serves a direct call made while the timer
    // still runs.
    if (TimerInsertData != nullptr)
        TimerInsertData->stop();
    TPassFile* database = m_database.WorkingFile();
    TInfo2Item* entry = m_selection.ActiveInfoItem();
    if (database == nullptr || entry == nullptr)
        return;
    // A refusal has been reported by the check and ends the tick.
    try {
        // A refusal may come as false or as an exception, and an exception must not escape into
        // Qt's event loop.
        if (!dmStorage().CheckItemPolicy(database, entry, rights::Read, 0, false))
            return;
    } catch (const std::exception&) {
        return;
    }
    if (pmInsertData == nullptr) {
        pmInsertData = new QMenu(&m_owner);
        pmInsertData->setObjectName(QStringLiteral("pmInsertData"));
        // Connected once, along with the menu's creation; a connection per tick would insert the
        // value several times.
        QObject::connect(pmInsertData, &QMenu::triggered, &m_owner, [this](QAction* item) { InsertData(*item); });
    }
    if (FillInsertDataMenu(*pmInsertData, *entry))
        pmInsertData->popup(DropTarget().Point);
}

} // namespace sv
