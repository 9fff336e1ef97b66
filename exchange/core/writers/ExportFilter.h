#pragma once

#include "core/model/ModelTypes.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// Which items an XML or container export writes. Whatever the choice, an item the user may not read (or
// that another user's seal covers) is refused, and so is everything a refused folder holds; the XML also
// refuses an entry whose second password is locked, for its secrets would be written empty.
class TExportFilter
{
public:
    enum TTarget { ftXml, ftContainer };

    // Every readable item; otherwise only the items added.
    explicit TExportFilter(bool everything) : m_everything(everything) {}

    // The item and every folder above it, so that a walk from the top reaches it.
    void AddWithFolders(const TInfo2Item& item);
    // The folder that owns the collection and every folder above it.
    void AddFolderChain(const TInfo2Items& collection);
    // Items never to write, whatever the choice: those the access rights withheld when the database opened.
    void Refuse(const QStringList& fingerprints);

    bool Accepts(const TInfo2Item& item, TTarget target) const;
    // The filter as the core writers take it; it refers to this object.
    TOnExportItemEvent Event(TTarget target) const;

private:
    bool m_everything;
    QSet<QString> m_fingerprints;
    QSet<QString> m_refused;
};

// The published-property XML of the database root with the filter, as a whole file's bytes.
QByteArray ExportToXml(const TInfo2Items& root, const TExportFilter& filter);

} // namespace sv
