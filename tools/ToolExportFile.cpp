/*
 * Puts the permission checks and the save dialog in front of a tool's CSV export and returns just
 * the chosen path, writing nothing itself.
 */
#include "tools/ToolExportFile.h"

#include "services/datamodule/DmStorage.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"

#include <QFileDialog>

namespace sv {
namespace {

constexpr std::uint32_t kToolExportRight = 0x200;

} // namespace

QString AskToolExportFile(QWidget& window, TPassFile& database, bool& exported)
{
    dmStorage().CheckPolicy(&database, kToolExportRight, false);
    ProgramPolicy().CheckFeature(kFeatureExport);
    const QString proposed = exported ? QString() : window.windowTitle() + QStringLiteral(".csv");
    QFileDialog dialog(&window, QString(), QString(), QStringLiteral("CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Set only once a file is chosen, so after a cancelled first export the caption is proposed
    // again, and after an accepted one no name is.
    exported = true;
    return dialog.selectedFiles().constFirst();
}

} // namespace sv
