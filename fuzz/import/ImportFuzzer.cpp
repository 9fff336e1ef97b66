// The database reader for import on arbitrary documents: it must raise the system's errors and
// never crash, hang or recurse without bound, with or without a database to fill.
#include "core/common/Exceptions.h"
#include "core/exchange/ImportDatabase.h"
#include "core/exchange/ImportReader.h"
#include "core/model/Info2Items.h"
#include "fuzz/support/FuzzSupport.h"

#include <QString>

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fileName = sv::fuzz::WriteInputFile({data, size});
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
