/*
 * Checks how a string list is written to an enciphered file and read back. Some files come from
 * SaveStringsEncrypted, others are built byte by byte with Encipher or as raw bytes, so the loader
 * also meets content in other encodings and content it must refuse. Most tests fill the target
 * list beforehand, to show that loading replaces it.
 */
#include "core/crypto/EncryptedStrings.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/StringCipher.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

QByteArray Encipher(const QByteArray& plain)
{
    TMemoryStream source(test::Span(plain));
    TMemoryStream target;
    StringCipherStream(source, target, true);
    return test::StreamByteArray(target);
}

TEST(EncryptedStrings, RoundTripKeepsEveryLineAndScript)
{
    test::TempDir dir;
    const QString file = dir.File("favorites.dat");
    const QStringList lines{"3F2504E0-4F89-11D3-9A0C-0305E82C3301", "", QString::fromUtf8("пароль 密码 é"), "last"};
    SaveStringsEncrypted(lines, file);
    QStringList read{"stale"};
    LoadStringsEncrypted(read, file);
    EXPECT_EQ(read, lines);
}

TEST(EncryptedStrings, AnEmptyListIsOneBlockAndAMissingFileAnEmptyList)
{
    test::TempDir dir;
    const QString file = dir.File("empty.dat");
    SaveStringsEncrypted({}, file);
    // The cipher always adds a final block, so 16 bytes means the plain content was shorter than
    // one block.
    EXPECT_EQ(QFileInfo(file).size(), 16);
    QStringList read{"stale"};
    LoadStringsEncrypted(read, file);
    EXPECT_TRUE(read.isEmpty());
    read = {"stale"};
    LoadStringsEncrypted(read, dir.File("missing.dat"));
    EXPECT_TRUE(read.isEmpty());
}

TEST(EncryptedStrings, ReadsOlderFilesInTheAnsiCodePage)
{
    test::TempDir dir;
    // The content has no UTF-8 byte-order mark, so it is read in the ANSI code page, where E9 is é
    // and 80 is €.
    const QString file = dir.Write("old.dat", Encipher("caf\xE9\r\n\x80uro\r\n"));
    QStringList read;
    LoadStringsEncrypted(read, file);
    EXPECT_EQ(read, QStringList({QString::fromUtf8("café"), QString::fromUtf8("€uro")}));
}

TEST(EncryptedStrings, ADamagedFileRaisesAndLeavesTheListEmpty)
{
    test::TempDir dir;
    // 15 bytes are no whole number of 16-byte blocks, an empty file lacks even the final block,
    // and the third deciphers well but holds FF FE, never valid in UTF-8, after a UTF-8 mark.
    for (const QByteArray& damaged : {QByteArray(15, 'x'), QByteArray(), Encipher("\xEF\xBB\xBF\xFF\xFE")}) {
        const QString file = dir.Write("bad.dat", damaged);
        QStringList read{"stale"};
        try {
            LoadStringsEncrypted(read, file);
            ADD_FAILURE() << "no error for " << damaged.size() << " bytes";
        } catch (const ECipherException& error) {
            EXPECT_EQ(error.Message(), kInvalidFileFormat);
        }
        // The stale entry must be gone even though the load ended in an exception.
        EXPECT_TRUE(read.isEmpty());
    }
}

} // namespace
} // namespace sv
