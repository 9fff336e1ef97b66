#pragma once

#include <QString>

class QWidget;

namespace sv {

class TPassFile;

// The file a tool's list is exported to: the database's export right and the export feature are checked
// first (a refusal raises its message), then the save dialog proposes the window's caption with ".csv" on
// the first export of the window's run. Empty when the user cancels.
QString AskToolExportFile(QWidget& window, TPassFile& database, bool& exported);

} // namespace sv
