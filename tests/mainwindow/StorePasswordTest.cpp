/*
 * Checks the round trip of the store dialog: FillFrom puts an entry and a folder into the form,
 * and WriteBack returns the choices made there. The tests work on the form's widgets directly,
 * without a modal loop. The entry editor behind the Advanced button is replaced through the
 * EditEntry callback.
 */
#include "mainwindow/StorePassword.h"

#include "ui_StorePassword.h"

#include "tests/mainwindow/StorePasswordFixture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace sv {
namespace {

using StorePasswordDialog = test::StorePasswordFixture;

TEST_F(StorePasswordDialog, ShowsTheEntryAndTheGivenFolderAndWritesTheChoicesBack)
{
    TfrmStorePassword dialog(*m_view);
    dialog.FillFrom(*m_entry, m_folder);
    Ui::StorePasswordClient& ui = *dialog.Form();
    EXPECT_EQ(ui.lblMainInstruction->text(), QStringLiteral("Would you like to add a new password entry?"));
    EXPECT_EQ(ui.PassIDEdit->text(), QStringLiteral("q1.pdf"));
    EXPECT_EQ(ui.PassEdit->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(ui.PassEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(ui.PassEdit->isReadOnly());
    EXPECT_TRUE(ui.edtFiles->isReadOnly());
    EXPECT_TRUE(ui.edtFiles->toPlainText().contains(QStringLiteral("q2.pdf")));
    // Row 0 is the database's top level and row 1 the fixture's folder, so index 1 shows that the
    // folder given to FillFrom was preselected.
    ASSERT_EQ(ui.cbGroup->count(), 2);
    EXPECT_EQ(ui.cbGroup->currentIndex(), 1);
    EXPECT_TRUE(ui.btnAdvanced->isEnabled());
    EXPECT_TRUE(ui.bbnOk->isDefault());

    dialog.show();
    const QImage image = dialog.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/store-password.png")));

    ui.PassIDEdit->setText(QStringLiteral("Quarterly reports"));
    ui.cbGroup->setCurrentIndex(0);
    // Starts as the folder, so the check below can only pass if WriteBack replaced it with the
    // list that row 0 stands for.
    TInfo2Items* target = m_folder;
    dialog.WriteBack(*m_entry, target);
    EXPECT_EQ(m_entry->ID, QStringLiteral("Quarterly reports"));
    EXPECT_EQ(target, &m_view->WorkingFile()->Passwords());
    EXPECT_EQ(m_entry->GetPass(), QStringLiteral("s3cret"));
}

TEST_F(StorePasswordDialog, AnUnknownFolderSelectsTheFirstAndAdvancedRefillsFromTheEditor)
{
    TfrmStorePassword dialog(*m_view);
    dialog.EditEntry = [](TInfo2Item& entry) {
        entry.ID = QStringLiteral("edited");
        return true;
    };
    // m_scratch matches no row of the folder box, so the choice falls back to row 0.
    dialog.FillFrom(*m_entry, &m_scratch);
    EXPECT_EQ(dialog.Form()->cbGroup->currentIndex(), 0);
    // Moved away from 0 first, so that the 0 expected after the click proves that the whole form
    // was filled again, folder included.
    dialog.Form()->cbGroup->setCurrentIndex(1);
    emit dialog.Form()->btnAdvanced->clicked();
    EXPECT_EQ(dialog.Form()->PassIDEdit->text(), QStringLiteral("edited"));
    EXPECT_EQ(dialog.Form()->cbGroup->currentIndex(), 0);
}

} // namespace
} // namespace sv
