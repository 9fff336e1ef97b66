#pragma once

#include <QString>
#include <QStringList>

namespace sv {

class TInfo2Items;

// The parts of a database that an imported document may fill besides its entries.
class IImportDatabase
{
public:
    virtual ~IImportDatabase() = default;

    virtual void SetComments(const QString& comments) = 0;
    virtual void SetHint(const QString& hint) = 0;
    virtual void SetFingerPrint(const QString& fingerprint) = 0;
    virtual void SetHash(const QString& hash) = 0;

    virtual TInfo2Items& TrashCan() = 0;
    virtual TInfo2Items& InfoTemplates() = 0;

    // Each replaces the list's whole content.
    virtual void SetFavorites(const QStringList& lines) = 0;
    virtual void SetSitesToIgnore(const QStringList& lines) = 0;
    virtual void SetCategories(const QStringList& lines) = 0;
};

} // namespace sv
