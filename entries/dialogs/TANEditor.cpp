/*
 * Edits a single TAN, or collects several in a row. The edit path loads the caller's TAN into the
 * controls and writes it back only after OK. The add path works on a private copy of the list that
 * always ends with the TAN being typed; Next stores it and appends a fresh one, and OK copies the
 * whole list back. Closing goes through done(), which asks its questions before it lets the dialog
 * end.
 */
#include "entries/dialogs/TANEditor.h"

#include "ui_TANEditor.h"

#include "core/common/DateTimes.h"
#include "core/model/TANItems.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "ui/base/FormTexts.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace sv {

// Amounts are whole numbers in ten-thousandths, so 125000 shows as 12.50 in a locale with a
// decimal point.
QString TANAmountText(std::int64_t amount)
{
    return QLocale().toString(double(amount) / 10000.0, 'f', 2);
}

std::int64_t TANAmountFromText(const QString& text)
{
    bool number = false;
    const double value = QLocale().toDouble(text.trimmed(), &number);
    // Rounds instead of truncating, because a decimal fraction is rarely exact in binary and could
    // land just below the intended whole number.
    return number ? std::llround(value * 10000.0) : 0;
}

TfrmTANEditor::TfrmTANEditor(QWidget* owner, bool addMode, const TTANItems* list)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmTANEditor>()), FAddMode(addMode), m_list(list),
      FTempTANs(std::make_unique<TTANItems>())
{
    ui->setupUi(this);
    ui->btnNext->setVisible(addMode);
    ui->btnNext->setDefault(addMode);
    ui->btnOK->setDefault(!addMode);
    // Auto-default is switched off as well in add mode, so that Enter goes to Next and OK does not
    // claim it when focused among the buttons.
    ui->btnOK->setAutoDefault(!addMode);
    setWindowTitle(addMode ? FormText("TfrmTANEditor.IDS_2", "Add TAN") : FormText("TfrmTANEditor.IDS_3", "Edit TAN"));
    connect(ui->chkUsed, &QCheckBox::toggled, ui->dtUsed, &QWidget::setEnabled);
    connect(ui->edtValue, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->edtNumber->setFocus();
}

TfrmTANEditor::~TfrmTANEditor() = default;

void TfrmTANEditor::LoadTAN(TTANItem& tan)
{
    // The dialog keeps this pointer as the current TAN: CheckDuplicates skips it by address and
    // btnNextClick saves into it, so it must outlive the dialog's use of it.
    FTanItem = &tan;
    ui->edtNumber->setText(tan.SNumber);
    ui->edtValue->setText(tan.GetValue());
    ui->edtAmount->setText(TANAmountText(tan.Amount));
    ui->memComments->setPlainText(tan.Comment);
    // A date of 1.0 or less means unused. The date box then shows the current time, disabled,
    // ready for when the user ticks it.
    const bool used = tan.Used > 1.0;
    ui->chkUsed->setChecked(used);
    ui->dtUsed->setEnabled(used);
    ui->dtUsed->setDateTime(ToQDateTime(used ? tan.Used : EntryDialogNow()));
    ui->edtCCode->setText(tan.CCode);
    // Called directly because textChanged stays silent when the new value equals the old one, as
    // when an empty TAN follows an empty box.
    UpdateActions();
}

void TfrmTANEditor::SaveTAN(TTANItem& tan) const
{
    tan.SNumber = ui->edtNumber->text();
    tan.SetValue(ui->edtValue->text());
    tan.Amount = TANAmountFromText(ui->edtAmount->text());
    tan.Comment = ui->memComments->toPlainText();
    tan.Used = ui->chkUsed->isChecked() ? FromQDateTime(ui->dtUsed->dateTime()) : 0;
    tan.CCode = ui->edtCCode->text();
}

void TfrmTANEditor::SetUsedToday()
{
    const QDateTime shown = ui->dtUsed->dateTime();
    ui->dtUsed->setDateTime(QDateTime(ToQDateTime(EntryDialogNow()).date(), shown.time()));
    ui->chkUsed->setChecked(true);
}

// Asks at most once about the number and once about the value, however many TANs match. Used TANs
// do not count. Numbers must match exactly, values regardless of case.
bool TfrmTANEditor::CheckDuplicates()
{
    const TTANItems* list = FAddMode ? FTempTANs.get() : m_list;
    if (list == nullptr)
        return true;
    const QString number = ui->edtNumber->text();
    const QString value = ui->edtValue->text();
    bool numberAccepted = false;
    bool valueAccepted = false;
    for (const TTANItem& other : *list) {
        if (&other == FTanItem || other.Used > 1.0)
            continue;
        if (!numberAccepted && other.SNumber == number) {
            if (!MessageBoxes().AskWarningQuestion(
                    QString(),
                    FormText("TfrmTANEditor.IDS_0", "Another unused TAN with the same number exists. Continue?")))
                return false;
            numberAccepted = true;
        }
        if (!valueAccepted && other.GetValue().compare(value, Qt::CaseInsensitive) == 0) {
            if (!MessageBoxes().AskWarningQuestion(
                    QString(),
                    FormText("TfrmTANEditor.IDS_1", "Another unused TAN with the same value exists. Continue?")))
                return false;
            valueAccepted = true;
        }
    }
    return true;
}

void TfrmTANEditor::btnNextClick()
{
    if (!FAddMode || ui->edtValue->text().trimmed().isEmpty() || !CheckDuplicates())
        return;
    SaveTAN(*FTanItem);
    // Counted before LoadTAN, whose UpdateActions then keeps OK enabled although the new TAN's
    // value is still empty.
    ++FAdded;
    LoadTAN(*FTempTANs->Add());
    ui->edtValue->setFocus();
}

void TfrmTANEditor::UpdateActions()
{
    const bool value = !ui->edtValue->text().trimmed().isEmpty();
    ui->btnNext->setEnabled(value);
    ui->btnOK->setEnabled(value || (FAddMode && FAdded > 0));
}

void TfrmTANEditor::done(int result)
{
    // Returning without the base call keeps the dialog open with its contents.
    if (result == QDialog::Accepted && !CheckDuplicates())
        return;
    if (result != QDialog::Accepted && FAddMode && FAdded > 0 &&
        !MessageBoxes().AskWarningQuestion(
            QString(), FormText("TfrmTANEditor.IDS_4",
                                "There are %d new TANs in memory. Are you sure you want to cancel all the changes?")
                           .replace(QStringLiteral("%d"), QString::number(FAdded))))
        return;
    QDialog::done(result);
}

bool ShowTANEditor(QWidget* owner, TTANItem& tan, bool used, const TTANItems* list)
{
    const TModalStateGuard modal;
    TfrmTANEditor form(owner, false, list);
    form.LoadTAN(tan);
    if (used)
        form.SetUsedToday();
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveTAN(tan);
    return true;
}

bool ShowAddTANs(QWidget* owner, TTANItems& tans)
{
    const TModalStateGuard modal;
    TfrmTANEditor form(owner, true, nullptr);
    form.TempTANs().Assign(tans);
    form.LoadTAN(*form.TempTANs().Add());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The last TAN was never passed through Next: it is saved if it has a value, otherwise the
    // blank entry is removed so that it does not reach the caller's list.
    TTANItem* last = form.Current();
    if (!form.Form().edtValue->text().trimmed().isEmpty())
        form.SaveTAN(*last);
    else
        form.TempTANs().Delete(form.TempTANs().IndexOf(last));
    tans.Assign(form.TempTANs());
    return true;
}

} // namespace sv
