/*
 * Asks for the name of a generator template, picked from the stored names or typed, and hands it
 * back trimmed; OK can be pressed only while the trimmed name is not empty.
 */
#include "tools/SaveTemplate.h"

#include "ui_SaveTemplate.h"

#include "services/globals/ModalState.h"

#include <QLineEdit>

namespace sv {

TfrmSaveTemplate::TfrmSaveTemplate(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmSaveTemplate>())
{
    ui->setupUi(this);
    // Typing a known name in another letter case must not pick the stored spelling.
    ui->cbTemplate->setInsertPolicy(QComboBox::NoInsert);
    ui->cbTemplate->setCompleter(nullptr);
    connect(ui->cbTemplate, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

TfrmSaveTemplate::~TfrmSaveTemplate() = default;

void TfrmSaveTemplate::Fill(const QStringList& names, const QString& proposed)
{
    ui->cbTemplate->clear();
    ui->cbTemplate->addItems(names);
    // An unknown proposal gives index -1, so nothing is selected and the edit text is emptied
    // below. The index must be set explicitly because a combo box selects its first item when
    // items are added to an empty one.
    ui->cbTemplate->setCurrentIndex(int(names.indexOf(proposed)));
    if (ui->cbTemplate->currentIndex() < 0)
        ui->cbTemplate->setEditText(QString());
    UpdateActions();
}

QString TfrmSaveTemplate::Name() const
{
    return ui->cbTemplate->currentText().trimmed();
}

void TfrmSaveTemplate::UpdateActions()
{
    ui->btnOK->setEnabled(!Name().isEmpty());
}

bool ShowSaveTemplateDialog(QWidget* owner, const QStringList& names, QString& name)
{
    TModalStateGuard modal;
    TfrmSaveTemplate prompt(owner);
    prompt.Fill(names, name);
    if (prompt.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so a cancelled prompt leaves the caller's name as it was.
    name = prompt.Name();
    return true;
}

} // namespace sv
