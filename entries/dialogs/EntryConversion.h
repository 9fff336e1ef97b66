#pragma once

#include "core/common/DateTimes.h"
#include "core/model/ModelTypes.h"

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace sv {

class TInfo2Item;

// One row of the field map: an old field's name and the new type's field that takes its value (empty: none).
using TFieldNameMap = std::vector<std::pair<QString, QString>>;

// What every entry of a type change is converted by.
struct TEntryConversion
{
    TInfoClass NewType = icPassword;
    // The custom entry type for icCustom; none otherwise.
    const TInfo2Item* Template = nullptr;
    TFieldNameMap FieldNames;
    QString ServerUser;
    TDateTime Now = 0;
    QDate Today;
};

// Builds in work (a detached item) the entry converted: the entry's identity and properties, the new type's
// fields filled from the old values and the map, no history, the author stamped again. The entry itself is
// not touched.
void ConvertEntry(const TInfo2Item& entry, const TEntryConversion& conversion, TInfo2Item& work);

// Passkeys and documents keep what only their type knows (a hidden key, the document's content).
bool CanChangeType(const TInfo2Item& entry);

// Every field name of the entries once (duplicates in other letter case dropped), sorted.
QStringList FieldNamesOf(const std::vector<TInfo2Item*>& entries);

} // namespace sv
