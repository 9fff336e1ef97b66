#pragma once

#include "entries/dialogs/RowBuilder.h"

#include <functional>

class QDateTime;
class QLineEdit;
class QWidget;

namespace sv {

class TInfo2Item;

// What the certificate key rows need of the entry dialog.
struct TCertificateRowsHost
{
    QWidget* Window = nullptr;
    std::function<TInfo2Item*()> Copy;
    std::function<bool()> ReadOnly;
    // The public (0) or private (1) key row's box.
    std::function<QLineEdit*(int row)> Row;
    // Sets the expiry date box from a certificate's end of validity (UTC).
    std::function<void(const QDateTime& notAfter)> SetExpiry;
};

// "Load from file", "Open certificate" and "Save to file" of a key row; the control is the row's box.
// A box of any other row raises "Control not specified.".
// Keeps the row's "Open certificate" and "Save to file" enabled exactly while the box holds a file name.
void FollowKeyFileRow(QLineEdit& box);

void CertificateRowClick(const TCertificateRowsHost& host, TRowHandler handler, QWidget* control);

} // namespace sv
