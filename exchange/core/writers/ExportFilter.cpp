/*
 * Decides which items an XML or container export writes. Chosen items are recorded by fingerprint
 * together with their parent folders, because a walk from the top would otherwise stop at a folder
 * that was not chosen. Writers ask through the callback from Event, which holds a pointer to the
 * filter, so the filter must outlive it.
 */
#include "exchange/core/writers/ExportFilter.h"

#include "core/model/Info2Items.h"
#include "services/settings/PublishedXml.h"

#include <QBuffer>

namespace sv {

void TExportFilter::AddWithFolders(const TInfo2Item& item)
{
    for (const TInfo2Item* at = &item; at; at = at->ParentItem())
        m_fingerprints.insert(at->FingerPrint);
}

void TExportFilter::AddFolderChain(const TInfo2Items& collection)
{
    if (const TInfo2Item* owner = collection.Owner())
        AddWithFolders(*owner);
}

void TExportFilter::Refuse(const QStringList& fingerprints)
{
    for (const QString& fingerprint : fingerprints)
        m_refused.insert(fingerprint);
}

// Refusals are tested before the choice, so an added fingerprint, or a filter for everything,
// cannot bring back a refused item.
bool TExportFilter::Accepts(const TInfo2Item& item, TTarget target) const
{
    if (m_refused.contains(item.FingerPrint) || !item.CanRead(true))
        return false;
    if (target == ftXml && !item.IsGroup && !item.IsSecondKeyUnlocked())
        return false;
    return m_everything || m_fingerprints.contains(item.FingerPrint);
}

TOnExportItemEvent TExportFilter::Event(TTarget target) const
{
    return [this, target](const void*, const TInfo2Item& item, bool& allow) { allow = Accepts(item, target); };
}

QByteArray ExportToXml(const TInfo2Items& root, const TExportFilter& filter)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveItemsToXmlStream(buffer, root, filter.Event(TExportFilter::ftXml));
    buffer.close();
    return bytes;
}

} // namespace sv
