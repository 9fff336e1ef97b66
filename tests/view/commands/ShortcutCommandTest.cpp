/*
 * Checks that the Exec line of a desktop shortcut carries its arguments intact. One half quotes
 * awkward arguments with DesktopExecValue and reads them back through the independent
 * SplitExecValue, expecting the same list. The other half writes a real shortcut for an entry in
 * an open view, reads the file's keys, feeds the recovered arguments to ParseCommandLine and
 * compares the start globals with the view's file and entry. An external validator then judges the
 * file as a whole.
 */
#include "tests/view/ViewChangesFixture.h"

#include "view/commands/DesktopEntry.h"

#include "services/instance/CommandLine.h"
#include "services/texts/FormatText.h"
#include "services/texts/TextRoutines.h"
#include "view/commands/ShortcutCommand.h"
#include "view/commands/ViewCommands.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace sv {
namespace {

using test::ViewChanges;

// The Exec value read back as a desktop does: the string value's escapes first, then the quoted
// arguments with their backslashes, then the doubled percent signs.
std::optional<QStringList> SplitExecValue(const QString& value)
{
    // Two passes are needed because the value is escaped twice. For "a\\$b" the first pass turns
    // the double backslash into one, giving "a\$b", and the second drops that one, giving a$b.
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            line += value[i];
            continue;
        }
        // A backslash that ends the value escapes nothing, so the value is rejected.
        if (++i >= value.size())
            return std::nullopt;
        const QChar next = value[i];
        line += next == u'n' ? QChar(u'\n') : next == u's' ? QChar(u' ') : next == u't' ? QChar(u'\t') : next;
    }
    QStringList arguments;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == u' ') {
            ++i;
            continue;
        }
        if (line[i] != u'"')
            return std::nullopt; // every argument of ours is quoted
        QString argument;
        for (++i;; ++i) {
            if (i >= line.size())
                return std::nullopt;
            const QChar c = line[i];
            if (c == u'"')
                break;
            if (c == u'\\') {
                // At the end of the line this is a null QChar, which matches none of the four
                // characters and so is rejected without reading past the end.
                const QChar escaped = i + 1 < line.size() ? line[i + 1] : QChar();
                if (escaped != u'"' && escaped != u'`' && escaped != u'$' && escaped != u'\\')
                    return std::nullopt;
                argument += escaped;
                ++i;
            } else if (c == u'%') {
                if (i + 1 >= line.size() || line[i + 1] != u'%')
                    return std::nullopt; // a field code
                argument += u'%';
                ++i;
            } else {
                argument += c;
            }
        }
        // Steps over the closing quote. The argument is added even when empty, so a bare pair of
        // quotes counts as an argument, which the Empty case relies on.
        ++i;
        arguments << argument;
    }
    return arguments;
}

// Returns what follows the first "key=" line. A missing key gives an empty string, which
// SplitExecValue turns into an empty list rather than nullopt, so the caller has to check the
// number of arguments as well.
QString ReadKey(const QString& text, const QString& key)
{
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return {};
}

// The name becomes part of the test's name, where GoogleTest accepts no blanks; the argument is
// UTF-8.
struct TExecCase
{
    const char* name;
    const char* argument;
};

class ExecQuoting : public ::testing::TestWithParam<TExecCase>
{};

TEST_P(ExecQuoting, EveryArgumentComesBackExactly)
{
    // The awkward argument stands between two plain ones, so a quote that ends too early or too
    // late also spoils a neighbour or the count.
    const QStringList arguments{QStringLiteral("/opt/sv/SentrovaVault"), QString::fromUtf8(GetParam().argument),
                                QStringLiteral("-entry:{A}")};
    EXPECT_EQ(SplitExecValue(DesktopExecValue(arguments)), arguments);
}

INSTANTIATE_TEST_SUITE_P(Characters, ExecQuoting,
                         ::testing::Values(TExecCase{"Blank", "/home/u/my db.vltd"}, TExecCase{"Quote", "/a\"b.vltd"},
                                           TExecCase{"Dollar", "/a$(rm -rf ~).vltd"},
                                           TExecCase{"Backtick", "/a`id`.vltd"}, TExecCase{"Percent", "/100%u%%.vltd"},
                                           TExecCase{"Backslash", "C:\\db\\x.vltd"},
                                           TExecCase{"LineBreak", "/a\nb.vltd"}, TExecCase{"Empty", ""},
                                           TExecCase{"Unicode", "/h\xC3\xA9llo/\xE2\x82\xAC.vltd"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewChanges, TheShortcutOpensTheDatabaseAtTheEntryWhateverThePathHolds)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank: main/old"));
    bank->SetURL(QStringLiteral("https://bank.example"));
    view.CurFile().DisplayFileName = m_sandbox.Path(QStringLiteral("my \"db\" $HOME `id` 100%.vltd"));
    view.CurFile().FileStorageUUID = QStringLiteral("{0C0A1B2C-1111-2222-3333-444455556666}");

    const QString name =
        FormatText(QStringLiteral("Shortcut to %s"), {SanitizeFileName(bank->ID)}) + QStringLiteral(".desktop");
    // The colon and the slash each become an underscore, while the blank between them stays.
    EXPECT_EQ(name, QStringLiteral("Shortcut to Bank_ main_old.desktop"));
    const QString fileName = m_sandbox.Path(name);
    view.Commands().Shortcut().WriteEntryShortcut(*bank, fileName);

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(file.permissions().testFlag(QFile::ExeOwner));
    EXPECT_EQ(ReadKey(text, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(ReadKey(text, QStringLiteral("Comment")),
              QStringLiteral("Open \"https://bank.example\" with Sentrova Vault 19."));
    const std::optional<QStringList> arguments = SplitExecValue(ReadKey(text, QStringLiteral("Exec")));
    ASSERT_TRUE(arguments.has_value());
    ASSERT_EQ(arguments->size(), 4);
    EXPECT_EQ((*arguments)[0], QCoreApplication::applicationFilePath());

    // The first argument is the program itself, so only the remaining three are parsed.
    ParseCommandLine(arguments->mid(1));
    EXPECT_EQ(StartFileName, view.CurFile().DisplayFileName);
    EXPECT_EQ(StartEntryId, bank->FingerPrint);
    EXPECT_EQ(StartStorageUuid, view.CurFile().FileStorageUUID);
    // These are globals; left set, they would reach later tests in the same process.
    StartFileName.clear();
    StartEntryId.clear();
    StartStorageUuid.clear();

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A machine without the validator fails here instead of passing unchecked.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-utils is installed by scripts/install-deps.sh";
    QProcess validate;
    validate.start(validator, {fileName});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
}

} // namespace
} // namespace sv
