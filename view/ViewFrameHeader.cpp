// The view's header band: the database's name, the path box and, for a server database, its user.
#include "view/ViewFrame.h"

#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include "core/model/ModelTypes.h"
#include "services/folders/Paths.h"
#include "services/neighbours/ServerSession.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/HeaderColors.h"
#include "view/MainViewShared.h"
#include "view/ViewHost.h"
#include "view/ViewTexts.h"
#include "view/images/ViewImageLists.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace sv {
namespace {

constexpr int kPathBoxImageRole = Qt::UserRole;
constexpr int kUserImageSize = 16;

// Starting from the band's own palette keeps the roles that are not set here. The Window colour
// shows only because CreateHeader turns on autoFillBackground, and the labels inside inherit the
// white text colour from the band.
void SetBandColor(QWidget& band, const QColor& color)
{
    QPalette palette = band.palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::white);
    band.setPalette(palette);
}

// The user name of a server database's record without its domain.
QString WithoutDomain(const QString& user)
{
    // A name without a backslash gives -1 and is returned whole; CORP\anna gives anna.
    const qsizetype slash = user.indexOf(u'\\');
    return slash < 0 ? user : user.mid(slash + 1);
}

} // namespace

// Makes no widgets: the pointers stay null until the Create methods run, so the methods that use
// them need those calls first.
TViewFrame::TViewFrame(TMainView& view) : m_view(view) {}

void TViewFrame::CreateHeader(QVBoxLayout& layout)
{
    pnlTopHeader = new QFrame(m_view.MainPanel());
    pnlTopHeader->setObjectName(QStringLiteral("pnlTopHeader"));
    pnlTopHeader->setAutoFillBackground(true);
    SetBandColor(*pnlTopHeader, HeaderColor());
    auto* rows = new QVBoxLayout(pnlTopHeader);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->setSpacing(4);

    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    lblTopHeader = new QLabel(pnlTopHeader);
    lblTopHeader->setObjectName(QStringLiteral("lblTopHeader"));
    // Plain text shows markup characters in a name as written, where Qt's automatic format could
    // take them for rich text.
    lblTopHeader->setTextFormat(Qt::PlainText);
    QFont bold = lblTopHeader->font();
    bold.setBold(true);
    lblTopHeader->setFont(bold);
    title->addWidget(lblTopHeader, 1);
    imgUser = new QLabel(pnlTopHeader);
    imgUser->setObjectName(QStringLiteral("imgUser"));
    imgUser->setVisible(false);
    title->addWidget(imgUser);
    lblUser = new QLabel(pnlTopHeader);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblUser->setTextFormat(Qt::PlainText);
    title->addWidget(lblUser);
    rows->addLayout(title);

    edtPath = new QComboBox(pnlTopHeader);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    // The box names where the list is; it offers no choice.
    edtPath->setFocusPolicy(Qt::NoFocus);
    // The width follows the fixed minimum of 20 characters plus the icon and not the item's text,
    // so a long path does not widen the band.
    edtPath->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    edtPath->setMinimumContentsLength(20);
    rows->addWidget(edtPath);
    layout.addWidget(pnlTopHeader);
    // Fills the box with the root's caption. It goes through the view's ListContents() and
    // imlMainSmall(), so both must be usable when the header is made.
    SetViewCaption(nullptr);
}

void TViewFrame::SetViewCaption(const QString& caption, int imageIndex)
{
    edtPath->clear();
    // addItem stores its third argument under Qt::UserRole, so the image index can be read back
    // from the item.
    edtPath->addItem(m_view.imlMainSmall().Icon(imageIndex), caption, imageIndex);
    edtPath->setCurrentIndex(0);
}

void TViewFrame::SetViewCaption(const TFolderTreeNode* node)
{
    SetViewCaption(m_view.ListContents().GetFolderCellText(node), m_view.ListContents().GetFolderImageIndex(node));
}

// Both branches set the image, the user text and the colour, so nothing of the previous state
// remains when the file changes between local and server.
void TViewFrame::UpdateTopHeader()
{
    const TCurFile& file = m_view.CurFile();
    lblTopHeader->setText(ResolveProgramPath(file.DisplayFileName));
    if (file.Location != flDIZServer) {
        imgUser->clear();
        imgUser->setVisible(false);
        lblUser->clear();
        SetBandColor(*pnlTopHeader, HeaderColor());
    } else {
        const IServerSession& server = m_view.Host().ServerSession();
        const QString user = WithoutDomain(file.ServerUser);
        // Domain and case are ignored on both sides: CORP\Anna and anna count as the same user.
        const bool otherUser = user.compare(WithoutDomain(server.UserName()), Qt::CaseInsensitive) != 0;
        imgUser->setPixmap(m_view.style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(kUserImageSize));
        imgUser->setVisible(true);
        lblUser->setText(user + QStringLiteral(" - ") +
                         (otherUser ? QString::fromUtf8(viewtexts::kDisconnected) : server.StatusText()));
        // One cause is enough for the warning colour: the same user with a connected session that
        // is offline still gets AccentColor.
        const bool warning = otherUser || server.Offline() || !server.Connected();
        SetBandColor(*pnlTopHeader, warning ? AccentColor() : SecondHeaderColor());
    }
}

} // namespace sv
