// The change of protection and the portable installation as the main window opens them, and a save that
// runs out of disk space under the window's database.
#include "tests/mainwindow/DailyRoundFixture.h"

#include "core/files/CurFile.h"
#include "core/model/MPHistoryItems.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/ChangeProtection.h"
#include "databases/portable/CreateInstall.h"
#include "databases/wizard/ChangePass.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/PasswordTools.h"
#include "tests/services/support/FakePasswordTools.h"
#include "tests/support/FakeVolumes.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/SmallFileSystem.h"
#include "view/MainView.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Gives a marker text instead of empty bytes when the file cannot be opened, so a lost file never
// compares equal to an emptied one or to its old content.
QByteArray FileBytesOrMissing(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Notes for which box the keyboard was asked, and when it was closed.
class RecordingKeyboard : public IVirtualKeyboard
{
public:
    // Only a reference to the list is kept, so the list must live longer than the keyboard that
    // writes to it.
    explicit RecordingKeyboard(QStringList& calls) : m_calls(calls) {}
    void Show(QWidget*, QWidget* editBox) override
    {
        // A null box is noted as a bare "show:", which keeps a request without an edit box apart
        // from one that names it.
        m_calls << QStringLiteral("show:") + (editBox ? editBox->objectName() : QString());
    }
    void Close() override { m_calls << QStringLiteral("close"); }

private:
    QStringList& m_calls;
};

class WindowDialogs : public DailyRound
{
protected:
    // A test can fail before there is a window, hence the check before View(1). The derived
    // destructor runs before the base fixture takes m_window down, so the view can still be
    // reached here.
    ~WindowDialogs() override
    {
        // What a failed test left unsaved would ask on closing.
        if (TMainView* view = m_window ? View(1) : nullptr)
            view->MarkModified(false);
    }
};

TEST_F(WindowDialogs, ChangeOfProtectionLooksTheNewPasswordUpAndOpensTheKeyboardForTheFocusedBox)
{
    TMainView* view = OpenHome();
    ASSERT_NE(view, nullptr);
    // Starts with no dialog installed; the next line puts in the program's own, which the command
    // at the end of the test opens as TfrmChangePass.
    const test::TScopedInstall<IChangeProtectionDialog> program(SetChangeProtectionDialog, nullptr);
    InstallChangeProtectionDialog();
    auto tools = std::make_unique<test::FakePasswordTools>();
    // The reference is taken before the pointer is moved into the install, because tools is null
    // afterwards and the test still has to read AskedPrefixes.
    test::FakePasswordTools& breaches = *tools;
    const test::TScopedInstall<IPasswordTools> toolsInstall(SetPasswordTools, std::move(tools));
    // Declared before the install that holds the recording keyboard, so it is destroyed after it.
    QStringList keyboard;
    const test::TScopedInstall<IVirtualKeyboard> keyboardInstall(SetVirtualKeyboard,
                                                                 std::make_unique<RecordingKeyboard>(keyboard));
    // A copy, so that it can be compared with the view's key after the dialog has been cancelled.
    const TKey256 key = view->CurFile().Key;
    // The password is older than the day the rules make it wait before a change.
    TMPHistoryItems& history = view->WorkingFile()->MPHistoryItems();
    ASSERT_EQ(history.Count(), 1);
    history.GetItem(0)->Created -= 2;
    bool opened = false;

    // Set up before the command is triggered, since the callback works the dialog while it is
    // open. If the dialog never came, none of these checks would run, and only the check of opened
    // at the end would show it.
    test::WhenModalOpens<TfrmChangePass>([&](TfrmChangePass& dialog) {
        opened = true;
        auto* link = test::ChildNamed<QLabel>(dialog, "lblVKbd");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), QStringLiteral("<a href=\"#\">Show virtual keyboard</a>"));
        test::ChildNamed<QLineEdit>(dialog, "edtOldPassword")->setText(kMasterPassword);
        test::ChildNamed<QPushButton>(dialog, "btnNext")->click();
        auto* newPassword = test::ChildNamed<QLineEdit>(dialog, "edbNewPassword");
        ASSERT_TRUE(newPassword->isVisible()) << m_boxes.Texts().join(u'|').toStdString();
        auto* pwned = test::ChildNamed<QPushButton>(dialog, "btnCheckPwned");
        EXPECT_FALSE(pwned->isEnabled());
        newPassword->setText(QStringLiteral("Correct Horse 9"));
        ASSERT_TRUE(pwned->isEnabled());
        // Drops the boxes shown so far, so that the count of one below belongs to the lookup
        // alone.
        m_boxes.Clear();
        pwned->click();
        ASSERT_EQ(breaches.AskedPrefixes.size(), 1u);
        // What went out is compared with the Prefix of the query built from the typed password,
        // not with the password itself.
        EXPECT_EQ(breaches.AskedPrefixes[0], MakeBreachQuery(QStringLiteral("Correct Horse 9")).Prefix);
        EXPECT_EQ(m_boxes.Shown().size(), 1u) << "the lookup says what it found";

        auto* retype = test::ChildNamed<QLineEdit>(dialog, "edbRetypeNew");
        // The link asks the keyboard for the box that has the focus, so the focus has to be moved
        // before the link is activated.
        retype->setFocus();
        emit link->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(keyboard, QStringList{QStringLiteral("show:edbRetypeNew")});
        // The recording keyboard reports no state of its own, so the test sends the message
        // itself; with 1 the link changes from Show to Hide.
        SendMessage(&dialog, WM_VKBD_STATE, 1);
        EXPECT_EQ(link->text(), QStringLiteral("<a href=\"#\">Hide virtual keyboard</a>"));
        keyboard.clear();
        dialog.reject();
        EXPECT_EQ(keyboard, QStringList{QStringLiteral("close")}) << "closing the dialog closes the keyboard";
    });
    view->ViewAction("acChangeListAccessKey")->trigger();

    EXPECT_TRUE(opened);
    EXPECT_TRUE(SameKey(view->CurFile().Key, key)) << "cancelled: the protection stays";
}

class PortableInstallCommand : public WindowDialogs
{
protected:
    void SetUp() override
    {
        CreateWindow();
        // ProgramOptions outlives a single test, so the value is set afresh; -1 still standing
        // later shows that no copy began.
        ProgramOptions.LastUSBDisk = -1;
    }

    void UsbInstallation() const { m_window->Parts().Menu->Command(QStringLiteral("acInstallUSB"))->trigger(); }

    test::VolumesGuard m_volumes;
};

TEST_F(PortableInstallCommand, OffersOnlyRemovableMediaAndNoToTheTargetFolderCopiesNothing)
{
    // Two of these four are offered: the stick, and /mnt/backup although it is not listed as
    // removable. The root and /boot/efi are left out.
    m_volumes.Fake().MountPoints = {"/", "/boot/efi", "/media/u/STICK", "/mnt/backup"};
    m_volumes.Fake().RemovableMountPoints = {"/media/u/STICK"};
    bool opened = false;

    test::WhenModalOpens<TfrmCreateInstall>([&](TfrmCreateInstall& wizard) {
        opened = true;
        EXPECT_EQ(wizard.AllDrives, (QStringList{"/media/u/STICK", "/mnt/backup"}));
        auto* drives = test::ChildNamed<QComboBox>(wizard, "cbDisk");
        ASSERT_EQ(drives->count(), 2);
        EXPECT_EQ(drives->itemText(0), QStringLiteral("STICK - Removable drive"));
        // The second entry is preselected, which is why the question below names /mnt/backup and
        // not the stick.
        ASSERT_EQ(drives->currentIndex(), 1);

        // The answer has to be in place before the click, because the question is asked during it.
        // After No the wizard stays on page 0.
        m_boxes.Answer(false);
        test::ChildNamed<QPushButton>(wizard, "btnNext")->click();
        EXPECT_EQ(m_boxes.Texts(),
                  QStringList{QStringLiteral("Install Sentrova Vault into /mnt/backup/Tolvane/SentrovaVault/?")});
        EXPECT_EQ(wizard.Page(), 0);
        EXPECT_EQ(ProgramOptions.LastUSBDisk, -1) << "the copy did not begin";

        m_boxes.Answer(true);
        wizard.reject();
    });
    UsbInstallation();

    EXPECT_TRUE(opened) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(PortableInstallCommand, WithoutARemovableDriveSaysSo)
{
    m_volumes.Fake().MountPoints = {"/", "/boot/efi", "/home"};
    // Counting starts before the command, so a wizard opened by it would be seen; here a message
    // box is all that may appear.
    const test::TModalDialogCounter dialogs;
    UsbInstallation();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("No removable drive was found.")});
    EXPECT_EQ(dialogs.Opened(), 0);
}

// The databases folder on a small file system that the test fills up.
class FullDiskUnderTheWindow : public WindowDialogs
{
protected:
    // 4 << 20 is 4194304 bytes, or 4 MiB. As a member of the derived class it is built after the
    // fixture's m_databases, which it needs, and is gone before it.
    test::TSmallFileSystem m_disk{m_databases, 4 << 20};
};

TEST_F(FullDiskUnderTheWindow, SavingAContainerSaysWhyItFailedAndKeepsTheOldFile)
{
    if (!m_disk.Mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here: " << m_disk.Failure().toStdString();
    TMainView* view = OpenHome();
    ASSERT_NE(view, nullptr);
    const TCurFile& file = view->CurFile();
    ASSERT_EQ(file.FileType, ftVLTE);
    const QByteArray before = FileBytesOrMissing(file.LocalFileName);
    ASSERT_NE(before, "<missing>");
    // The disk is filled only after the database has been opened and its bytes read, so that the
    // lack of space strikes the save and nothing earlier.
    m_disk.Fill(QStringLiteral("filler"), 0);

    // Takes the place of the user in the item dialog: the new item gets an ID, and adding it makes
    // the view modified, without which there would be nothing to save.
    m_dialogs->Edit = [](TInfo2Item& item) { item.ID = QStringLiteral("Mail"); };
    Menu("miAddPassword");
    ASSERT_TRUE(view->Modified());
    m_boxes.Clear();
    Menu("miSave");

    ASSERT_EQ(m_boxes.Shown().size(), 1u) << m_boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Cannot save file \"%1\".").arg(file.DisplayFileName));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Stream write error\nThere is not enough space on the disk."));
    // The failed save must leave the file on disk byte for byte as it was, since it is still the
    // last good copy.
    EXPECT_EQ(FileBytesOrMissing(file.LocalFileName), before);
    EXPECT_TRUE(view->Modified()) << "the changes are still unsaved";
}

} // namespace
} // namespace sv
