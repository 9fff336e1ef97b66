/*
 * Checks what the header of the view shows: the path box, the file name, the user and the colour
 * of the band. The local tests change the folder, the search or the open file and read the widgets
 * back. The server tests set the connection state on the host before opening a file, then set the
 * user of that file and send a status message to have the header brought up to date.
 */
#include "tests/view/ViewChangesFixture.h"
#include "view/ViewFrame.h"

#include "services/folders/Paths.h"
#include "services/globals/WindowMessages.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/HeaderColors.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace sv {
namespace {

class ViewHeader : public test::ViewChanges
{
protected:
    // Widgets are found by object name, so the names here must follow those set in the view.
    QComboBox& PathBox() const { return *m_view->findChild<QComboBox*>(QStringLiteral("edtPath")); }
    QString Label(const char* name) const { return m_view->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QColor Band() const { return m_view->Frame().TopHeader()->palette().color(QPalette::Window); }

    void ExpectPath(const QString& caption, int image) const
    {
        // A failed ASSERT leaves only this helper, not the calling test, and requires the void
        // return type.
        ASSERT_EQ(PathBox().count(), 1) << "the box holds one item only";
        EXPECT_EQ(PathBox().currentIndex(), 0);
        EXPECT_EQ(PathBox().currentText(), caption);
        EXPECT_EQ(PathBox().currentData().toInt(), image);
    }
};

TEST_F(ViewHeader, ThePathBoxFollowsTheFolderTheSearchAndTheClose)
{
    Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&bank->SubItems());
    // The expected image is asked from the view, since a folder has no fixed number as the bin and
    // the search have.
    const TFolderTreeNode* node = m_view->Lists().FindFolderNode(&bank->SubItems());
    ExpectPath(QStringLiteral("Bank"), m_view->ListContents().GetFolderImageIndex(node));

    SelectFolder(&Database().TrashCan());
    ExpectPath(QStringLiteral("Recycle Bin"), 47);

    m_view->QuickSearch().SearchBox()->setText(QStringLiteral("bank"));
    m_view->QuickSearch().PopulateSearchResults();
    ExpectPath(QStringLiteral("Search Results"), 69);

    m_view->ClosePasswordFile();
    ExpectPath(RootGroupCaption(), 4);
}

TEST_F(ViewHeader, ALocalDatabaseShowsItsNameInTheNormalColourWithoutAUser)
{
    Open();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Label("lblTopHeader"), ResolveProgramPath(m_view->CurFile().DisplayFileName));
    EXPECT_TRUE(Label("lblUser").isEmpty());
    EXPECT_TRUE(m_view->findChild<QLabel*>(QStringLiteral("imgUser"))->isHidden());
    EXPECT_EQ(Band(), QColor(13, 78, 136));
}

struct THeaderCase
{
    const char* Name;
    bool Connected;
    bool Offline;
    const char* ServerUser;
    const char* User;
    QColor Colour; // none: the accent colour
};

class ServerHeader : public ViewHeader, public ::testing::WithParamInterface<THeaderCase>
{};

TEST_P(ServerHeader, ShowsTheUserAndTheStateOfTheConnection)
{
    const THeaderCase& c = GetParam();
    m_host.Server.IsConnected = c.Connected;
    m_host.Server.IsOffline = c.Offline;
    m_host.Server.User = QString::fromUtf8(c.ServerUser);
    m_host.Server.Status = QStringLiteral("Online");
    Open(ftVLTD, flDIZServer);
    // Set after opening, so the message below is needed before the label is read. The label drops
    // the domain: "CORP\Bob" shows as "Bob".
    m_view->CurFile().ServerUser = QStringLiteral("CORP\\Bob");
    SendMessage(m_view, WM_UPDATE_STATUS);

    EXPECT_EQ(Label("lblUser"), QString::fromUtf8(c.User));
    EXPECT_FALSE(m_view->findChild<QLabel*>(QStringLiteral("imgUser"))->isHidden());
    EXPECT_EQ(Band(), c.Colour.isValid() ? c.Colour : AccentColor());
}

// Only a live connection of the same user gets its own colour, and "corp\bob" equals "CORP\Bob"
// regardless of case. Another user reads as disconnected, while an offline or absent connection
// keeps the status text but has the accent colour.
INSTANTIATE_TEST_SUITE_P(States, ServerHeader,
                         ::testing::Values(THeaderCase{"SignedInAsTheUser", true, false, "corp\\bob", "Bob - Online",
                                                       QColor(29, 69, 106)},
                                           THeaderCase{"AnotherUser", true, false, "alice", "Bob - Disconnected", {}},
                                           THeaderCase{"ConnectionOffline", true, true, "bob", "Bob - Online", {}},
                                           THeaderCase{"NotConnected", false, false, "bob", "Bob - Online", {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
