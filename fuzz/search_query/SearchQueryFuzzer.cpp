// The quick search's query parser on any text the user may type, matched against a small database of
// entries with texts, dates, an expiry, an attachment and a folder. The input is the query as UTF-8. A
// search through the session's copies of the entries' texts must answer as the search without them.
#include "view/search/SearchEntryEngine.h"
#include "view/search/SearchTexts.h"

#include "core/common/DateTimes.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

sv::TDateTime Day(int year, int month, int day)
{
    return sv::FromQDateTime(QDate(year, month, day).startOfDay());
}

sv::TInfo2Item* Add(sv::TPassFile& database, const QString& title, sv::TInfoClass infoClass)
{
    sv::TInfo2Item* item = database.Passwords().AddNewItem(infoClass);
    item->ID = title;
    return item;
}

const sv::TPassFile& Database()
{
    static const sv::TPassFile* const database = [] {
        auto* made = new sv::TPassFile;
        sv::TInfo2Item* mail = Add(*made, QStringLiteral("Mail account"), sv::icPassword);
        mail->SetLogin(QStringLiteral("john"));
        mail->SetURL(QStringLiteral("https://mail.example.org"));
        mail->SetComment(QStringLiteral("work mail"));
        mail->AssignCDate(Day(2025, 3, 5) + 0.5);
        sv::TInfo2Item* bank = Add(*made, QStringLiteral("Bank"), sv::icECCard);
        bank->Category = QStringLiteral("Finance");
        bank->Tags = QStringLiteral("holiday,bank");
        bank->AssignCDate(Day(2025, 3, 4));
        bank->EDate = Day(2025, 6, 1);
        sv::TInfo2Item* notes = Add(*made, QStringLiteral("Notes"), sv::icInformation);
        notes->GetFields()[0]->SetValue(QStringLiteral("the old archive \u00e9t\u00e9"));
        notes->AssignCDate(Day(2024, 12, 31));
        sv::TInfo2Item* custom = Add(*made, QStringLiteral("Door"), sv::icCustom);
        custom->GetFields().Add()->Name = QStringLiteral("PIN code");
        custom->EDate = sv::kNoExpiry;
        sv::TInfo2Item* folder = made->Passwords().AddNewItem(sv::icPassword);
        folder->IsGroup = true;
        folder->ID = QStringLiteral("Home bank");
        return made;
    }();
    return *database;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A query is one line of a search box; a longer input only slows the search down.
    if (size > 4096)
        return 0;
    const QString query = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sv::TPassFile& database = Database();
    sv::TSearchTexts texts;
    texts.Begin(&database, 1);
    const sv::TSearchEntryEngine plain(query);
    const sv::TSearchEntryEngine copied(query, &texts);
    if (plain.Terms().size() != copied.Terms().size())
        std::abort();
    for (const sv::TInfo2Item& item : database.Passwords())
        if (plain.IsMatch(item) != copied.IsMatch(item))
            std::abort();
    sv::ReadSearchDate(query);
    return 0;
}
