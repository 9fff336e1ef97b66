/*
 * Tests the key file generator both on a form driven directly and through
 * ExecuteKeyFileGeneratorWith, which runs it as a modal dialog. MakeKey feeds the movements that
 * produce a key, and Run adds a callback that presses Save or Cancel while the dialog is open. The
 * text shown in the dialog is noted on the way, so that the written file can be compared with it
 * afterwards. The last test needs no window and checks how KeyFileTarget resolves a name against
 * DataFolder.
 */
#include "tools/ExtKeyGenerator.h"

#include "ui_ExtKeyGenerator.h"

#include "tests/support/FileModes.h"
#include "tests/tools/GeneratorFixture.h"

#include <QFile>
#include <QRegularExpression>

namespace sv {
namespace {

class KeyFileGeneratorTest : public test::GeneratorTest
{
protected:
    // Collects the hundred characters and makes the key with one more movement.
    void MakeKey(TfrmExtKeyGenerator& form, int movements = 101)
    {
        form.MovementDelay = [] { return 0; };
        MoveOver(
            form.MatrixGenerator(), [&form] { return form.Moving() && form.Form().Password->text().isEmpty(); },
            movements);
    }

    // Runs the generator through its routine; act gets the open dialog.
    bool Run(QString& fileName, const std::function<void(TfrmExtKeyGenerator&)>& act)
    {
        // Registered before the routine starts, because the modal dialog blocks the call below
        // until it is closed.
        test::WhenModalOpens<TfrmExtKeyGenerator>([&](TfrmExtKeyGenerator& form) {
            MakeKey(form);
            // Noted while the dialog is open: m_key is zero again once the routine returns, so
            // this text is what the file can be checked against.
            m_shownKey = form.Form().Password->text();
            act(form);
        });
        return ExecuteKeyFileGeneratorWith(nullptr, fileName, m_key, m_random);
    }

    static QByteArray Content(const QString& fileName)
    {
        QFile file(fileName);
        // A file that cannot be opened gives an empty array, so a comparison with a 64-digit key
        // fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The form fills this object itself, so a test sees the key here while the dialog is open and
    // can check that it is zero afterwards.
    TKey256 m_key;
    QString m_shownKey;
};

TEST_F(KeyFileGeneratorTest, SaveWaitsForTheKeyAndLaterMovementsChangeNothing)
{
    TfrmExtKeyGenerator form(nullptr, m_key, m_random);
    Ui::TfrmExtKeyGenerator& ui = form.Form();
    ui.edtSaveFile->setText(QStringLiteral("mykey"));
    // The hundredth movement fills the progress bar but makes no key; that takes one more, 100 + 1
    // = 101.
    MakeKey(form, 100);
    EXPECT_EQ(ui.ProgressBar1->value(), 100);
    EXPECT_TRUE(ui.Password->text().isEmpty());
    EXPECT_FALSE(ui.btnSave->isEnabled());

    MakeKey(form, 1);
    const QString shown = ui.Password->text();
    // 64 hexadecimal digits of 4 bits each make the 256 bits of the key.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(shown).hasMatch()) << shown.toStdString();
    EXPECT_TRUE(ui.btnSave->isEnabled());
    EXPECT_FALSE(m_key.IsZero());
    const TKey256 made = m_key;

    MakeKey(form, 5);
    EXPECT_EQ(ui.Password->text(), shown);
    EXPECT_EQ(ui.ProgressBar1->value(), 100);
    EXPECT_TRUE(m_key == made);
    // Saving needs a file name as well as a key, so clearing the name disables the button although
    // the key is still there.
    ui.edtSaveFile->clear();
    EXPECT_FALSE(ui.btnSave->isEnabled());
}

TEST_F(KeyFileGeneratorTest, CollectsFromTheEightyFourCharacters)
{
    TfrmExtKeyGenerator form(nullptr, m_key, m_random);
    const QByteArray alphabet = form.MatrixGenerator().Matrix().Alphabet();
    EXPECT_EQ(alphabet.size(), 84);
    // The 94 printable ASCII characters other than the space, less these ten, make the 84 expected
    // above.
    for (const char c : QByteArrayLiteral("\"',01IO`l|"))
        EXPECT_FALSE(alphabet.contains(c)) << c;
}

TEST_F(KeyFileGeneratorTest, BareNameGoesIntoDataFolderAsKeyFile)
{
    const QString folderBefore = QDir::currentPath();
    QString name = QStringLiteral("mykey.txt");
    ASSERT_TRUE(Run(name, [](TfrmExtKeyGenerator& form) { form.Form().btnSave->click(); }));
    // The name comes back through the reference as the full path, with .txt replaced by .svk.
    EXPECT_EQ(name, DataFolder + QStringLiteral("/mykey.svk"));
    EXPECT_TRUE(QDir::isAbsolutePath(name));
    EXPECT_EQ(Content(name), m_shownKey.toLatin1());
    // Mode 0600 lets the owner read and write the file and gives the group and others no access.
    EXPECT_EQ(test::ModeOf(name), 0600u);
    EXPECT_EQ(QDir::currentPath(), folderBefore);
    EXPECT_TRUE(m_key.IsZero());
}

TEST_F(KeyFileGeneratorTest, AbsoluteNameIsWrittenWhereItSays)
{
    QDir().mkpath(m_sandbox.Path(QStringLiteral("keys")));
    const QString target = m_sandbox.Path(QStringLiteral("keys/office.key"));
    QString name = target;
    ASSERT_TRUE(Run(name, [](TfrmExtKeyGenerator& form) { form.Form().btnSave->click(); }));
    EXPECT_EQ(name, target);
    EXPECT_EQ(Content(target), m_shownKey.toLatin1());
}

TEST_F(KeyFileGeneratorTest, NoOnOverwriteKeepsDialogAndKey)
{
    const QString existing = m_sandbox.Write(QStringLiteral("keys/old.key"), "old");
    const QString other = m_sandbox.Path(QStringLiteral("keys/new.key"));
    QString name = existing;
    ASSERT_TRUE(Run(name, [&](TfrmExtKeyGenerator& form) {
        // The No must leave the dialog open with its key, so that a second name can be saved
        // without collecting characters again.
        m_boxes.Answer(false);
        form.Form().btnSave->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Form().Password->text(), m_shownKey);
        EXPECT_EQ(Content(existing), QByteArray("old"));
        form.Form().edtSaveFile->setText(other);
        form.Form().btnSave->click();
    }));
    // Only the first save asks, since new.key does not exist yet.
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(name, other);
    EXPECT_EQ(Content(other), m_shownKey.toLatin1());
}

TEST_F(KeyFileGeneratorTest, UnwritableFolderShowsErrorAndStaysOpen)
{
    // A regular file in the place of a folder makes the save fail whatever rights the user running
    // the test has.
    const QString blocker = m_sandbox.Write(QStringLiteral("blocker"), "a file, not a folder");
    QString name = blocker + QStringLiteral("/key.svk");
    ASSERT_FALSE(Run(name, [&](TfrmExtKeyGenerator& form) {
        form.Form().btnSave->click();
        EXPECT_TRUE(form.isVisible());
        // Nothing was saved, so the dialog is still open and has to be closed here for Run to
        // return.
        form.reject();
    }));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Cannot save the key file")))
        << m_boxes.Shown()[0].Text.toStdString();
    EXPECT_TRUE(m_key.IsZero());
}

TEST_F(KeyFileGeneratorTest, CancelWritesNothingAndWipesKey)
{
    QString name = QStringLiteral("cancelled");
    EXPECT_FALSE(Run(name, [&](TfrmExtKeyGenerator& form) {
        EXPECT_FALSE(m_key.IsZero());
        form.Form().btnCancel->click();
    }));
    EXPECT_EQ(name, QStringLiteral("cancelled"));
    EXPECT_FALSE(QFile::exists(DataFolder + QStringLiteral("/cancelled.svk")));
    EXPECT_TRUE(m_key.IsZero());
}

TEST(KeyFileTarget, ResolvesAgainstDataFolder)
{
    // This test has no fixture, so it puts the global folder back itself.
    const QString saved = DataFolder;
    DataFolder = QStringLiteral("/data/sv");
    // Directly in the data folder the extension becomes .svk, and the folder is matched without
    // regard to case, as /DATA/SV/k.bin shows. In a subfolder or elsewhere k.bin keeps its
    // extension.
    EXPECT_EQ(KeyFileTarget(QStringLiteral("k")), QStringLiteral("/data/sv/k.svk"));
    EXPECT_EQ(KeyFileTarget(QStringLiteral("sub/k.bin")), QStringLiteral("/data/sv/sub/k.bin"));
    EXPECT_EQ(KeyFileTarget(QStringLiteral("/DATA/SV/k.bin")), QStringLiteral("/DATA/SV/k.svk"));
    EXPECT_EQ(KeyFileTarget(QStringLiteral("/elsewhere/k.bin")), QStringLiteral("/elsewhere/k.bin"));
    DataFolder = saved;
}

} // namespace
} // namespace sv
