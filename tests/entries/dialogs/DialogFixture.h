#pragma once

#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"

#include "tests/entries/FakeEditorView.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/FakeServerClient.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/globals/Globals.h"
#include "services/neighbours/ServerItems.h"

#include "core/model/Attachments.h"
#include "services/neighbours/FileViewer.h"

#include <QFile>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sv::test {

// The texts of one column of a list, top to bottom.
inline QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

// Keeps the names of the attachments handed to the internal viewer.
class RecordingViewer : public IFileViewer
{
public:
    explicit RecordingViewer(QStringList& shown) : m_shown(shown) {}
    void ShowAttachmentViewer(const TAttachment& attachment) override { m_shown << attachment.FileName; }

private:
    QStringList& m_shown;
};

// Acts on the next modal dialog of type Dialog, then closes it with answer (Accepted or Rejected).
template <class Dialog>
void AnswerNextDialog(std::function<void(Dialog&)> act, int answer)
{
    WhenModalOpens<Dialog>([act = std::move(act), answer](Dialog& form) {
        if (act)
            act(form);
        form.done(answer);
    });
}

// 16 December 2026, 14:30.
inline constexpr TDateTime kFixedNow = 46372.0 + 14.5 / 24.0;

// A database view without a view, the data module, recorded message boxes, the scripted server and a
// clock that stands still; the work area is 1000 x 800.
class EntryDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }

    EntryDialogTest()
    {
        auto server = std::make_unique<FakeServerItems>();
        m_server = server.get();
        m_serverInstall.emplace(SetServerItems, std::move(server));
        m_savedEnvironment = EntryDialogEnvironment();
        EntryDialogEnvironment().Now = [] { return kFixedNow; };
        EntryDialogEnvironment().WorkArea = [this](const QWidget&) { return m_workArea; };
        EntryDialogEnvironment().Scale = 1.0F;
        EntryDialogLoaded() = [this](TfrmNewModPasswd& form) {
            if (m_onLoaded)
                m_onLoaded(form);
        };
        SetClosingModalDialogs(false);
    }

    ~EntryDialogTest() override
    {
        EntryDialogLoaded() = nullptr;
        EntryDialogEnvironment() = m_savedEnvironment;
        SetClosingModalDialogs(false);
    }

    TInfo2Item* AddEntry(TInfoClass infoClass, const QString& title = QStringLiteral("Mail"))
    {
        TInfo2Item* item = m_view.Database.Passwords().AddNewItem(infoClass);
        item->ID = title;
        return item;
    }

    void OnServer(FakeServerItems::TMode mode = FakeServerItems::Online)
    {
        m_view.File.Location = flDIZServer;
        m_view.File.Offline = mode == FakeServerItems::Offline;
        m_server->Mode = mode;
    }

    // The next modal entry dialog gets the action, then the given answer (Accepted or Rejected).
    void WhenOpen(std::function<void(TfrmNewModPasswd&)> act, int answer = QDialog::Accepted)
    {
        WhenModalOpens<TfrmNewModPasswd>([act = std::move(act), answer](TfrmNewModPasswd& form) {
            if (act)
                act(form);
            form.done(answer);
            // A refused close must not leave the test waiting: the lock's close gets through. A Cancel that
            // asks about changes is the test's discard.
            if (form.isVisible()) {
                if (answer == QDialog::Accepted)
                    ADD_FAILURE() << "the close was refused: " << form.LastRefusalText().toStdString();
                SetClosingModalDialogs(true);
                form.done(QDialog::Rejected);
            }
        });
    }

    // A file of the sandbox with these bytes.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_sandbox.Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Runs act on the open dialog; the act closes it itself, else the test cancels it with the lock's close.
    bool Modify(TInfo2Item& entry, std::function<void(TfrmNewModPasswd&)> act, bool readOnly = false)
    {
        WhenOpenThenClose(std::move(act));
        return entrydialog::ShowModifyEntryDialog(nullptr, m_view, entry, readOnly);
    }
    bool New(TInfo2Item& entry, std::function<void(TfrmNewModPasswd&)> act)
    {
        WhenOpenThenClose(std::move(act));
        return entrydialog::ShowNewEntryDialog(nullptr, m_view, entry);
    }

    template <class Control>
    static Control* Find(QWidget& form, const char* name)
    {
        return ChildNamed<Control>(form, name);
    }

    static void WhenOpenThenClose(std::function<void(TfrmNewModPasswd&)> act)
    {
        WhenModalOpens<TfrmNewModPasswd>([act = std::move(act)](TfrmNewModPasswd& form) {
            act(form);
            if (form.isVisible()) {
                SetClosingModalDialogs(true);
                form.done(QDialog::Rejected);
            }
        });
    }

    ProgramSandbox m_sandbox;
    TSandboxedDataModule m_module{m_sandbox};
    TRecordingMessageBoxes m_boxes;
    TFakeEditorView m_view;
    FakeServerItems* m_server = nullptr;
    std::optional<TScopedInstall<IServerItems>> m_serverInstall;
    TEntryDialogEnvironment m_savedEnvironment;
    QRect m_workArea{0, 0, 1000, 800};
    std::function<void(TfrmNewModPasswd&)> m_onLoaded;
};

} // namespace sv::test
