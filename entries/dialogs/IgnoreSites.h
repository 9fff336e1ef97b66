#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;

namespace Ui {
class TfrmIgnoreSites;
} // namespace Ui

namespace sv {

// Edits a list of one-line texts (a database's categories, its ignored web sites). The list lives in the
// list box until OK; the caller reads it back then.
class TfrmIgnoreSites : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmIgnoreSites(QWidget* owner);
    ~TfrmIgnoreSites() override;

    Ui::TfrmIgnoreSites& Form() const { return *ui; }
    QAction* Action(const char* name) const;

    void SetLabel(const QString& text);
    // Shows the lines normalised.
    void SetLines(const QStringList& lines);
    // The list box's lines as they stand.
    QStringList Lines() const;
    // The selected line; none without a selection.
    std::optional<QString> SelectedLine() const;

    void acAddExecute();
    void acReplaceExecute();
    void acDeleteExecute();
    void acClearExecute();
    void acLoadExecute();
    void acSaveExecute();
    void UpdateActions();

private:
    bool IsNewLine() const;
    void ShowFileError(const QString& text);

    std::unique_ptr<Ui::TfrmIgnoreSites> ui;
};

// Runs the list editor on lines; true on OK, with lines replaced and selected set to the line selected
// then (kept without a selection). Lines are unchanged otherwise.
bool EditStringList(QWidget* owner, QStringList& lines, const QString& caption, const QString& label, QString& selected,
                    const QString& helpKeyword);

} // namespace sv
