#pragma once

#include "core/model/Info2Items.h"

#include <QString>

namespace sv::test {

// A password entry with fixed dates and fingerprint, so that an export of it is the same every run.
inline TInfo2Item& AddExportEntry(TInfo2Items& items, const QString& title, const QString& password)
{
    TInfo2Item& entry = *items.Add();
    entry.SetInfoClass(icPassword);
    entry.ID = title;
    entry.SetPass(password);
    entry.FingerPrint = QStringLiteral("{fp-") + title + u'}';
    entry.AssignCDate(45000.5);
    entry.Importance = 1;
    return entry;
}

inline TInfo2Items& AddExportFolder(TInfo2Items& items, const QString& title)
{
    TInfo2Item& folder = *items.Add();
    folder.IsGroup = true;
    folder.ID = title;
    return folder.SubItems();
}

} // namespace sv::test
