#pragma once

// The main window with the real database views, the new-database wizard filled in through its widgets,
// and entry dialogs that apply the test's edit: the user's daily round.
#include "mainwindow/MainViewTab.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/mainwindow/NewDatabaseWindow.h"

#include "entries/EntryDialogs.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace sv {

class TFileStorageItem;
class TInfo2Item;
class TInfo2Items;
class TMainView;
class TPassFile;
struct TCurFile;

inline const QString& kMasterPassword = test::kNewDatabasePassword;

// Entry and folder dialogs that confirm with OK after the test's edit.
class EditingDialogs : public IEntryDialogs
{
public:
    std::function<void(TInfo2Item&)> Edit;
    bool ShowNewEntryDialog(QWidget*, IEntryEditorView&, TInfo2Item& item) override { return Apply(item); }
    bool ShowModifyEntryDialog(QWidget*, IEntryEditorView&, TInfo2Item& item, bool) override { return Apply(item); }
    bool ShowGroupPropertiesDialog(QWidget*, IEntryEditorView&, TInfo2Item& folder) override { return Apply(folder); }
    bool ShowDocumentEntryDialog(IEntryEditorView&, TInfo2Item&, bool) override { return false; }
    bool ShowTANEditor(TTANItem&, bool, const TTANItems*) override { return false; }

private:
    bool Apply(TInfo2Item& item)
    {
        if (Edit)
            Edit(item);
        return true;
    }
};

// The main window's host with the save question answered by the test, or asked as the program asks it.
class RoundViewHost : public TMainWindowViewHost
{
public:
    int SaveQuestions = 0;
    TSaveChangesAnswer SaveAnswer = TSaveChangesAnswer::Cancel;
    bool AskTheUser = false;
    TSaveChangesAnswer AskSaveChanges(TMainView& view) override
    {
        ++SaveQuestions;
        return AskTheUser ? TMainWindowViewHost::AskSaveChanges(view) : SaveAnswer;
    }
};

class DailyRound : public MainWindowSandbox
{
protected:
    DailyRound();
    ~DailyRound() override { CloseWindow(); }

    using TNewDatabaseWizard = decltype(TMainWindowServices::NewDatabaseWizard);
    TfrmMain& CreateWindow(TNewDatabaseWizard wizard = &test::FinishNewDatabaseWizard);
    // A window with "Home" created by the wizard, open in tab 1 with its root shown; fails the test and
    // gives none when it did not open.
    TMainView* OpenHome();
    TMainView* View(int tab) const;
    void Menu(const char* item) const;
    static void SignIn(TMainView& view, const QString& password);
    static void DeliverPosted() { QCoreApplication::sendPostedEvents(); }
    // Shows the folder in the view and selects the entry's row.
    static void Show(TMainView& view, TInfo2Items& folder, const TInfo2Item* entry = nullptr);
    static TInfo2Item* Find(const TInfo2Items& items, const QString& title);

    // The folder tree's open caption editor, or none.
    static QLineEdit* CaptionEditor(TMainView& view);
    // Types the name into the open caption editor and takes it with Enter; false without an editor.
    static bool EnterCaption(TMainView& view, const QString& name);
    // A new folder of the shown one, named in its caption editor.
    TInfo2Item* NewFolderNamed(TMainView& view, const QString& name) const;
    static QString PathBoxText(TMainView& view);

    // The file the Open dialog returns.
    QString m_openChoice;
    test::TRecordingMessageBoxes m_boxes;
    RoundViewHost m_host;
    EditingDialogs* m_dialogs = nullptr;
    std::optional<test::TScopedInstall<IEntryDialogs>> m_dialogsInstall;
};

} // namespace sv
