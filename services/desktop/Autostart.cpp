/*
 * Reads and writes the desktop entry that starts the program at login. The start delay lives in
 * the Exec command itself: writing quotes the program path, adds the delay and then escapes the
 * whole value for the file, while reading undoes only the file's escapes and searches the command
 * for the delay. The two layers must stay in that order. An entry with Present false stands for no
 * file, so writing it deletes the file.
 */
#include "services/desktop/Autostart.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sv {
namespace {

constexpr QLatin1StringView kExecKey("Exec=");

// The value of a desktop-entry string: backslash escapes undone.
QString UnescapeValue(QStringView value)
{
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept as it is; an unknown
        // escape loses its backslash and keeps the character.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == QLatin1Char('n'))
                result += QLatin1Char('\n');
            else if (next == QLatin1Char('r'))
                result += QLatin1Char('\r');
            else if (next == QLatin1Char('t'))
                result += QLatin1Char('\t');
            else if (next == QLatin1Char('s'))
                result += QLatin1Char(' ');
            else
                result += next;
        } else {
            result += value[i];
        }
    }
    return result;
}

// An argument in double quotes, where '"', '`', '$' and '\' take a backslash; '%' is doubled for the
// field codes.
QString QuoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A path with "50%" is written as "50%%", which the desktop reads as one plain percent
        // sign.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The string rules of the file itself on top of the command's quoting.
QString EscapeValue(const QString& value)
{
    // Backslashes from QuoteArgument are doubled here: a "$" that became "\$" ends up as "\\$" in
    // the file.
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

QString AutostartFilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path would depend on the working directory, so it is treated like an unset
    // variable.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/autostart/sentrova-vault.desktop");
}

bool ParseStartDelay(const QString& command, int& seconds)
{
    const qsizetype start = command.indexOf(QStringLiteral("-delay"));
    if (start < 0)
        return false;
    // Six characters of "-delay" and one separator: in "vault -delay 45" the option starts at 6
    // and the number at 13.
    const qsizetype from = start + 7;
    qsizetype to = from;
    while (to < command.size() && command[to] != QLatin1Char(' '))
        ++to;
    bool ok = false;
    const int value = from < command.size() ? command.mid(from, to - from).trimmed().toInt(&ok) : 0;
    // A missing or unreadable number means 30 seconds; without the option, seconds is left
    // untouched.
    seconds = ok ? value : 30;
    return true;
}

TAutostartEntry ReadAutostartEntry()
{
    TAutostartEntry entry;
    QFile file(AutostartFilePath());
    // A file that cannot be opened reads as no autostart entry.
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    entry.Present = true;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(kExecKey)) {
            entry.Delayed = ParseStartDelay(UnescapeValue(QStringView(line).mid(kExecKey.size())),
                                            entry.DelaySeconds);
            // The first Exec line decides; later ones are not looked at.
            break;
        }
    }
    return entry;
}

QString AutostartCommand(const QString& program, const TAutostartEntry& entry)
{
    QString command = QuoteArgument(program);
    // arg() is applied to the suffix alone, so a "%1" within the program path is left as it is.
    if (entry.Delayed)
        command += QStringLiteral(" -delay %1").arg(entry.DelaySeconds);
    return command;
}

void WriteAutostartEntry(const QString& program, const TAutostartEntry& entry)
{
    const QString fileName = AutostartFilePath();
    if (!entry.Present) {
        // Removing an entry that does not exist counts as done; only a failed removal throws.
        if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
            throw ESVException(QStringLiteral("Cannot delete file \"%1\".").arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    // mkpath also succeeds when the folder is already there, so only a real failure throws.
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        throw EFCreateError(fileName, QStringLiteral("The folder cannot be created."));
    const QByteArray text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Sentrova Vault\nExec=%1\n"
                                           "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                                .arg(EscapeValue(AutostartCommand(program, entry)))
                                .toUtf8();
    WriteFileAtomically(fileName, [&](QIODevice& device) { device.write(text); }, TFileAccess::Shared);
}

} // namespace sv
