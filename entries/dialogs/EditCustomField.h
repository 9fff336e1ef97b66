#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmEditCustomField;
}

namespace sv {

class TPassFile;
class TPswField;

// Edits one typed field: its name and type (free fields only), its value in a control that suits the
// type, and the web-form input element it is filled into.
class TfrmEditCustomField : public QDialog
{
    Q_OBJECT

public:
    // The name suggestions come from the database's entries; none without one.
    TfrmEditCustomField(QWidget* owner, const TPassFile* database);
    ~TfrmEditCustomField() override;

    Ui::TfrmEditCustomField& Form() const { return *ui; }
    void LoadField(TPswField& field);
    void SaveField(TPswField& field);
    // Shows the control of the chosen type with the field's stored value.
    void cbFieldTypeChange();
    // False, after a warning, when the trimmed name may not be used.
    bool ValidateName();
    void UpdateActions();
    QWidget* FControl() const { return m_control; }

    void done(int result) override;

private:
    std::unique_ptr<Ui::TfrmEditCustomField> ui;
    TPswField* FField = nullptr;
    QWidget* m_control = nullptr;
};

// Opens the editor on the field; true on OK, the field unchanged otherwise.
bool EditCustomField(QWidget* owner, TPswField& field, const TPassFile* activeDatabase);

// The names offered: every field name of the database's password and custom entries, in every folder,
// and the standard labels; sorted, duplicates in any letter case once.
QStringList CustomFieldNameSuggestions(const TPassFile* database);

// Whether "<name>" is one of the auto-complete sequence's own tokens, ignoring case.
bool IsReservedSequenceToken(const QString& name);

} // namespace sv
