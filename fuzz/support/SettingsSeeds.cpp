/*
 * Makes the seeds of the settings, config and keyfile targets, and holds the helpers that the
 * other seed writers share. Each seed is built in memory or saved to a scratch file by the
 * program's own writer, read back as bytes, and passed to Write, which stores it under the corpus
 * folder of its target. Some targets expect a leading selector byte, which is put in front here.
 * Corpus must be set before the first Write.
 */
#include "core/model/Info2Items.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SeedFiles.h"
#include "services/globals/XmlCfgFile.h"
#include "services/keyfiles/KeyFile.h"
#include "services/options/IniFile.h"
#include "services/policy/PolicyContainer.h"
#include "services/settings/PublishedXml.h"
#include "services/settings/SettingsContainer.h"

#include <QFile>

#include <array>
#include <stdexcept>

namespace sv::seeds {
namespace {

// Writes two seeds of one container, the bare XML and the whole enciphered file. Bit 0 of the
// first byte marks the plain form and bit 1 the policy, as SettingsFuzzer reads them: settings
// give 1 and 0, the policy 3 and 2.
template <class TContainer>
void WriteContainerSeeds(TContainer& container, char selector, const QString& name)
{
    sv::TMemoryStream plain;
    sv::WriteXmlText(plain, sv::kXmlDeclaration);
    // The root element has to be put around the properties by hand, as the fuzzer enciphers these
    // bytes just as they are.
    sv::WriteXmlText(plain, QStringLiteral("<%1>").arg(container.ClassName()));
    sv::WritePublishedXml(plain, container.PublishedRef());
    sv::WriteXmlText(plain, QStringLiteral("</%1>").arg(container.ClassName()));
    Write(QStringLiteral("settings"), name + QStringLiteral("-plain.xml"), char(selector | 1) + Bytes(plain));
    sv::TMemoryStream file;
    container.SaveToStream(file);
    Write(QStringLiteral("settings"), name + QStringLiteral(".bin"), selector + Bytes(file));
}

} // namespace

QDir& Corpus()
{
    // Starts as the current directory; main assigns the real corpus folder through the returned
    // reference.
    static QDir corpus;
    return corpus;
}

void Write(const QString& target, const QString& name, const QByteArray& bytes)
{
    // QFile creates no folders, so the target's own must exist before the open.
    Corpus().mkpath(target);
    QFile file(Corpus().filePath(target + u'/' + name));
    // Truncating lets a second run replace its seeds. Nothing in main catches the error, so a
    // failed write ends the run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a seed");
}

QByteArray Bytes(const sv::TMemoryStream& stream)
{
    return sv::fuzz::ToByteArray(stream.Bytes());
}

QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read a file");
    return file.readAll();
}

QByteArray ItemsXml(const TInfo2Items& items)
{
    TMemoryStream xml;
    SaveItemsToXmlStream(xml, items);
    return Bytes(xml);
}

void WriteSettingsSeeds(const QTemporaryDir& scratch)
{
    sv::TSettingsContainer settings;
    settings.SitesToIgnoreStatic = {QStringLiteral("https://example.org/login")};
    settings.CustomBrowsers = {QStringLiteral("/usr/bin/browser")};
    settings.TrustedURIs = {QStringLiteral("https://vault.example.org")};
    WriteContainerSeeds(settings, '\0', QStringLiteral("settings"));
    sv::TPolicyContainer policy;
    WriteContainerSeeds(policy, '\2', QStringLiteral("policy"));

    {
        // The inner scope destroys cfg before the file is read back. There is no explicit flush,
        // unlike the UpdateFile call for the ini below, so the read must stay outside that scope.
        const QString name = scratch.filePath(QStringLiteral("program.cfg"));
        {
            sv::TXMLCfgFile cfg(name);
            cfg.WriteString(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("de"));
            cfg.WriteInteger(QStringLiteral("Window"), QStringLiteral("Width"), 800);
            cfg.WriteFloat(QStringLiteral("General"), QStringLiteral("LastCheck"), 46000.5);
        }
        // The config seeds differ in their first byte: 0 for items.xml, written by
        // WriteDatabaseSeeds, 1 here and 2 for the ini.
        Write(QStringLiteral("config"), QStringLiteral("program.cfg"), '\1' + ReadFile(name));
    }
    {
        const QString name = scratch.filePath(QStringLiteral("program.ini"));
        sv::TSVIniFile ini(name);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("Deutsch"));
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("Mask"), 0x1F);
        ini.WriteBool(QStringLiteral("Sync"), QStringLiteral("Enabled"), true);
        ini.UpdateFile();
        Write(QStringLiteral("config"), QStringLiteral("program.ini"), '\2' + ReadFile(name));
    }
    {
        std::array<std::uint8_t, 32> bytes{};
        // A fixed pattern keeps the key file the same on each run. The sum wraps at 256: i = 6
        // gives 233, i = 7 gives 270, stored as 14. As 37 is odd, the 32 bytes all differ.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 37 + 11);
        const QString name = scratch.filePath(QStringLiteral("key.txt"));
        sv::SaveKeyFile(sv::TKey256(bytes), name);
        Write(QStringLiteral("keyfile"), QStringLiteral("key.txt"), ReadFile(name));
    }
}

} // namespace sv::seeds
