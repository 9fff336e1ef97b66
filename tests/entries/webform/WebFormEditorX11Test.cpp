// The web-form data editor with its real browser against nginx on loopback, on the private X server.
#include "entries/webform/EditWebFormData.h"
#include "ui_EditWebFormData.h"

#include "core/model/Info2Item.h"
#include "entries/webform/WebFormBrowser.h"
#include "tests/entries/webform/NginxPeer.h"
#include "tests/entries/webform/WebEngineTest.h"
#include "tests/services/support/RecordingMessageBoxes.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QString kUser = QStringLiteral("al\"i'ce</script>\nx");

class WebFormEditor : public test::WebEngineTest
{
protected:
    WebFormEditor()
    {
        m_entry.SetLogin(kUser);
        m_entry.SetPass(QStringLiteral("s3cret"));
        m_entry.LoginId = QStringLiteral("old-login");
        m_entry.WndTitle = QStringLiteral("Old title");
        TPswField& number = *m_entry.GetFields().Add();
        number.Name = QStringLiteral("custno");
        number.Type_ = ftNumber;
        number.SetValue(QStringLiteral("4711"));
        TPswField& club = *m_entry.GetFields().Add();
        club.Name = QStringLiteral("club");
        club.SetValue(QStringLiteral("Chess"));
    }

    // Opens the editor on the page and waits until the first fill is done.
    std::unique_ptr<TfrmEditWebFormData> Open(const QString& page, bool fills = true)
    {
        m_entry.SetURL(m_peer.Page(page));
        auto form = std::make_unique<TfrmEditWebFormData>(nullptr, m_entry);
        QSignalSpy filled(form.get(), &TfrmEditWebFormData::PageFilled);
        QSignalSpy loaded(form->Browser()->page(), &QWebEnginePage::loadFinished);
        form->show();
        if (fills)
            EXPECT_TRUE(filled.wait(60000)) << "the page was not filled";
        else
            EXPECT_TRUE(loaded.wait(60000)) << "the page did not load";
        return form;
    }

    QString Ids(const TfrmEditWebFormData& form) const
    {
        QStringList ids;
        for (const TWebFormRow& row : form.Rows())
            ids << row.InputId;
        return ids.join(u',');
    }

    test::TNginxPeer m_peer;
    TInfo2Item m_entry;
    test::TRecordingMessageBoxes m_boxes;
};

// The log-on page is filled from the entry (the number box by the field's name), a value with quotes and
// "</script>" arrives as it is (the browser itself drops the line break of a one-line box), the password
// row dropped onto the number box turns it into a text box showing "<PASS>", and "Update web form" learns it
// there: the last matching box wins. Save writes the ids and the page title.
TEST_F(WebFormEditor, FillsTheLogOnPageLearnsTheDroppedRowAndSaves)
{
    ASSERT_TRUE(m_peer.Running());
    auto form = Open(QStringLiteral("logon.html"));
    QWebEnginePage& page = *form->Browser()->page();
    EXPECT_EQ(Evaluate(page, "document.forms[0].login.value").toString(), QString(kUser).remove(u'\n'));
    EXPECT_EQ(Evaluate(page, "document.forms[0].pw.value").toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(Evaluate(page, "document.forms[0].custno.value").toString(), QStringLiteral("4711"));
    EXPECT_EQ(Ids(*form), QStringLiteral("login,pw,custno,"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Window title: Shop - Sign in"));
    QTreeWidget& list = *form->Form().lvForm;
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("<PASS>"));
    EXPECT_EQ(list.topLevelItem(2)->text(1), QStringLiteral("custno"));
    EXPECT_EQ(list.topLevelItem(2)->text(2), QStringLiteral("Number"));
    KeepPicture(*form, *form->Browser(), QStringLiteral("webform-editor-filled"));

    const QVariantList box = Evaluate(page, "(function () { var r = document.forms[0].custno.getBoundingClientRect();"
                                            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    QSignalSpy dropped(form.get(), &TfrmEditWebFormData::RowDropped);
    form->DropRow(1, QPoint(box[0].toInt(), box[1].toInt()));
    ASSERT_TRUE(dropped.wait(10000));
    EXPECT_EQ(Evaluate(page, "document.forms[0].custno.type").toString(), QStringLiteral("text"));
    EXPECT_EQ(Evaluate(page, "document.forms[0].custno.value").toString(), QStringLiteral("<PASS>"));

    QSignalSpy learned(form.get(), &TfrmEditWebFormData::PageLearned);
    form->Form().acUpdateForm->trigger();
    ASSERT_TRUE(learned.wait(10000));
    EXPECT_EQ(Ids(*form), QStringLiteral("login,custno,custno,"));
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("custno"));

    form->Form().btnSave->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(m_entry.LoginId, QStringLiteral("login"));
    EXPECT_EQ(m_entry.PassId, QStringLiteral("custno"));
    EXPECT_EQ(m_entry.GetFields()[0]->InputId, QStringLiteral("custno"));
    EXPECT_EQ(m_entry.GetFields()[1]->InputId, QString());
    EXPECT_EQ(m_entry.WndTitle, QStringLiteral("Shop - Sign in"));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(WebFormEditor, CancelLeavesTheEntryAsItWasAfterFillAndLearning)
{
    ASSERT_TRUE(m_peer.Running());
    auto form = Open(QStringLiteral("logon.html"));
    QSignalSpy learned(form.get(), &TfrmEditWebFormData::PageLearned);
    form->Form().acUpdateForm->trigger();
    ASSERT_TRUE(learned.wait(10000));
    EXPECT_EQ(Ids(*form), QStringLiteral("login,pw,custno,"));
    form->Form().btnCancel->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(m_entry.LoginId, QStringLiteral("old-login"));
    EXPECT_EQ(m_entry.PassId, QString());
    EXPECT_EQ(m_entry.GetFields()[0]->InputId, QString());
    EXPECT_EQ(m_entry.WndTitle, QStringLiteral("Old title"));
}

// Only the log-on form is filled; learning reads the search form as well, whose box shows a field's token.
TEST_F(WebFormEditor, FillsOnlyTheLogOnFormButLearnsFromBoth)
{
    ASSERT_TRUE(m_peer.Running());
    auto form = Open(QStringLiteral("search-logon.html"));
    QWebEnginePage& page = *form->Browser()->page();
    EXPECT_EQ(Evaluate(page, "document.forms[0].q.value").toString(), QStringLiteral("<club>"));
    EXPECT_EQ(Evaluate(page, "document.forms[1].account.value").toString(), QString(kUser).remove(u'\n'));
    EXPECT_EQ(Evaluate(page, "document.forms[1].pin.value").toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(Ids(*form), QStringLiteral("account,pin,,"));
    QSignalSpy learned(form.get(), &TfrmEditWebFormData::PageLearned);
    form->Form().acUpdateForm->trigger();
    ASSERT_TRUE(learned.wait(10000));
    EXPECT_EQ(Ids(*form), QStringLiteral("account,pin,,q"));
}

// A redirect to another site is not filled on its own; "Fill in web form" asks first, naming the host, and
// fills only on Yes.
TEST_F(WebFormEditor, ARedirectToAnotherSiteIsFilledOnlyAfterAsking)
{
    ASSERT_TRUE(m_peer.Running());
    auto form = Open(QStringLiteral("away"), false);
    QWebEnginePage& page = *form->Browser()->page();
    EXPECT_EQ(page.url().host(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(form->Form().lblStatus->text().contains(QStringLiteral("127.0.0.2 is not on the entry's site")))
        << form->Form().lblStatus->text().toStdString();
    EXPECT_EQ(Evaluate(page, "document.forms[0].login.value").toString(), QString());

    QSignalSpy filled(form.get(), &TfrmEditWebFormData::PageFilled);
    form->Form().acFillForm->trigger();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.contains(QStringLiteral("\"127.0.0.2\"")))
        << m_boxes.Shown()[0].Text.toStdString();
    EXPECT_EQ(Evaluate(page, "document.forms[0].login.value").toString(), QString());
    EXPECT_EQ(filled.count(), 0);

    m_boxes.Answer(true);
    form->Form().acFillForm->trigger();
    ASSERT_TRUE(filled.wait(10000));
    EXPECT_EQ(Evaluate(page, "document.forms[0].pw.value").toString(), QStringLiteral("s3cret"));
}

// Without the browser's helper program the editor says so and opens nothing.
TEST_F(WebFormEditor, WithoutAUsableWebEngineTheButtonSaysSo)
{
    const QByteArray kept = qgetenv("QTWEBENGINEPROCESS_PATH");
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    EXPECT_FALSE(WebEngineUsable());
    EXPECT_FALSE(ShowWebFormDataEditor(nullptr, m_entry));
    if (kept.isEmpty())
        qunsetenv("QTWEBENGINEPROCESS_PATH");
    else
        qputenv("QTWEBENGINEPROCESS_PATH", kept);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromLatin1(kWebEngineMissing)});
    EXPECT_TRUE(WebEngineUsable());
}

} // namespace
} // namespace sv
