/*
 * Builds small trees of items, runs them through the plain-text and the HTML writer and compares
 * the bytes or the decoded lines with text spelled out here. The text tests share the head from
 * ListingHead, the page tests the one from PageHead, so a change to either has to be matched in
 * the expected strings. HtmlLines cuts a page into lines, and the page tests address these by
 * index or by distance from the end. The last test hands a page to the xmllint program, which has
 * to be installed where the tests run.
 */
#include "exchange/core/writers/HtmlExport.h"
#include "exchange/core/writers/TextExport.h"

#include "services/texts/DateTexts.h"
#include "tests/exchange/core/ExportEntries.h"
#include "tests/support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

TTextExportHead ListingHead()
{
    TTextExportHead head;
    head.Title = u"My list"_s;
    head.DatabaseName = u"home.vltd"_s;
    head.DatabaseDescription = u"At home"_s;
    return head;
}

TEST(TextExportTest, WritesTheHeadAndTheLinesOfEachEntry)
{
    TInfo2Items root;
    TInfo2Item& entry = test::AddExportEntry(root, u"Bank"_s, u"secret"_s);
    entry.SetLogin(u"anna"_s);
    entry.SetURL(u"https://bank.example"_s);
    entry.SetComment(u"one\r\ntwo"_s);
    entry.Category = u"Finance"_s;
    entry.Importance = 0;
    // The expected text passes this same number through DateToStr, so the check holds whatever
    // form that function gives a date. The entry Post sets no expiry date and is expected with
    // "None".
    entry.EDate = 46000.0;
    // Post lies in a folder, yet the expected listing has no line for Web: entries of sub-folders
    // follow the others without a heading. Importance 5 gives no line, while the 0 of Bank gives
    // "Importance High".
    TInfo2Item& other = test::AddExportEntry(test::AddExportFolder(root, u"Web"_s), u"Post"_s, u"12345"_s);
    other.Importance = 5;
    // An entry with a null password has no block in the expected text, not even its title.
    test::AddExportEntry(root, u"Empty"_s, QString());

    // No test here sets a modification date, so the entries have to get 45000.5 from
    // AddExportEntry; a change there breaks this text and the HTML block.
    const QString modified = DateToStr(45000.5);
    // The two-argument arg replaces both %1 places and the %2 in one pass. The line break inside
    // the comment goes out as it is, so "two" starts without the five blanks that indent the
    // labelled lines, and an empty line closes each block.
    const QString expected =
        u"     My list\r\nDatabase name:\r\n     home.vltd\r\n\r\nDatabase description:\r\n"
        "     At home\r\n\r\n\r\n"
        "     Description: Bank\r\n     Importance High\r\n     Password: secret\r\n"
        "     Modified: %1\r\n     Expiry date %2\r\n     User name anna\r\n"
        "     URL https://bank.example\r\n     Comments one\r\ntwo\r\n     Category Finance\r\n\r\n"
        "     Description: Post\r\n     Password: 12345\r\n     Modified: %1\r\n"
        "     Expiry date None\r\n     User name \r\n     URL \r\n     Comments \r\n"
        "     Category \r\n\r\n"_s.arg(modified, DateToStr(46000.0));
    const QByteArray bytes = ExportToText(root, true, ListingHead(), {});
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF     My list\r\n"));
    // The three bytes of the byte order mark are cut off before decoding, because the expected
    // string starts with the indent of the title.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), expected);
}

TEST(TextExportTest, LeavesOutTheLinesWhoseOptionIsOff)
{
    TInfo2Items root;
    test::AddExportEntry(root, u"Bank"_s, u"secret"_s).SetLogin(u"anna"_s);
    TTextExportLines lines;
    // These seven switches account for each line of a full block except Description and User name,
    // whose switches keep their defaults. The Modified line goes as well, although no switch here
    // bears its name.
    lines.Password = false;
    lines.Importance = false;
    lines.CreationDate = false;
    lines.ExpiryDate = false;
    lines.URL = false;
    lines.Comment = false;
    lines.Category = false;
    const QByteArray bytes = ExportToText(root, true, ListingHead(), lines);
    EXPECT_FALSE(bytes.contains("secret"));
    // Matching the end of the output also shows that a line left out leaves no blank line in its
    // place, while the empty line that closes the block stays.
    EXPECT_TRUE(bytes.endsWith("     Description: Bank\r\n     User name anna\r\n\r\n")) << bytes.constData();
}

TEST(TextExportTest, KeepsEveryCharacterOfAPassword)
{
    TInfo2Items root;
    // Cyrillic, Chinese and a character beyond U+FFFF, which is two code units in a QString and
    // four bytes in UTF-8. A writer that used a narrower encoding or cut surrogate pairs would
    // lose part of it.
    const QString password = u"\u041f\u0430\u0440\u043e\u043b\u044c \u5BC6\u7801 \U0001F511"_s;
    test::AddExportEntry(root, u"\u0411\u0430\u043d\u043a"_s, password);
    const test::TempDir dir;
    const QString file = dir.Write(u"list.txt"_s, ExportToText(root, true, ListingHead(), {}));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(u"     Password: "_s + password + u"\r\n"_s));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(u"Description: \u0411\u0430\u043d\u043a"_s));
}

// The fields are filled by position: program name, database name, path. The "&" and the angle
// brackets are there to show escaping, so "home & work.vltd" has to appear as "home &amp;
// work.vltd".
THtmlExportHead PageHead()
{
    return {u"Sentrova Vault"_s, u"home & work.vltd"_s, u"/home/anna/<home>.vltd"_s};
}

QStringList HtmlLines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.remove(0, 1);
    QStringList lines = text.split(u"\r\n"_s);
    // The split leaves an empty piece after the final line end, which is dropped here. On a page
    // without that line end this would drop a real line, so the test of the head lines checks the
    // page's ending on the bytes.
    lines.removeLast();
    return lines;
}

TEST(HtmlExportTest, WritesTheHeadLinesWithBomAndCrLfAfterTheLast)
{
    TInfo2Items root;
    const QByteArray bytes = ExportToHtml(root, true, PageHead());
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                 "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n<html>\r\n"));
    ASSERT_TRUE(bytes.endsWith("</table>\r\n</body>\r\n</html>\r\n"));
    // A line feed directly before another CR LF pair means that a line of the page is empty.
    EXPECT_FALSE(bytes.contains("\n\r\n")) << "an empty line";
    const QStringList lines = HtmlLines(bytes);
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[3], u"<title>Sentrova Vault</title>"_s);
    EXPECT_EQ(lines[5], u"<meta name=\"generator\" content=\"Sentrova Vault\" />"_s);
    EXPECT_EQ(lines[12], u"td, th { vertical-align: top; text-align: left;\t}"_s);
    EXPECT_EQ(lines[20], u"<h1>home &amp; work.vltd</h1>"_s);
    EXPECT_EQ(lines[21], u"<p class=\"app\">Sentrova Vault</p>"_s);
    EXPECT_EQ(lines[22], u"<p class=\"path\">/home/anna/&lt;home&gt;.vltd</p>"_s);
    EXPECT_EQ(lines[23], u"<table>"_s);
    EXPECT_EQ(lines[24], u"</table>"_s);
}

TEST(HtmlExportTest, WritesTheEntryBlockWithValuesAsTheyAre)
{
    TInfo2Items root;
    TInfo2Item& entry = test::AddExportEntry(root, u"Bank"_s, u" pw "_s);
    entry.SetLogin(u"anna"_s);
    entry.SetComment(u"one\r\ntwo <b>"_s);
    entry.Tags = u"t"_s;
    entry.Secret = u"JBSW"_s;
    entry.Importance = 0;
    test::AddExportEntry(root, u"Empty"_s, QString());
    const QStringList lines = HtmlLines(ExportToHtml(root, true, PageHead()));
    const QString modified = DateToStr(45000.5);
    // Skips the 24 lines up to and including "<table>" and leaves off the last three, "</table>",
    // "</body>" and "</html>", so that just the rows remain.
    const QStringList block = lines.mid(24, lines.size() - 24 - 3);
    // The blanks around " pw " survive, the line break of the comment becomes "<br />" and its
    // "<b>" is escaped. An entry without an expiry date gets an empty cell here, where the text
    // writer puts "None".
    const QStringList expected{u"<tr>"_s,
                               u"<td colspan=\"2\"><h1>My Passwords</h1><h3>Folder: My Passwords</h3></td>"_s,
                               u"</tr>"_s,
                               u"<tr></tr><tr></tr>"_s,
                               u"<tr></tr><tr></tr>"_s,
                               u"<tr>"_s,
                               u"<td colspan=\"2\"><h2>Bank</h2></td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Type:</td><td class=\"mono\">Password</td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Password:</td><td class=\"mono\"> pw </td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>User name:</td><td class=\"mono\">anna</td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>URL:</td><td class=\"mono\"></td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Last&nbsp;modified:</td><td class=\"mono\">"_s + modified + u"</td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Expiry&nbsp;date:</td><td class=\"mono\"></td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Importance:</td><td class=\"mono\">High</td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Comments:</td><td class=\"mono\">one<br />two &lt;b&gt;</td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Category:</td><td class=\"mono\"></td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>Tags:</td><td class=\"mono\">t</td>"_s,
                               u"</tr>"_s,
                               u"<tr>"_s,
                               u"<td>2FA&nbsp;Secret:</td><td class=\"mono\">JBSW</td>"_s,
                               u"</tr>"_s};
    ASSERT_GE(block.size(), expected.size());
    EXPECT_EQ(block.mid(0, expected.size()), expected);
    EXPECT_FALSE(lines.join(u'\n').contains(u"Empty"_s));
    // Whatever number of rows the block has, the page ends with three spacer lines before the
    // three closing tags, so these are checked from the end.
    EXPECT_EQ(lines.mid(lines.size() - 6),
              (QStringList{u"<tr></tr><tr></tr>"_s, u"<tr></tr><tr></tr>"_s, u"<tr></tr><tr></tr>"_s, u"</table>"_s,
                           u"</body>"_s, u"</html>"_s}));
}

TEST(HtmlExportTest, AFolderWithoutEntriesWritesNothingAndSubFoldersOnlyWhenIncluded)
{
    TInfo2Items root;
    // Chosen holds just folders, yet both runs expect its heading. Bare holds nothing and gets
    // none, and Inner appears only when the export descends.
    TInfo2Items& chosen = test::AddExportFolder(root, u"Chosen"_s);
    test::AddExportFolder(chosen, u"Bare"_s);
    test::AddExportEntry(test::AddExportFolder(chosen, u"Inner"_s), u"Deep"_s, u"pw"_s);
    // Collects the heading lines in page order. The page's own title is an h1 too, so it comes
    // first in both expected lists.
    const auto headings = [&](bool descend) {
        QStringList found;
        for (const QString& line : HtmlLines(ExportToHtml(chosen, descend, PageHead())))
            if (line.contains(u"<h1>"_s) || line.contains(u"<h2>"_s))
                found.append(line);
        return found;
    };
    EXPECT_EQ(headings(false),
              (QStringList{u"<h1>home &amp; work.vltd</h1>"_s,
                           u"<td colspan=\"2\"><h1>Chosen</h1><h3>Folder: My Passwords\\Chosen</h3></td>"_s}));
    EXPECT_EQ(headings(true),
              (QStringList{u"<h1>home &amp; work.vltd</h1>"_s,
                           u"<td colspan=\"2\"><h1>Chosen</h1><h3>Folder: My Passwords\\Chosen</h3></td>"_s,
                           u"<td colspan=\"2\"><h1>Inner</h1><h3>Folder: My Passwords\\Chosen\\Inner</h3></td>"_s,
                           u"<td colspan=\"2\"><h2>Deep</h2></td>"_s}));
}

TEST(HtmlExportTest, IsWellFormedForXmllint)
{
    TInfo2Items root;
    // A "<" or "&" written raw from one of these values would stop the page from being well-formed
    // XML. The comment also holds a ready-made "&amp;", and the TAN and the folder name take the
    // same characters through other parts of the writer.
    TInfo2Item& entry = test::AddExportEntry(root, u"<Tom & \"Jerry\">"_s, u"a<b&c'd\"e"_s);
    entry.SetLogin(u"x&y"_s);
    entry.SetComment(u"<script>\r\n&amp;"_s);
    entry.Category = u"'quoted'"_s;
    entry.TANs().Add()->SNumber = u"<1>"_s;
    test::AddExportEntry(test::AddExportFolder(root, u"A & <B>"_s), u"in"_s, u"p"_s);
    const test::TempDir dir;
    const QString file = dir.Write(u"page.html"_s, ExportToHtml(root, true, PageHead()));
    QProcess xmllint;
    // Without an option to validate, xmllint checks well-formedness only. The --nonet option keeps
    // it from fetching over the network, although the doctype names a web address.
    xmllint.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, file});
    // This is false after a minute's wait and also when the program could not be started, so the
    // exit code is read only from a finished run.
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().constData();
}

} // namespace
} // namespace sv
