/*
 * Declares the adapter between the import reader's database interface and a TPassFile, which the
 * reader then fills without knowing its type.
 */
#pragma once

#include "core/exchange/ImportDatabase.h"

namespace sv {

class TPassFile;

// Lets the import reader fill a real database.
class TPassFileImport : public IImportDatabase
{
public:
    explicit TPassFileImport(TPassFile& database) : m_database(database) {}

    void SetComments(const QString& comments) override;
    void SetHint(const QString& hint) override;
    void SetFingerPrint(const QString& fingerprint) override;
    void SetHash(const QString& hash) override;
    TInfo2Items& TrashCan() override;
    TInfo2Items& InfoTemplates() override;
    void SetFavorites(const QStringList& lines) override;
    void SetSitesToIgnore(const QStringList& lines) override;
    void SetCategories(const QStringList& lines) override;

private:
    // Held by reference and not owned: the database must outlive this adapter.
    TPassFile& m_database;
};

} // namespace sv
