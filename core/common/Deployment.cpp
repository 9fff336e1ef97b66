/*
 * Loads the two file format keys from an INI file beside the program and keeps them for later
 * callers. Deployment is the usual entry: its first call finds the path, checks the file and
 * parses both keys. A problem found on the way raises ESVException with the file's name, so no
 * partly filled settings are returned.
 */
#include "core/common/Deployment.h"

#include "core/common/Exceptions.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace sv {
namespace {

template <typename Key>
Key ReadHexKey(const QSettings& settings, const QString& name, const QString& fileName)
{
    const QByteArray hex = settings.value(QStringLiteral("FileFormat/") + name).toString().toLatin1();
    // The check must come before fromHex, which skips characters that are not hexadecimal. The
    // result could then be shorter than the Key::Size bytes that the span below covers. A missing
    // entry reads as empty text and fails here too.
    const bool wellFormed = hex.size() == qsizetype(2 * Key::Size) &&
                            std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uchar(c)); });
    if (!wellFormed)
        throw ESVException(QStringLiteral("The deployment settings file \"%1\" is malformed: \"%2\" must be %3 "
                                          "hexadecimal digits.")
                               .arg(fileName, name)
                               .arg(2 * Key::Size));
    const QByteArray bytes = QByteArray::fromHex(hex);
    return Key(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), Key::Size));
}

} // namespace

TDeploymentSettings LoadDeploymentSettings(const QString& fileName)
{
    const QFileInfo info(fileName);
    // QSettings treats a missing file as an empty one without an error, so this has to be tested
    // separately.
    if (!info.isFile() || !info.isReadable())
        throw ESVException(
            QStringLiteral("The deployment settings file \"%1\" is missing or cannot be read.").arg(fileName));
    const QSettings settings(fileName, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw ESVException(QStringLiteral("The deployment settings file \"%1\" is malformed.").arg(fileName));
    return {ReadHexKey<TKey256>(settings, QStringLiteral("BuiltInKey"), fileName),
            ReadHexKey<TKey128>(settings, QStringLiteral("StringCipherKey"), fileName)};
}

QString DeploymentFileName()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return QString::fromStdString((program.parent_path() / "deployment.ini").string());
}

// Concurrent first calls wait for a single load, and a file changed afterwards has no effect until
// the program restarts.
const TDeploymentSettings& Deployment()
{
    // A load that raises is tried again on the next call.
    static const TDeploymentSettings settings = LoadDeploymentSettings(DeploymentFileName());
    return settings;
}

} // namespace sv
