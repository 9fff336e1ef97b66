// Writes the seeds made from the fixture databases: write_fuzz_seeds <tests/data> <fuzz/corpus>.
// Run from a fuzz build; the seeds of targets that derive keys under capped cost are written with
// keys derived the same way, so that they decipher there.
#include "core/common/MemoryStream.h"
#include "core/common/Utf8Builder.h"
#include "core/container/Container.h"
#include "core/crypto/DerivationCost.h"
#include "core/document/InnerDocument.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SeedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace sv::seeds;

namespace {

// Opens one fixture with the key its own header asks for and writes it out as an inner document
// and as a container. The loaded database is returned because main saves it once more under a
// capped key. Must run before LimitDerivationCost, or the derived key might not open the fixture.
std::unique_ptr<sv::TPassFile> WriteDatabaseSeeds(const QString& fixture, const QTemporaryDir& scratch)
{
    const QString name = QFileInfo(fixture).completeBaseName();
    sv::TCurFile file;
    file.FileType = sv::ftVLTD;
    file.GetInfoFromFile(fixture);
    auto database = sv::LoadPassFileFromFile(fixture, file.KeyFromPassword(sv::fuzz::kFixturePassword, {}));

    sv::TUtf8Builder inner;
    inner << "<encrypted>";
    sv::WriteInnerDocument(*database, inner);
    inner << "</encrypted>";
    // The first byte holds the cipher's number with 4 added for compression, so that number must
    // stay below 4. The bomb seeds also set 8 for their ready-made data blocks; it stays clear
    // here, where plain XML follows.
    const char options = char(database->EncType | (database->Compressed ? 4 : 0));
    Write(QStringLiteral("document"), name + QStringLiteral(".xml"), options + sv::fuzz::ToByteArray(inner.Bytes()));

    const QString container = scratch.filePath(name + QStringLiteral(".vlte"));
    // Sealed with the fixture key, not the fixture's own, so the container opens without a
    // derivation from its header.
    sv::SavePassFileToContainer(container, sv::fuzz::FixtureKey(), *database);
    // One container also gets a journal; it is added to the saved file, so it comes after the save
    // and before the read.
    if (name == u"gcm-legacy")
        sv::SaveOfflineJournalToContainer(container, QByteArrayLiteral("<journal><change id=\"1\"/></journal>"));
    Write(QStringLiteral("container"), name + QStringLiteral(".vlte"), ReadFile(container));

    if (name == u"gcm-pbkdf2")
        Write(QStringLiteral("config"), QStringLiteral("items.xml"), '\0' + ItemsXml(database->Passwords()));
    return database;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_fuzz_seeds <tests/data> <fuzz/corpus>\n", stderr);
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    // Set before any seed is written, since Write resolves its paths against it.
    Corpus() = QDir(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir scratch;
    const QStringList fixtures =
        QDir(data.filePath(QStringLiteral("databases"))).entryList({QStringLiteral("*.vltd")}, QDir::Files, QDir::Name);

    // The real keys first: the header seeds below need the capped derivation, which stays on.
    std::vector<std::pair<QString, std::unique_ptr<sv::TPassFile>>> databases;
    for (const QString& fixture : fixtures) {
        // entryList gives bare file names, so the folder is put back in front.
        const QString path = data.filePath(QStringLiteral("databases/") + fixture);
        databases.emplace_back(path, WriteDatabaseSeeds(path, scratch));
    }

    // These two also run before the cap, so FixtureKey is derived uncapped here, as in
    // PrepareProcess, and the seeds match the targets' key.
    WriteSettingsSeeds(scratch);
    WriteBombSeeds(scratch);

    sv::LimitDerivationCost();
    // The header is read again for its derivation parameters, but KeyFromPassword now works under
    // the cap. Saving with that key gives a file that a target under the same cap can decipher,
    // which the original fixture need not be.
    for (const auto& [path, database] : databases) {
        sv::TCurFile file;
        file.FileType = sv::ftVLTD;
        file.GetInfoFromFile(path);
        sv::TMemoryStream saved;
        sv::SavePassFileToStream(saved, *database, file.KeyFromPassword(sv::fuzz::kFixturePassword, {}));
        Write(QStringLiteral("header"), QFileInfo(path).fileName(), Bytes(saved));
    }
    return 0;
}
