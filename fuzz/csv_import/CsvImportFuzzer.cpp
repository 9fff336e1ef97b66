// The general CSV import by a fixed mapping that touches every kind of target, on any file. The first
// byte chooses the page's settings: delimiter (% 4: semicolon, comma, tab, blank), qualifier off (& 4),
// header line named (& 8). Only the result texts may come out, and the items made stay within the bound.
#include "core/model/Info2Items.h"
#include "exchange/core/readers/CsvImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

qsizetype CountItems(const sv::TInfo2Items& items)
{
    qsizetype count = 0;
    for (const sv::TInfo2Item& item : items)
        count += 1 + (item.IsGroup ? CountItems(item.SubItems()) : 0);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    using namespace sv;
    static const std::vector<TCsvColumn> kColumns = {
        {0, QStringLiteral("Title"), ifDescription},     {1, QStringLiteral("User"), ifLogin},
        {2, QStringLiteral("Password"), ifPassword},     {3, QStringLiteral("Folder"), ifEntryPath},
        {4, QStringLiteral("Expires"), ifExpired},       {5, QStringLiteral("Modified"), ifModified},
        {6, QStringLiteral("Importance"), ifImportance}, {7, QStringLiteral("PIN"), ifCustomField},
        {2, QStringLiteral("Again"), ifComments},
    };
    constexpr char16_t kDelimiters[] = {u';', u',', u'\t', u' '};
    const std::uint8_t choice = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TCsvImportOptions options;
    options.Settings = CsvSplitSettings(QStringView(&kDelimiters[choice % 4], 1),
                                        (choice & 4) != 0 ? QStringView() : QStringView(u"\""));
    options.FirstLineNames = (choice & 8) != 0;
    options.Bounds.MaxItems = 5000;
    options.Bounds.MaxValuesPerLine = 256;
    TInfo2Items items;
    const QString result = ImportCsv(bytes, kColumns, options, items);
    if (result != ImportedText() && result != NotAllImportedText() && !result.startsWith(ImportErrorText(QString())))
        std::abort();
    if (CountItems(items) > options.Bounds.MaxItems)
        std::abort();
    try {
        (void)LoadCsvColumns(bytes, options.Settings, true);
    } catch (const Exception&) {
    }
    return 0;
}
