// The database reader for import on arbitrary documents: it must raise the system's errors and
// never crash, hang or recurse without bound, with or without a database to fill.
#include "common/Exceptions.h"
#include "exchange/ImportDatabase.h"
#include "exchange/ImportReader.h"
#include "model/Info2Items.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

class TDiscardingDatabase : public sv::IImportDatabase
{
public:
    void SetComments(const QString&) override {}
    void SetHint(const QString&) override {}
    void SetFingerPrint(const QString&) override {}
    void SetHash(const QString&) override {}
    sv::TInfo2Items& TrashCan() override { return m_trash; }
    sv::TInfo2Items& InfoTemplates() override { return m_templates; }
    void SetFavorites(const QStringList&) override {}
    void SetSitesToIgnore(const QStringList&) override {}
    void SetCategories(const QStringList&) override {}

private:
    sv::TInfo2Items m_trash;
    sv::TInfo2Items m_templates;
};

} // namespace

// Qt makes one collator for locale-aware comparison (titles, addresses) on first use and never
// frees it; made before the first input, and not reported at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QString::localeAwareCompare(u"a", u"b");
    return 0;
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QCollator::defaultCompare\nleak:QCollator::QCollator\nleak:QLocale::QLocale\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("import.xml"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // The seeds' enciphered sections use the key of 32 zero bytes, as the import wizard passes.
    static const sv::TKey256 key;
    sv::TInfo2Items items;
    TDiscardingDatabase database;
    try {
        sv::LoadDatabaseForImport(size % 2 == 0 ? &database : nullptr, items, fileName, key);
    } catch (const sv::Exception&) {
    }
    return 0;
}
