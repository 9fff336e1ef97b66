/*
 * Passes what the import reader delivers straight into the TPassFile, with no buffering and no
 * final commit, so values set before a failed import remain. TrashCan and InfoTemplates hand out
 * the database's own collections, which the reader appends to, whereas the setters overwrite
 * single values and lists.
 */
#include "core/exchange/PassFileImport.h"

#include "core/model/PassFile.h"

namespace sv {

void TPassFileImport::SetComments(const QString& comments)
{
    m_database.Comments = comments;
}

void TPassFileImport::SetHint(const QString& hint)
{
    m_database.Hint = hint;
}

void TPassFileImport::SetFingerPrint(const QString& fingerprint)
{
    m_database.FingerPrint = fingerprint;
}

void TPassFileImport::SetHash(const QString& hash)
{
    m_database.Hash = hash;
}

TInfo2Items& TPassFileImport::TrashCan()
{
    return m_database.TrashCan();
}

TInfo2Items& TPassFileImport::InfoTemplates()
{
    return m_database.InfoTemplates();
}

void TPassFileImport::SetFavorites(const QStringList& lines)
{
    m_database.Favorites = lines;
}

void TPassFileImport::SetSitesToIgnore(const QStringList& lines)
{
    m_database.SitesToIgnore.Assign(lines);
}

void TPassFileImport::SetCategories(const QStringList& lines)
{
    m_database.Categories.Assign(lines);
}

} // namespace sv
