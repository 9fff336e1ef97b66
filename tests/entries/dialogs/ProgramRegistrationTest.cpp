/*
 * Loads a stored database into a view, installs the entry dialogs and checks that EditInfoItem
 * opens one dialog for an entry and another for a folder. The first item of the database has to be
 * a folder with an entry in it. The dialog is known by its class name alone and is rejected as
 * soon as that name is taken.
 */
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"

#include "tests/support/ModalDialogs.h"
#include "tests/view/ViewFixture.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "view/ViewChanges.h"
#include "view/commands/EditInfoItem.h"

#include <QDialog>

namespace sv {
namespace {

class ProgramEntryDialogs : public test::ViewFixture
{
protected:
    // Installed dialogs outlive the test body, so they are taken out here, which also covers a
    // test ended early by a failed ASSERT.
    ~ProgramEntryDialogs() override { SetEntryDialogs(nullptr); }
};

// The first modal dialog's class; it is cancelled.
QString OpenedBy(const std::function<void()>& open)
{
    QString opened;
    // Armed before open(), which blocks until the dialog closes. If no dialog comes up, the name
    // stays empty and the comparison fails.
    test::WhenModalOpens<QDialog>([&](QDialog& dialog) {
        opened = QString::fromLatin1(dialog.metaObject()->className());
        dialog.reject();
    });
    open();
    return opened;
}

TEST_F(ProgramEntryDialogs, EntriesOpenInTheEntryDialogAndFoldersInTheFolderDialog)
{
    const QString path = QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd");
    TCurFile record;
    record.FileType = ftVLTD;
    record.GetInfoFromFile(path);
    auto database = std::make_unique<TPassFile>();
    database->LoadFromFile(path, record.KeyFromPassword(QStringLiteral("Fixture pass 1"), std::nullopt));
    TMainView& view = OpenView(record, std::move(database));
    InstallEntryDialogs();

    TInfo2Item* folder = view.WorkingFile()->Passwords()[0];
    ASSERT_TRUE(folder->IsGroup);
    TInfo2Item* entry = folder->SubItems()[0];
    EXPECT_EQ(OpenedBy([&] { EditInfoItem(&view, view.Changes(), *entry); }), QStringLiteral("sv::TfrmNewModPasswd"));
    EXPECT_EQ(OpenedBy([&] { EditInfoItem(&view, view.Changes(), *folder); }), QStringLiteral("sv::TfrmGroupProps"));
}

} // namespace
} // namespace sv
