/*
 * Interrupts the program with a question after many quick accesses to entries and reports whether
 * the user allowed it to go on. AskAccessPermission builds the dialog under a modal guard and
 * compares its result with mrAllow, so each other way of closing it counts as a refusal. The
 * form's widgets are placed in the client area that the dialog template provides.
 */
#include "databases/prompts/PermissionDialog.h"
#include "databases/prompts/PermissionForm.h"

#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/texts/FormatText.h"

#include "ui_PermissionDialog.h"

#include <QPixmap>

namespace sv {

namespace {

constexpr int kWarningImage = 66;
constexpr auto kNeedsPermission = "%s needs your permission to continue.";
constexpr auto kExplanation = "An attempt was made within a very short time to access multiple entries.\n\n"
                              "If it was you who accessed the entries, click \"Allow\".\n\n"
                              "If you did not access the entries, please scan your computer for malware "
                              "immediately!";

} // namespace

TfrmPermission::TfrmPermission(QWidget* owner)
    : TfrmDialogTemplate(owner), m_ui(std::make_unique<Ui::PermissionClient>())
{
    setObjectName(QStringLiteral("frmPermission"));
    setWindowTitle(kProgramTitle);
    m_ui->setupUi(ClientArea());
    m_ui->lblTitle->setText(FormatText(QString::fromUtf8(kNeedsPermission), {kProgramTitle}));
    QFont titleFont = m_ui->lblTitle->font();
    titleFont.setBold(true);
    m_ui->lblTitle->setFont(titleFont);
    m_ui->lblText->setText(QString::fromUtf8(kExplanation));
    m_ui->btnAllow->setText(QStringLiteral("Allow"));
    m_ui->btnCancel->setText(QStringLiteral("Cancel"));
    const TVirtualImageList& icons = dmStorage().Images().svgLarge;
    // An icon list that is too short or not loaded leaves the picture empty; the question still
    // works without it.
    if (kWarningImage < icons.Count())
        m_ui->imgWarning->setPixmap(QPixmap::fromImage(icons.Image(kWarningImage)));
    // Ends with mrAllow (4) rather than accept(), whose result 1 AskAccessPermission would take
    // for a refusal.
    connect(m_ui->btnAllow, &QPushButton::clicked, this, [this] { done(mrAllow); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmPermission::reject);
    // A typed Enter that the user did not mean must not allow: Cancel has the focus and is the default.
    m_ui->btnCancel->setFocus();
}

TfrmPermission::~TfrmPermission() = default;

QPushButton* TfrmPermission::btnAllow() const
{
    return m_ui->btnAllow;
}

QPushButton* TfrmPermission::btnCancel() const
{
    return m_ui->btnCancel;
}

// QDialog's own reject() would end with 0; going through done() gives callers mrCancel (2) for the
// button, Esc and the close button alike.
void TfrmPermission::reject()
{
    done(mrCancel);
}

bool AskAccessPermission()
{
    const TModalStateGuard modal;
    TfrmPermission dialog;
    return dialog.exec() == TfrmPermission::mrAllow;
}

} // namespace sv
