#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmTotpSettings;
class TfrmAddURLTemplate;
}

namespace sv {

class TInfo2Item;

// The secret and the generation parameters of an entry's one-time codes.
class TfrmTotpSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTotpSettings(QWidget* owner);
    ~TfrmTotpSettings() override;

    Ui::TfrmTotpSettings& Form() const { return *ui; }
    // Values outside the boxes' ranges come up clamped to the nearest bound.
    void Load(const TInfo2Item& entry);
    void Save(TInfo2Item& entry) const;
    // SHA-1, 6 digits, 30 seconds; the secret stays.
    void btnDefaultsClick();

private:
    std::unique_ptr<Ui::TfrmTotpSettings> ui;
};

// Turns an address into the pattern an entry is associated with: its folder, its site or a custom text.
class TfrmAddURLTemplate : public QDialog
{
    Q_OBJECT

public:
    TfrmAddURLTemplate(QWidget* owner, const QString& address);
    ~TfrmAddURLTemplate() override;

    Ui::TfrmAddURLTemplate& Form() const { return *ui; }
    QString Result() const;

private:
    std::unique_ptr<Ui::TfrmAddURLTemplate> ui;
};

// True on OK, the entry unchanged otherwise.
bool EditTotpSettings(QWidget* owner, TInfo2Item& entry);
// True on OK with the chosen pattern, which may be empty.
bool ShowURLAssociation(QWidget* owner, const QString& address, QString& pattern);

} // namespace sv
