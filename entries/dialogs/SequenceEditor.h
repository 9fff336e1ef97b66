#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTreeWidgetItem;

namespace Ui {
class TfrmAddTemplate;
class TfrmCreateTemplate;
} // namespace Ui

namespace sv {

// Composes one auto-complete sequence as a list of steps, from a palette of key, value and delay tokens.
// It works on its own rows; nothing reaches the caller before OK.
class TfrmCreateTemplate : public QDialog
{
    Q_OBJECT

public:
    // customFields: the names the "Custom" menu offers, in that order.
    TfrmCreateTemplate(QWidget* owner, const QStringList& customFields);
    ~TfrmCreateTemplate() override;

    Ui::TfrmCreateTemplate& Form() const { return *ui; }
    QMenu* pmAdditional() const noexcept { return m_additional; }
    QMenu* pmCustomFields() const noexcept { return m_customFields; }
    QAction* Action(const char* name) const;

    // One row per step of the sequence, cut as the player cuts it but with nothing put in.
    void LoadSequence(const QString& sequence);
    // The rows' steps joined, with nothing between them.
    QString Sequence() const;
    // The new row goes after the selected one (at the end without one) and becomes the selection.
    void InsertStep(const QString& step);
    // The hint of the first palette element that inserts the step (ignoring case); empty without one.
    QString DescriptionOf(const QString& step) const;
    void UpdateActions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TPaletteItem
    {
        QString Step;
        QString Hint;
    };

    QAction* AddMenuStep(QMenu* menu, const QString& caption, const QString& step, const QString& hint);
    void AddRow(int index, const QString& step);
    void Renumber();
    int SelectedRow() const;
    void SelectRow(int index);
    void MoveSelected(int by);

    std::unique_ptr<Ui::TfrmCreateTemplate> ui;
    QMenu* m_additional = nullptr;
    QMenu* m_customFields = nullptr;
    // In the order the palette was made: the buttons, then the menu items.
    std::vector<TPaletteItem> m_palette;
    QAction* m_lastAdditional = nullptr;
    QAction* m_lastCustom = nullptr;
};

// Edits sequence in the sequence editor; true on OK, sequence unchanged otherwise.
bool ShowSequenceEditor(QWidget* owner, QString& sequence, const QStringList& customFields);

// Edits a database's list of auto-complete sequences, on its own copy of the list.
class TfrmAddTemplate : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAddTemplate(QWidget* owner);
    ~TfrmAddTemplate() override;

    Ui::TfrmAddTemplate& Form() const { return *ui; }
    QAction* Action(const char* name) const;

    // The field names handed to the editor; empty from the database view.
    QStringList CustomFields;

    void SetSequences(const QStringList& sequences);
    QStringList Sequences() const;

    void acAddExecute();
    void acEditExecute();
    void acDeleteExecute();
    void acClearAllExecute();
    void UpdateActions();

private:
    // The selected line, unless it is the default sequence, which stays as it is.
    QString EditableSelection() const;

    std::unique_ptr<Ui::TfrmAddTemplate> ui;
};

// Edits the list; true on OK, the list unchanged otherwise.
bool EditAutoSequences(QWidget* owner, QStringList& sequences);

} // namespace sv
