/*
 * The focused entry is turned into a desktop entry file that starts this program with the database
 * and the entry as arguments. The command checks the entry, asks for a file name and shows a
 * failure as a warning; WriteEntryShortcut builds and writes the text without asking anything, and
 * leaves its exceptions to the caller.
 */
#include "view/commands/ShortcutCommand.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"

#include "view/commands/CommandTexts.h"
#include "view/commands/DesktopEntry.h"

#include "core/common/SafeFile.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/texts/FormatText.h"
#include "services/texts/TextRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QWidget>

namespace sv {

TShortcutCommand::TShortcutCommand(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TShortcutCommand::BindCommands()
{
    Bind("acCreateShellLink", [this] { acCreateShellLinkExecute(); });
}

void TShortcutCommand::WriteEntryShortcut(const TInfo2Item& item, const QString& fileName) const
{
    const QString program = QCoreApplication::applicationFilePath();
    const TCurFile& FCurFile = m_database.CurFile();
    // The program comes first, then the database's file name, then the entry's fingerprint and the
    // storage id, each joined to its prefix as a single argument.
    const QStringList arguments{program, FCurFile.DisplayFileName, QStringLiteral("-entry:") + item.FingerPrint,
                                QStringLiteral("-fsuuid:") + FCurFile.FileStorageUUID};
    const QString comment = FormatText(QString::fromUtf8(commandtexts::IDS_751), {item.GetURL(), kProgramTitle});
    // The values go into one arg call, which fills all places in a single pass. With chained
    // calls, a "%3" inside an address would be taken for a place and replaced.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nComment=%2\n"
                                        "Exec=%3\nPath=%4\nTerminal=false\n")
                             .arg(DesktopStringValue(comment), DesktopStringValue(comment), DesktopExecValue(arguments),
                                  DesktopStringValue(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
    // The text is encoded as UTF-8, so titles and paths in other scripts survive.
    WriteFileAtomically(
        fileName, [&text](QIODevice& file) { file.write(text.toUtf8()); }, TFileAccess::Private);
    // Desktops start only entries that are executable.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TShortcutCommand::acCreateShellLinkExecute()
{
    if (!m_database.WorkingFile())
        return;
    const TInfo2Item* item = m_selection.ActiveInfoItem();
    // An entry without an address gets no shortcut, and no dialog appears.
    if (item == nullptr || item->URL.isEmpty())
        return;
    // The modal state covers the file dialog and also the warning after a failed write.
    TModalStateGuard modal;
    // The entry's title becomes part of a file name, so it is sanitised first.
    const QString suggested =
        FormatText(QString::fromUtf8(commandtexts::IDS_749), {SanitizeFileName(item->ID)}) + QStringLiteral(".desktop");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString fileName = QFileDialog::getSaveFileName(&m_owner, QString(), QDir(folder).filePath(suggested),
                                                          QString::fromUtf8(commandtexts::kShortcutFilter));
    // An empty name means that the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    try {
        WriteEntryShortcut(*item, fileName);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), QString::fromUtf8(error.what()));
    }
}

} // namespace sv
