/*
 * Enforces the access rules of databases and entries before an operation goes on. CheckPolicy and
 * CheckItemPolicy ask for the second password first, then compare the requested rights in table
 * order; an item adds its seal and, for a group, the rights of its contents. Refusals go through
 * Refuse, which shows the text unless the caller is silent and throws EAbort. The opening time is
 * one process-wide value, so it belongs to the latest CheckDBOpenTime call, whichever database
 * that was for.
 */
#include "services/datamodule/DmStorage.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/server/ServerClient.h"
#include "services/datamodule/PolicyDialogs.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/SignInPrompts.h"
#include "services/notify/Toast.h"
#include "services/texts/FormatText.h"
#include "services/texts/Translations.h"

#include <array>

namespace sv {
namespace {

TDateTime g_dbOpenTime = 0;

constexpr std::uint32_t kSecondPasswordFlags = rights::Read | rights::Update | rights::Create;
constexpr std::uint32_t kSealedFlags = rights::Use | rights::Read | rights::Update;

struct TDatabaseRight
{
    std::uint32_t Bit;
    const char16_t* TextId;
};

// The first missing bit in this order decides which refusal the user sees.
constexpr std::array<TDatabaseRight, 11> kDatabaseRights{{
    {rights::Read, u"IDS_25"},
    {rights::Update, u"IDS_26"},
    {rights::Create, u"IDS_27"},
    {rights::Delete, u"IDS_28"},
    {rights::AutoComplete, u"IDS_29"},
    {rights::AddonFill, u"IDS_29"},
    {rights::AddonOffer, u"IDS_29"},
    {rights::Print, u"IDS_32"},
    {rights::Export, u"IDS_33"},
    {rights::Save, u"IDS_34"},
    {rights::Sync, u"IDS_45"},
}};

// Database rights are bits to test, while an item's rights come from its methods, so each row
// carries a function instead.
struct TItemRight
{
    std::uint32_t Bit;
    const char16_t* TextId;
    bool (*Granted)(const TInfo2Item& item, bool sealTest);
};

constexpr std::array<TItemRight, 6> kItemRights{{
    {rights::Read, u"IDS_25A", [](const TInfo2Item& item, bool sealTest) { return item.CanRead(sealTest); }},
    {rights::Update, u"IDS_26", [](const TInfo2Item& item, bool) { return item.CanModify(); }},
    {rights::Create, u"IDS_27", [](const TInfo2Item& item, bool) { return item.CanInsert(); }},
    {rights::Delete, u"IDS_28", [](const TInfo2Item& item, bool) { return item.CanDelete(); }},
    {rights::Share, u"IDS_29", [](const TInfo2Item& item, bool) { return item.CanShare(); }},
    {rights::Seal, u"IDS_29", [](const TInfo2Item& item, bool) { return item.CanSeal(); }},
}};

QString Text(const char16_t* id)
{
    return Translations().Text(QStringView(id));
}

[[noreturn]] void Refuse(const QString& text, bool silent)
{
    // Silent suppresses the message, not the refusal: the abort is thrown either way.
    if (!silent)
        MessageBoxes().ShowMessage(mtWarning, QString(), text);
    throw EAbort();
}

// The text of the first requested right the item lacks; empty when it has them all.
QString MissingItemRight(const TInfo2Item& item, std::uint32_t flags, bool sealTest)
{
    // Read and Delete requested on an item that can be read but not deleted gives the text IDS_28.
    for (const TItemRight& right : kItemRights)
        if ((flags & right.Bit) && !right.Granted(item, sealTest))
            return Text(right.TextId);
    return QString();
}

QString MissingRightInside(const TInfo2Items& items, std::uint32_t flags)
{
    // Depth first: a group's own missing right is reported before those of its contents, and the
    // search ends at the first find. sealTest is true because no seal query is offered for the
    // items inside.
    for (const TInfo2Item& item : items) {
        QString missing = MissingItemRight(item, flags, true);
        if (missing.isEmpty() && item.IsGroup)
            missing = MissingRightInside(item.SubItems(), flags);
        if (!missing.isEmpty())
            return missing;
    }
    return QString();
}

bool IsActiveSeal(quint8 status)
{
    return status >= 1 && status <= 3;
}

} // namespace

TDateTime DBOpenTime()
{
    return g_dbOpenTime;
}

bool TdmStorage::CheckPolicy(TPassFile* database, std::uint32_t flags, bool silent) const
{
    if (!database)
        return true;
    // Asked for even without an access policy, and ahead of the rights, so a failed password ends
    // the operation before any missing right is named.
    if ((flags & kSecondPasswordFlags) && !AskSecondPasswordForFile(*database))
        throw EAbort();
    // AccessRights counts only under an access policy; without one the flags are not compared at
    // all.
    if (database->AccessPolicy)
        for (const TDatabaseRight& right : kDatabaseRights)
            if ((flags & right.Bit) && !(database->AccessRights & right.Bit))
                Refuse(Text(right.TextId), silent);
    return true;
}

bool TdmStorage::CheckItemPolicy(TPassFile* database, TInfo2Item* item, std::uint32_t flags,
                                 std::uint32_t contentsFlags, bool silent) const
{
    if (!database || !item)
        return true;
    if ((flags & kSecondPasswordFlags) && !AskSecondPasswordForItem(*item))
        throw EAbort();
    if (!database->AccessPolicy)
        return true;
    // sealTest is false because the item's own seal has its own step below, where the user can
    // still break it.
    if (const QString missing = MissingItemRight(*item, flags, false); !missing.isEmpty())
        Refuse(missing, silent);
    if ((flags & kSealedFlags) && IsActiveSeal(item->GetSealStatus())) {
        // A silent caller cannot be shown the query, so an active seal ends the operation at once.
        if (silent || !ShowSealQuery(*item))
            throw EAbort();
    }
    // The flags apply to the group itself, contentsFlags to the items inside; 0 skips the walk
    // through the contents.
    if (item->IsGroup && contentsFlags != 0)
        if (const QString missing = MissingRightInside(item->SubItems(), contentsFlags); !missing.isEmpty())
            Refuse(missing, silent);
    return true;
}

bool TdmStorage::CheckLinkedItem(TInfo2Item* item, bool silent) const
{
    if (!item || !item->IsLink)
        return true;
    QString refusal;
    // A failing lookup becomes a refusal with the error's own text. Refuse stays outside the try
    // block, so that the EAbort it throws is not caught here and taken for a lookup error.
    try {
        const TPassFile* database = item->PassFile();
        const TInfo2Item* target = database ? database->FindItem(item->LinkedItem) : nullptr;
        if (!target)
            refusal = Text(u"IDS_150");
        else if (!target->CanRead(true))
            refusal = Text(u"IDS_25A");
    } catch (const std::exception& error) {
        refusal = ExceptionText(error);
    }
    if (!refusal.isEmpty())
        Refuse(refusal, silent);
    return true;
}

void TdmStorage::CheckConditionalAccess(QWidget* parent, TPassFile* viewDatabase, TInfo2Item* entry, bool silent) const
{
    if (!viewDatabase || !entry)
        return;
    bool confirmed = true;
    try {
        // Passes only with a live session to the database's own server, host names compared
        // without regard to case. A database that names no server skips the condition.
        if (entry->ServerRqrd && !viewDatabase->SVServer.isEmpty()) {
            const IServerManager* session = ServerManager();
            const bool connected = session && session->IsConnected() &&
                                   session->ConnectedHost().compare(viewDatabase->SVServer, Qt::CaseInsensitive) == 0;
            if (!connected)
                throw EPolicyException(FormatText(Text(u"IDS_95"), {viewDatabase->SVServer}));
        }
        if (!entry->WarnMsg.isEmpty()) {
            IPolicyDialogs* dialogs = PolicyDialogs();
            switch (entry->WarnLvl) {
            case 0:
                // Level 0 only informs: confirmed stays true, even for a silent caller.
                ShowToastNotification(entry->WarnMsg);
                break;
            // A silent caller (a browser request, an automation client) cannot show the warning, so it
            // may not pass it either: a warning no one saw is no warning.
            case 1:
            case 2:
                confirmed = !silent && dialogs && dialogs->ConfirmWarning(parent, entry->WarnMsg);
                break;
            case 3: {
                const QString checkText = entry->WarnVerify.isEmpty() ? Text(u"IDS_96") : entry->WarnVerify;
                confirmed =
                    !silent && dialogs && dialogs->AgreeToWarning(parent, Text(u"IDS_97"), entry->WarnMsg, checkText);
                break;
            }
            default:
                break;
            }
        }
    } catch (const EAbort&) {
        // Kept ahead of the general handler, so that an abort passes on unchanged instead of being
        // shown as an error.
        throw;
    } catch (const std::exception& error) {
        Refuse(ExceptionText(error), silent);
    }
    if (!confirmed)
        throw EAbort();
}

void TdmStorage::CheckDBOpenTime(TPassFile& database, bool online)
{
    // The local clock is the starting value; it remains when no time server has to be asked and
    // also when the query fails.
    g_dbOpenTime = Now();
    if (online || !database.AccessPolicy || database.AccessLimitHours == 0 || database.AccessTimeServer.isEmpty())
        return;
    // Plain SNTP over UDP carries no authentication: anyone on the path can forge the answer and so widen
    // the access window. The client only accepts the answer to its own request, which stops blind forgery,
    // not a forger who sees the request.
    try {
        const std::optional<QDateTime> serverTime = QuerySntpTime(database.AccessTimeServer, SntpPort, SntpTimeoutMs);
        const TDateTime reference = serverTime ? FromQDateTime(serverTime->toLocalTime()) : 0;
        // A missing answer was mapped to 0, so this one test covers it along with a date of 1 or
        // less. The throw lands in the handler below, which puts two lines, one with the port,
        // before this text.
        if (reference <= 1)
            throw Exception(QStringLiteral("Time server: ") + database.AccessTimeServer);
        g_dbOpenTime = reference;
    } catch (const Exception& error) {
        throw Exception(Text(u"IDS_151") + QLatin1Char('\n') + FormatText(Text(u"IDS_152"), {std::int64_t(SntpPort)}) +
                        QLatin1Char('\n') + error.Message());
    }
}

} // namespace sv
