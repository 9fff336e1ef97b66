#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmSaveTemplate;
}

namespace sv {

// The name prompt of a generator template: the stored names to choose from, or a new one typed.
class TfrmSaveTemplate : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSaveTemplate(QWidget* owner);
    ~TfrmSaveTemplate() override;

    Ui::TfrmSaveTemplate& Form() const { return *ui; }
    void Fill(const QStringList& names, const QString& proposed);
    // The typed name without leading and trailing blanks.
    QString Name() const;

private:
    void UpdateActions();

    std::unique_ptr<Ui::TfrmSaveTemplate> ui;
};

// True on OK, with the name trimmed.
bool ShowSaveTemplateDialog(QWidget* owner, const QStringList& names, QString& name);

} // namespace sv
