/*
 * Two small dialogs, each with a function that runs it modally and hands over the result only
 * after OK. The first copies an entry's one-time code settings into its controls and back. The
 * second offers patterns made from an address as radio buttons, whose captions are themselves the
 * patterns returned.
 */
#include "entries/dialogs/TotpSettings.h"

#include "ui_AddURLTemplate.h"
#include "ui_TotpSettings.h"

#include "core/common/Urls.h"
#include "core/model/Info2Item.h"
#include "services/globals/ModalState.h"
#include "services/urls/WebAddress.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace sv {

TfrmTotpSettings::TfrmTotpSettings(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmTotpSettings>())
{
    ui->setupUi(this);
    connect(ui->btnDefaults, &QPushButton::clicked, this, [this] { btnDefaultsClick(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTotpSettings::~TfrmTotpSettings() = default;

void TfrmTotpSettings::Load(const TInfo2Item& entry)
{
    ui->edtSecret->setText(entry.Secret);
    // An algorithm number above 2 has no place in the list and comes up as the first one; OK then
    // stores that choice.
    ui->cbAlgorithm->setCurrentIndex(entry.TotpAlg <= 2 ? entry.TotpAlg : 0);
    // The boxes clamp to their ranges: digits 4 to 16, period 10 to 300 seconds.
    ui->nbDigits->setValue(entry.TotpDigits);
    ui->nbPeriod->setValue(entry.TotpPeriod);
}

void TfrmTotpSettings::Save(TInfo2Item& entry) const
{
    entry.Secret = ui->edtSecret->text();
    // A combo box without a selection reports -1, which would become 255 as a quint8; the lower
    // bound turns it into 0.
    entry.TotpAlg = quint8(std::max(0, ui->cbAlgorithm->currentIndex()));
    entry.TotpDigits = quint8(ui->nbDigits->value());
    entry.TotpPeriod = quint16(ui->nbPeriod->value());
}

void TfrmTotpSettings::btnDefaultsClick()
{
    ui->cbAlgorithm->setCurrentIndex(0);
    ui->nbDigits->setValue(6);
    ui->nbPeriod->setValue(30);
}

TfrmAddURLTemplate::TfrmAddURLTemplate(QWidget* owner, const QString& address)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmAddURLTemplate>())
{
    ui->setupUi(this);
    const QString exact = QLatin1Char('*') + ExtractURLFolder(address) + QLatin1Char('*');
    ui->rbExact->setText(exact);
    ui->rbMask->setText(URLToSiteMask(address));
    // When folder and site give the same pattern, only the site button is shown, and it is the one
    // ticked at the start.
    ui->rbExact->setVisible(exact != ui->rbMask->text());
    ui->edtCustomMask->setText(address);
    ui->rbMask->setChecked(true);
    ui->edtCustomMask->setEnabled(false);
    // Switching buttons fires toggled on both the old and the new one, so the handler reads the
    // custom button's state and does not rely on which one sent the signal.
    for (QRadioButton* button : {ui->rbExact, ui->rbMask, ui->rbCustomMask})
        connect(button, &QRadioButton::toggled, this,
                [this] { ui->edtCustomMask->setEnabled(ui->rbCustomMask->isChecked()); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAddURLTemplate::~TfrmAddURLTemplate() = default;

QString TfrmAddURLTemplate::Result() const
{
    if (ui->rbExact->isChecked())
        return ui->rbExact->text();
    if (ui->rbMask->isChecked())
        return ui->rbMask->text();
    // Only the typed pattern is trimmed; the other two are returned as they are shown.
    return ui->edtCustomMask->text().trimmed();
}

bool EditTotpSettings(QWidget* owner, TInfo2Item& entry)
{
    const TModalStateGuard modal;
    TfrmTotpSettings form(owner);
    form.Load(entry);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Save(entry);
    return true;
}

bool ShowURLAssociation(QWidget* owner, const QString& address, QString& pattern)
{
    const TModalStateGuard modal;
    TfrmAddURLTemplate form(owner, address);
    if (form.exec() != QDialog::Accepted)
        return false;
    pattern = form.Result();
    return true;
}

} // namespace sv
