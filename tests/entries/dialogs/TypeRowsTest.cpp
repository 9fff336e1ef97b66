#include "entries/dialogs/TypeRows.h"

#include "core/model/FieldLayouts.h"
#include "core/model/PswFields.h"

#include <gtest/gtest.h>

#include <set>

namespace sv {
namespace {

// The row's name without its control prefix, or the field it shows where the two are named apart.
QString ShownFieldName(const char* rowName)
{
    static const std::map<QString, QString> renamed{
        {"cbCreditCard", "CardType"},
        {"dtExpiresOn", "LicenseExpires"},
        {"edtECServicePhone", "ECPhone"},
        {"edtPasskeyRelayingPartyId", "PasskeyRelyingPartyId"},
    };
    const QString name = QString::fromLatin1(rowName);
    if (const auto it = renamed.find(name); it != renamed.end())
        return it->second;
    for (const char* prefix : {"edt", "cb", "dt"})
        if (name.startsWith(QLatin1String(prefix)))
            return name.mid(int(qstrlen(prefix)));
    return name;
}

class TypeRowFields : public ::testing::TestWithParam<TInfoClass>
{};

// Every row that shows or mirrors a field names a field of the type's layout, and no field twice.
TEST_P(TypeRowFields, NameTheFieldsOfTheTypesLayout)
{
    TPswFields layout;
    ApplyFieldLayout(layout, GetParam());
    const std::span<const TTypeRow> rows = TypeRows(GetParam());
    ASSERT_FALSE(rows.empty());
    std::set<int> shown;
    for (const TTypeRow& row : rows) {
        const int index = row.Shows == TRowShows::Field ? row.Index : row.MirrorField;
        if (index < 0)
            continue;
        SCOPED_TRACE(row.Name);
        ASSERT_LT(index, layout.Count());
        EXPECT_EQ(layout[index]->Name, QStringLiteral("IDS_") + ShownFieldName(row.Name));
        EXPECT_TRUE(shown.insert(index).second) << "field " << index << " shown twice";
    }
}

INSTANTIATE_TEST_SUITE_P(, TypeRowFields,
                         ::testing::Values(icPassword, icCreditCard, icLicense, icIdentity, icInformation, icECCard,
                                           icEncryptedFile, icRDP, icPuTTy, icTeamViewer, icCertificate, icPasskey),
                         [](const auto& info) { return kInfoClassNames[info.param].toString().toStdString(); });

} // namespace
} // namespace sv
