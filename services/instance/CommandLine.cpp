/*
 * Turns command-line arguments into the four start-up globals, and into the text or command number
 * that a second start passes on. HandOverText and ReadHandOverText are counterparts: one joins the
 * arguments into lines, the other splits them and runs the same ParseCommandLine as a first start.
 * The globals are shared state that the next parse overwrites.
 */
#include "services/instance/CommandLine.h"

#include "core/common/Text.h"
#include "services/folders/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sv {

QString StartFileName;
QString StartInnerPath;
QString StartEntryId;
QString StartStorageUuid;

namespace {

const QString kContainerMark = QStringLiteral(".vlte/");
const QString kEntryPrefix = QStringLiteral("-entry:");
const QString kStoragePrefix = QStringLiteral("-fsuuid:");

TContainerPath SplitAt(const QString& fileName, qsizetype mark)
{
    // The slash is the mark's last character. For "a.vlte/b/c.txt" the mark is at 1 and the slash
    // at 1 + 6 - 1 = 6, giving "a.vlte" and "b/c.txt".
    const qsizetype slash = mark + kContainerMark.size() - 1;
    return {fileName.left(slash), fileName.mid(slash + 1)};
}

bool NamesExistingFile(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

} // namespace

std::optional<TContainerPath> SplitContainerPath(const QString& fileName)
{
    qsizetype mark = fileName.indexOf(kContainerMark, 0, Qt::CaseInsensitive);
    if (IsURL(fileName))
        return mark < 0 ? std::nullopt : std::optional(SplitAt(fileName, mark));
    // If "x.vlte" is a folder in "x.vlte/y.vlte/z.txt", the first mark fails the file test and the
    // second yields the container "x.vlte/y.vlte".
    for (; mark >= 0; mark = fileName.indexOf(kContainerMark, mark + 1, Qt::CaseInsensitive)) {
        const TContainerPath split = SplitAt(fileName, mark);
        if (NamesExistingFile(split.ContainerFile))
            return split;
    }
    return std::nullopt;
}

void ParseCommandLine(const QStringList& arguments)
{
    // Without arguments value(0) gives an empty string, so an empty list needs no case of its own.
    StartFileName = arguments.value(0);
    // The bus's activation starts the program for no database.
    if (StartFileName.compare(QStringLiteral("-comserver"), Qt::CaseInsensitive) == 0)
        StartFileName.clear();
    if (const auto split = SplitContainerPath(StartFileName)) {
        StartFileName = split->ContainerFile;
        StartInnerPath = split->InnerPath;
    }
    StartEntryId.clear();
    StartStorageUuid.clear();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString argument = Trim(arguments[i]);
        if (argument.startsWith(kEntryPrefix))
            StartEntryId = argument.mid(kEntryPrefix.size());
        else if (argument.startsWith(kStoragePrefix))
            StartStorageUuid = argument.mid(kStoragePrefix.size());
    }
}

void ParseCommandLine()
{
    ParseCommandLine(QCoreApplication::arguments().mid(1));
}

void ReadHandOverText(const QString& text)
{
    ParseCommandLine(SplitLines(Trim(text)));
}

bool ShouldHandOverCommandLine(const QStringList& arguments)
{
    const QString first = arguments.value(0);
    return IsURL(first) || NamesExistingFile(first) || SplitContainerPath(first).has_value();
}

int InstanceCommandOf(const QStringList& arguments)
{
    const QString first = arguments.value(0);
    // The comparison is exact: "-LOCK" gives 0.
    if (first == QStringLiteral("-lock"))
        return 1;
    if (first == QStringLiteral("-unlock"))
        return 2;
    return 0;
}

QString HandOverText(const QStringList& arguments)
{
    QStringList handed = arguments;
    // An address must stay untouched, since absoluteFilePath would take it for a relative path and
    // put the current folder in front.
    if (!handed.isEmpty() && !IsURL(handed[0]))
        handed[0] = QFileInfo(handed[0]).absoluteFilePath();
    return JoinLines(handed);
}

} // namespace sv
