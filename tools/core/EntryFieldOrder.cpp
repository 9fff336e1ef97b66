/*
 * Orders two entries by one chosen value, so that a list can sort by any of its columns.
 * CompareEntryField picks the pair of values the field stands for and hands it to one of two
 * helpers: texts go through the locale's collation, all other values through their less-than
 * operator. Only the sign of the result carries meaning.
 */
#include "tools/core/EntryFieldOrder.h"

#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"

#include <QString>

namespace sv {
namespace {

template <typename T>
int Compare(const T& a, const T& b)
{
    // Needs nothing but operator<: 3 against 5 gives -1, and two values of which neither is less
    // give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareTexts(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a, b);
}

} // namespace

int CompareEntryField(TEntryField field, const TInfo2Item& a, const TInfo2Item& b)
{
    switch (field) {
    case TEntryField::Importance:
        return Compare(a.Importance, b.Importance);
    case TEntryField::Description:
        return CompareTexts(a.ID, b.ID);
    case TEntryField::Type:
        return Compare(int(a.InfoClass()), int(b.InfoClass()));
    case TEntryField::UserName:
        return CompareTexts(a.GetLogin(), b.GetLogin());
    case TEntryField::URL:
        return CompareTexts(a.GetURL(), b.GetURL());
    case TEntryField::Path:
        return CompareTexts(a.GetLocation(), b.GetLocation());
    case TEntryField::VersionDate:
        return Compare(a.CDate(), b.CDate());
    case TEntryField::Expiry:
        return Compare(a.EDate, b.EDate);
    case TEntryField::LastAccess:
        return Compare(a.LastAccessed, b.LastAccessed);
    case TEntryField::Frequency:
        return Compare(a.UsageFrequency(), b.UsageFrequency());
    case TEntryField::AttachmentSize:
        return Compare(a.Attachments().TotalSize(), b.Attachments().TotalSize());
    }
    // Reached only by a number outside the enumeration; such entries count as equal.
    return 0;
}

} // namespace sv
