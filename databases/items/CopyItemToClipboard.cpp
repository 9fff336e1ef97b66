#include "databases/items/ItemOperations.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/common/WipingString.h"
#include "core/crypto/SecureRandom.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/TANItems.h"
#include "databases/items/ItemHost.h"
#include "databases/items/ItemTexts.h"
#include "databases/items/MassAccessGuard.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/Clipboard.h"
#include "services/desktop/Sounds.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/DateTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "services/warnings/WarningStorage.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace sv {

namespace {

// The switch of the warning "Data copied to the Clipboard." in the shared catalogue.
constexpr int kCopiedToClipboardWarning = 7;

// The text put on the clipboard last; compared before clearing, overwritten (never emptied) afterwards.
TWipingString& ClipboardCopy()
{
    static TWipingString copy;
    return copy;
}

// Makes the item the last used one on every way out of a copy, also after a refusal.
class TLastUseStamp
{
public:
    explicit TLastUseStamp(const TInfo2Item* item) : m_item(item) {}
    TLastUseStamp(const TLastUseStamp&) = delete;
    TLastUseStamp& operator=(const TLastUseStamp&) = delete;
    ~TLastUseStamp() { SetLastUsedItem(m_item); }

private:
    const TInfo2Item* m_item;
};

QString KindLabel(int kind)
{
    switch (kind) {
    case kCopyUserName:
        return QString::fromUtf8(itemtexts::kUserName);
    case kCopyPassword:
        return TranslatedTexts.strSPassword;
    case kCopyURL:
        return QString::fromUtf8(itemtexts::kURL);
    case kCopyTAN:
        return QString::fromUtf8(itemtexts::kTAN);
    case kCopyTOTP:
        return QString::fromUtf8(itemtexts::kTOTP);
    default:
        return QString::fromUtf8(itemtexts::kText);
    }
}

bool IsPasskey(const TInfo2Item& item)
{
    const TInfo2Item* master = item.IsLink ? item.GetMasterItem() : nullptr;
    return item.InfoClass() == icPasskey || (master && master->InfoClass() == icPasskey);
}

QString DayNumberAsDate(const QString& text)
{
    bool isNumber = false;
    const int day = text.trimmed().toInt(&isNumber);
    return DateToStr(isNumber ? TDateTime(day) : std::floor(Now()));
}

// The value of the kind, fetched at the moment of use; the checks end the copy with the silent abort.
QString ValueOfKind(TInfo2Item* item, int kind, const QString& text, bool viewActive, TPassFile* database)
{
    switch (kind) {
    case kCopyUserName:
        dmStorage().CheckLinkedItem(item, false);
        return item ? item->GetLogin() : QString();
    case kCopyPassword:
        if (viewActive)
            dmStorage().CheckItemPolicy(database, item, rights::Read, 0, false);
        dmStorage().CheckLinkedItem(item, false);
        // A passkey's secret is never handed out.
        if (!item || IsPasskey(*item))
            throw EAbort();
        return item->GetPass();
    case kCopyURL:
        return item ? item->GetURL() : QString();
    case kCopyTAN:
        if (item)
            if (const TTANItem* tan = item->TANs().GetActiveTAN())
                return tan->GetValue();
        return {};
    case kCopyDate:
        return DayNumberAsDate(text);
    case kCopyTOTP:
        return item ? item->GetOTP() : QString();
    default:
        return text;
    }
}

void TellCopied(int kind, int clearingSeconds)
{
    const TWarningEntry& warning = WarningStorage().Warnings[kCopiedToClipboardWarning];
    if (warning.FChecked) {
        PlayProgramSound(QString::fromLatin1(kSoundBalloon));
        return;
    }
    const QString secondLine = clearingSeconds > 0
                                   ? FormatText(TranslatedTexts.strsClipbrdEmpties, {std::int64_t(clearingSeconds)})
                                   : QString();
    ShowToastNotification(FormatText(TranslatedTexts.strsCopiedToClipbrd, {KindLabel(kind)}) + u'\n' + secondLine);
}

} // namespace

void CopyItemToClipboard(TInfo2Item* item, int kind, const QString& text)
{
    const TLastUseStamp stamp(item);
    ProgramPolicy().CheckFeature(kFeatureCopyToClipboard);
    IItemHost& host = ItemHost();
    const bool viewActive = host.HasActiveView();
    TPassFile* database = host.ActiveDatabase();
    if (viewActive) {
        dmStorage().CheckItemPolicy(database, item, rights::Use, 0, false);
        dmStorage().CheckConditionalAccess(QApplication::activeWindow(), database, item, false);
    }
    if (!CheckMassAccess(item))
        return;

    TWipingString value(ValueOfKind(item, kind, text, viewActive, database));
    if (TWipingString(Trim(value.Text())).IsEmpty())
        return;
    if (database && item)
        host.UseItem(*item);
    // Clipboard managers of the desktop keep their own history and may ignore the hint that marks the copy
    // as a secret: leaving the chain cannot stop them, so the options dialog tells the user.
    if (ProgramOptions.ActivateCMA)
        host.JoinClipboardChain();
    else
        host.LeaveClipboardChain();
    ClipboardCopy().Assign(value.Text());
    CopyTextToClipboard(value.Text());
    value.Wipe();

    host.StopClipboardTimer();
    const int clearingSeconds = std::clamp(ProgramOptions.ClipDel, 0, INT_MAX / 1000);
    if (clearingSeconds > 0)
        host.StartClipboardTimer(clearingSeconds * 1000);
    TellCopied(kind, clearingSeconds);
}

void PutOwnCopyOnClipboard(const QString& text)
{
    ClipboardCopy().Assign(text);
    CopyTextToClipboard(text);
}

bool ClipboardHoldsOwnCopy()
{
    const QString& copy = ClipboardCopy().Text();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (copy.isEmpty() || !clipboard)
        return false;
    const TWipingString onClipboard(clipboard->text(QClipboard::Clipboard));
    return onClipboard.Text() == copy;
}

void ClearOwnClipboard()
{
    TWipingString& copy = ClipboardCopy();
    if (!copy.IsEmpty()) {
        if (ClipboardHoldsOwnCopy())
            QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        // Same length, random characters: nothing the user copies later matches it any more.
        std::vector<char16_t> noise(std::size_t(copy.Text().size()));
        SecureRandomBytes(noise.data(), qint64(noise.size() * sizeof(char16_t)));
        copy.Assign(QString(reinterpret_cast<const QChar*>(noise.data()), qsizetype(noise.size())));
    }
    ItemHost().LeaveClipboardChain();
}

} // namespace sv
