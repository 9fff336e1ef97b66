/*
 * Asks for a rating from 1 to 10 and then leads to review sites or to support. Card1 holds the
 * scale; NextClick moves on to Card2 or Card3, and from there Next finishes the dialog.
 * UpdateButtons runs after each change of card or rating to keep Back and Next right. Each link
 * button carries its address in its tooltip, which NextClick and FollowLink read back, so the
 * tooltip is data and not just a hint.
 */
#include "mainwindow/RatingPrompt.h"

#include "mainwindow/MainUnit.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/launchers/ProcessStarter.h"

#include "ui_RatingPrompt.h"

#include <QButtonGroup>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QUrl>

namespace sv {
namespace {

const QString IDS_7 = QStringLiteral("Next >");
const QString IDS_5 = QStringLiteral("Finish");
constexpr int kPreventImage = 120;

// The second line of a link button: the address without its scheme.
QString ShortAddress(const QString& address)
{
    const QUrl url(address);
    // Query and fragment are dropped. Text without a scheme parses with an empty host and is
    // returned whole.
    return url.isValid() && !url.host().isEmpty() ? url.host() + url.path() : address;
}

} // namespace

TfrmRatingPrompt::TfrmRatingPrompt(const TRatingLinks& links, const QStringList& browsers, QWidget* owner)
    : TfrmDialogTemplate(owner), m_ui(std::make_unique<Ui::RatingPromptClient>()), m_browsers(browsers)
{
    setObjectName(QStringLiteral("frmRatingPrompt"));
    m_ui->setupUi(ClientArea());
    // At 144 dpi the scale is 1.5 and the size stays 950 x 770; at 96 dpi it is 1.0, giving 633 x
    // 513, as int cuts off the fraction.
    const double scale = logicalDpiY() / 96.0;
    // 950 x 770 at 144 dpi.
    resize(int(950 * scale / 1.5), int(770 * scale / 1.5));
    for (QLabel* title : {m_ui->Label1, m_ui->Label4, m_ui->Label6}) {
        QFont font = title->font();
        font.setPixelSize(24);
        title->setFont(font);
    }
    const std::pair<QCommandLinkButton*, const QString*> targets[] = {
        {m_ui->btnCapterra, &links.Capterra},     {m_ui->btnFirefox, &links.Firefox},
        {m_ui->btnChrome, &links.Chrome},         {m_ui->btnEdge, &links.Edge},
        {m_ui->btnTrustpilot, &links.Trustpilot}, {m_ui->btnSupport, &links.Support},
    };
    for (const auto& [button, address] : targets) {
        button->setToolTip(*address);
        button->setDescription(ShortAddress(*address));
        // A link without an address isn't offered.
        button->setVisible(!address->isEmpty());
        // The button is captured by an initializer because C++17 lambdas can't capture a
        // structured binding directly.
        connect(button, &QCommandLinkButton::clicked, this, [this, button = button] { FollowLink(button); });
    }
    // Has to come before UpdateButtons, which reads the rating from the group made here.
    BuildScale();
    m_ui->CardPanel1->setCurrentWidget(m_ui->Card1);
    connect(m_ui->btnNext, &QPushButton::clicked, this, &TfrmRatingPrompt::NextClick);
    connect(m_ui->btnBack, &QPushButton::clicked, this, &TfrmRatingPrompt::BackClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

// Defined here, where the Ui class is complete, so that the unique_ptr can delete it.
TfrmRatingPrompt::~TfrmRatingPrompt() = default;

void TfrmRatingPrompt::BuildScale()
{
    auto* buttons = new QHBoxLayout(m_ui->pnlButtons);
    auto* labels = new QHBoxLayout(m_ui->pnlLabels);
    buttons->setContentsMargins(0, 0, 0, 0);
    labels->setContentsMargins(0, 0, 0, 0);
    m_scale = new QButtonGroup(this);
    for (int rating = 1; rating <= 10; ++rating) {
        auto* radio = new QRadioButton(m_ui->pnlButtons);
        radio->setObjectName(QStringLiteral("rbRating%1").arg(rating));
        radio->setAccessibleName(QString::number(rating));
        radio->setProperty("Tag", rating);
        radio->setContentsMargins(8, 0, 8, 0);
        buttons->addWidget(radio, 1, Qt::AlignHCenter);
        // The group's id is the rating itself; Rating and RatingButton rely on that.
        m_scale->addButton(radio, rating);
        auto* label = new QLabel(QString::number(rating), m_ui->pnlLabels);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(10, 0, 6, 0);
        labels->addWidget(label, 1);
    }
    connect(m_scale, &QButtonGroup::idClicked, this, [this] { UpdateButtons(); });
}

int TfrmRatingPrompt::Rating() const
{
    const int id = m_scale->checkedId();
    // With nothing chosen checkedId is -1, which becomes 0 for "no rating".
    return id > 0 ? id : 0;
}

void TfrmRatingPrompt::showEvent(QShowEvent* event)
{
    TfrmDialogTemplate::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimising. Skipping it keeps
    // the focus where the user left it.
    if (event->spontaneous())
        return;
    setWindowTitle(kProgramTitle);
    const TVirtualImageList& icons = dmStorage().Images().svgLarge;
    // The index is checked against the list's length; a shorter list gives the program's own
    // picture instead.
    if (kPreventImage < icons.Count())
        m_ui->imgPrevent->setPixmap(QPixmap::fromImage(icons.Image(kPreventImage)));
    else
        m_ui->imgPrevent->setPixmap(QIcon(QStringLiteral(":/svg/PROGRAM.svg")).pixmap(48, 48));
    m_ui->imgPrevent->setContentsMargins(0, 12, 0, 0);
    if (QAbstractButton* first = m_scale->button(1); first && m_ui->CardPanel1->currentWidget() == m_ui->Card1)
        first->setFocus();
    UpdateButtons();
}

void TfrmRatingPrompt::UpdateButtons()
{
    const bool first = m_ui->CardPanel1->currentWidget() == m_ui->Card1;
    m_ui->btnBack->setEnabled(!first);
    // On opening, Next is disabled. Choosing 7 enables it, and it stays so on the later cards
    // because the rating remains chosen.
    m_ui->btnNext->setEnabled(Rating() > 0);
    m_ui->btnNext->setText(first ? IDS_7 : IDS_5);
}

void TfrmRatingPrompt::NextClick()
{
    if (m_ui->CardPanel1->currentWidget() != m_ui->Card1) {
        accept();
        return;
    }
    // The review card without a site to offer would ask for nothing: support instead.
    bool reviewSites = false;
    // The tooltips are asked and not the visibility, as buttons on a card that isn't showing count
    // as invisible. Support is no review site and is left out.
    for (const QCommandLinkButton* button :
         {m_ui->btnCapterra, m_ui->btnFirefox, m_ui->btnChrome, m_ui->btnEdge, m_ui->btnTrustpilot})
        reviewSites = reviewSites || !button->toolTip().isEmpty();
    // A 9 with at least one site leads to Card2; an 8, or a 10 without any site, leads to Card3.
    const bool reviews = Rating() >= 9 && reviewSites;
    m_ui->CardPanel1->setCurrentWidget(reviews ? m_ui->Card2 : m_ui->Card3);
    UpdateButtons();
}

void TfrmRatingPrompt::BackClick()
{
    m_ui->CardPanel1->setCurrentWidget(m_ui->Card1);
    UpdateButtons();
}

void TfrmRatingPrompt::FollowLink(QCommandLinkButton* button)
{
    const QString address = button->toolTip();
    if (address.isEmpty())
        return;
    QString errorText;
    bool started = false;
    // The three add-on links go to OpenAddonPage with their browser and the list of browsers; the
    // others open with the desktop's handler, which gives no error text, so one is made here.
    if (button == m_ui->btnFirefox)
        started = OpenAddonPage(m_browsers, TAddonBrowser::Firefox, address, errorText);
    else if (button == m_ui->btnChrome)
        started = OpenAddonPage(m_browsers, TAddonBrowser::Chrome, address, errorText);
    else if (button == m_ui->btnEdge)
        started = OpenAddonPage(m_browsers, TAddonBrowser::Edge, address, errorText);
    else {
        started = OpenWithDesktopHandler(address);
        if (!started)
            errorText = QStringLiteral("The web page %1 could not be opened.").arg(address);
    }
    if (!started)
        MessageBoxes().ShowMessage(mtWarning, kProgramTitle, errorText);
    FResult = true;
}

QStackedWidget* TfrmRatingPrompt::CardPanel1() const
{
    return m_ui->CardPanel1;
}

QWidget* TfrmRatingPrompt::Card(int number) const
{
    return number == 1 ? m_ui->Card1 : number == 2 ? m_ui->Card2 : number == 3 ? m_ui->Card3 : nullptr;
}

QPushButton* TfrmRatingPrompt::btnBack() const
{
    return m_ui->btnBack;
}

QPushButton* TfrmRatingPrompt::btnNext() const
{
    return m_ui->btnNext;
}

QPushButton* TfrmRatingPrompt::btnCancel() const
{
    return m_ui->btnCancel;
}

QRadioButton* TfrmRatingPrompt::RatingButton(int rating) const
{
    // A number outside 1 to 10 has no button and gives null.
    return qobject_cast<QRadioButton*>(m_scale->button(rating));
}

QCommandLinkButton* TfrmRatingPrompt::LinkButton(const QString& name) const
{
    return findChild<QCommandLinkButton*>(name);
}

bool ShowRatingPrompt(QWidget* owner)
{
    TfrmRatingPrompt prompt(TRatingLinks::FromDeployment(), BrowserList(), owner);
    // Declared after the prompt, so the guard covers exec and is released before the dialog is
    // destroyed.
    TModalStateGuard modal;
    prompt.exec();
    return prompt.Result();
}

} // namespace sv
