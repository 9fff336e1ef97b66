/*
 * Runs the dialog that guards a sealed entry, from choosing a card by the seal status to sending
 * the matching server request. SetEntry picks the card, the OK caption and the result that OK will
 * give; a click passes that result to done, which talks to the server before it lets the dialog
 * close. SetEntry has to run before exec, because the constructor leaves no entry and an OK button
 * that rejects.
 */
#include "ui/widgets/SealQuery.h"

#include "core/model/Info2Item.h"
#include "core/server/ServerClient.h"
#include "services/datamodule/DmStorage.h"
#include "services/datamodule/PolicyDialogs.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/texts/Translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sv {
namespace {

QLabel* Heading(QWidget* parent)
{
    auto* heading = new QLabel(QStringLiteral("Access to the entry is sealed."), parent);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: #1f5fbf;"));
    return heading;
}

} // namespace

TfrmSealQuery::TfrmSealQuery(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sealed access"));
    setProperty("helpKeyword", QStringLiteral("sealed-entry-query"));
    CardPanel1 = new QStackedWidget(this);
    CardPanel1->setObjectName(QStringLiteral("CardPanel1"));
    // The reason box has to exist before the first MakeCard call, which puts it into a layout; the
    // page then becomes its parent.
    reReasonForAccess = new QPlainTextEdit;
    reReasonForAccess->setObjectName(QStringLiteral("reReasonForAccess"));
    // Cards are added in the order of their numbers, so that the stack's index equals the card
    // number SetEntry selects.
    CardPanel1->addWidget(MakeCard(
        0,
        {QStringLiteral("To use this entry, please provide a reason for access and click \"Request approval\"."),
         QStringLiteral("After an authorized person approves the request, you can break the seal and use the entry."),
         QStringLiteral("Reason for access:")},
        true));
    CardPanel1->addWidget(MakeCard(
        1, {QStringLiteral("The current status of the sealed permission is \"Waiting for Approval\".")}, false));
    CardPanel1->addWidget(
        MakeCard(2,
                 {QStringLiteral("The current status of the sealed permission is \"Access approved\"."),
                  QStringLiteral("Are you sure you want to break the seal and access the entry?")},
                 false));

    bbnOk = new QPushButton(QStringLiteral("OK"), this);
    bbnOk->setObjectName(QStringLiteral("bbnOk"));
    bbnOk->setDefault(true);
    bbnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbnCancel->setObjectName(QStringLiteral("bbnCancel"));
    // The result is read at the click, not here, so SetEntry can still change what OK means.
    connect(bbnOk, &QPushButton::clicked, this, [this] { done(m_okResult); });
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reReasonForAccess, &QPlainTextEdit::textChanged, this, [this] { UpdateOkButton(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbnOk);
    buttons->addWidget(bbnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CardPanel1);
    layout->addLayout(buttons);
}

// The card number indexes both the icon labels and kCardIcons, so it must be 0 to 2. The pictures
// themselves are set in showEvent.
QWidget* TfrmSealQuery::MakeCard(int card, const QStringList& lines, bool withReason)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    page->setStyleSheet(QStringLiteral("background: white;"));
    m_cardIcons[std::size_t(card)] = new QLabel(page);
    m_cardIcons[std::size_t(card)]->setProperty("iconIndex", kCardIcons[std::size_t(card)]);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Heading(page));
    for (const QString& line : lines) {
        auto* label = new QLabel(line, page);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    if (withReason)
        texts->addWidget(reReasonForAccess);
    texts->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_cardIcons[std::size_t(card)], 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    return page;
}

void TfrmSealQuery::SetEntry(TInfo2Item* entry)
{
    // The dialog keeps the bare pointer and done uses it later, so the entry must outlive the
    // dialog. A null entry counts as status 0.
    FEntry = entry;
    FSealStatus = entry ? entry->GetSealStatus() : 0;
    const TTranslations& texts = Translations();
    switch (FSealStatus) {
    case 1:
        CardPanel1->setCurrentIndex(0);
        bbnOk->setText(texts.Text(u"IDS_0"));
        bbnOk->setFixedWidth(160);
        m_okResult = mrRequestApproval;
        break;
    case 2:
        CardPanel1->setCurrentIndex(1);
        bbnOk->setText(QStringLiteral("OK"));
        m_okResult = mrWaiting;
        break;
    case 3:
        CardPanel1->setCurrentIndex(2);
        bbnOk->setText(texts.Text(u"IDS_2"));
        bbnOk->setFixedWidth(120);
        m_okResult = mrBreakSeal;
        break;
    // Any other status leaves card and caption as they were, and OK ends like Cancel, with no
    // request sent.
    default:
        m_okResult = QDialog::Rejected;
        break;
    }
    UpdateOkButton();
}

void TfrmSealQuery::UpdateOkButton()
{
    // Status 1 alone demands a reason; for every other status the button is enabled whatever the
    // box holds.
    bbnOk->setEnabled(FSealStatus != 1 || !reReasonForAccess->toPlainText().isEmpty());
}

void TfrmSealQuery::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const TVirtualImageList& icons = dmStorage().Images().svgLarge;
    for (std::size_t card = 0; card < m_cardIcons.size(); ++card)
        if (kCardIcons[card] < icons.Count())
            m_cardIcons[card]->setPixmap(QPixmap::fromImage(icons.Image(kCardIcons[card])));
    if (CardPanel1->currentIndex() == 0)
        reReasonForAccess->setFocus();
}

// Both buttons end here, so this is the one place where requests are sent. Cancel and mrWaiting
// pass straight through.
void TfrmSealQuery::done(int result)
{
    if (FEntry && (result == mrBreakSeal || result == mrRequestApproval)) {
        IServerManager* session = ServerManager();
        const TCurFile* file = FileRecordOfEntry(*FEntry);
        bool succeeded = false;
        if (session && file)
            succeeded = result == mrBreakSeal
                            ? session->BreakSeal(*file, *FEntry)
                            : session->RequestApproval(*file, *FEntry, reReasonForAccess->toPlainText());
        // Returning without the base call keeps exec running, so the user can try again or cancel.
        // A missing session or file record counts as a failure too.
        if (!succeeded) {
            MessageBoxes().ShowMessage(mtWarning, QString(), session ? session->LastServerResponse() : QString());
            return;
        }
    }
    QDialog::done(result);
}

bool ShowSealQueryDialog(TInfo2Item& entry)
{
    const TModalStateGuard modal;
    TfrmSealQuery dialog;
    dialog.SetEntry(&entry);
    // A sent request (4) and a wait (5) both give false, so neither is taken for access.
    return dialog.exec() == TfrmSealQuery::mrBreakSeal;
}

} // namespace sv
