/*
 * Asks for a confirmation together with a reason and hands the reason back as an optional string.
 * The four public functions differ in the mode number and in whether a reason is required;
 * AskReason runs the dialog for all of them. The mode selects the texts from kReasonModes, and
 * each edit of the reason decides again whether OK is enabled.
 */
#include "databases/prompts/ConfirmReasonDialog.h"

#include "core/model/PassFile.h"
#include "databases/prompts/PromptParts.h"
#include "databases/prompts/PromptTexts.h"
#include "services/globals/ModalState.h"

#include "ui_ConfirmReasonDialog.h"

#include <QLineEdit>

namespace sv {
namespace {

std::optional<QString> AskReason(int mode, bool required, const QString& caption)
{
    const TModalStateGuard modal;
    TfrmConfirmReason dialog;
    // The caption goes in before SetReasonMode, whose adjustSize() then measures the dialog with
    // it.
    dialog.SetCaptionText(caption);
    dialog.SetReasonMode(mode, required);
    // Esc and Cancel end with another result and give nullopt, which callers must keep apart from
    // an empty reason that was confirmed.
    if (dialog.exec() != TfrmConfirmReason::mrConfirmed)
        return std::nullopt;
    return dialog.Reason();
}

// Without an active database no reason is demanded.
bool DatabaseAsksReason(const TPassFile* database)
{
    return database && database->ReasonDelete;
}

} // namespace

TfrmConfirmReason::TfrmConfirmReason(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmConfirmReason>())
{
    ui->setupUi(this);
    PreparePromptWindow(*this);
    QFont title = ui->lblTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    ui->lblTitle->setFont(title);
    ui->cbReason->lineEdit()->setMaxLength(kMaxReasonLength);
    ShowPromptPicture(ui->imgReason, kReasonPicture);
    connect(ui->cbReason, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] {
        if (ui->btnOK->isEnabled())
            done(mrConfirmed);
    });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->cbReason->setFocus();
}

TfrmConfirmReason::~TfrmConfirmReason() = default;

void TfrmConfirmReason::SetCaptionText(const QString& text)
{
    ui->lblCaption->setText(text);
}

void TfrmConfirmReason::SetReasonMode(int mode, bool reasonRequired)
{
    FMode = mode;
    FReasonRequired = reasonRequired;
    // A mode that is not in the table leaves the form's own texts in place.
    for (const TReasonModeTexts& texts : kReasonModes)
        if (texts.Mode == mode) {
            ui->lblTitle->setText(texts.Title);
            ui->btnOK->setText(texts.OkButton);
            ui->lblReason->setText(reasonRequired ? texts.Required : texts.Optional);
        }
    QFont label = ui->lblReason->font();
    label.setBold(reasonRequired);
    ui->lblReason->setFont(label);
    UpdateActions();
    adjustSize();
}

QString TfrmConfirmReason::Reason() const
{
    return ui->cbReason->currentText().trimmed();
}

void TfrmConfirmReason::UpdateActions()
{
    // Reason() is trimmed, so three blanks count as empty and keep OK disabled while a reason is
    // required.
    ui->btnOK->setEnabled(!FReasonRequired || !Reason().isEmpty());
}

void TfrmConfirmReason::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->cbReason->setFocus();
}

std::optional<QString> AskDeletionReason(const QString& caption, const TPassFile* activeDatabase)
{
    return AskReason(1, DatabaseAsksReason(activeDatabase), caption);
}

// Printing and exporting require a reason whatever the database says, so no database is passed.
std::optional<QString> AskPrintReason(const QString& caption)
{
    return AskReason(2, true, caption);
}

std::optional<QString> AskExportReason(const QString& caption)
{
    return AskReason(3, true, caption);
}

std::optional<QString> AskServerRecycleReason(const QString& caption, const TPassFile* activeDatabase)
{
    return AskReason(4, DatabaseAsksReason(activeDatabase), caption);
}

} // namespace sv
