/*
 * Edits a list of lines in a modal dialog, with the list box as the working copy. EditStringList
 * fills it through SetLines, runs the dialog and reads it back after OK. The toolbar actions are
 * made in the constructor and found again by object name. The handlers that change the list call
 * UpdateActions, as do changes of the selection or of the edit box, so the enabled state follows
 * what IsNewLine and the selection allow. Loading and saving pass through a file chooser and
 * report errors in a message box.
 */
#include "entries/dialogs/IgnoreSites.h"

#include "ui_IgnoreSites.h"

#include "core/common/Exceptions.h"
#include "entries/core/ListFile.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "ui/base/FormTexts.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QToolBar>

namespace sv {

namespace {

constexpr auto kListFileFilters = "Text Files (*.txt *.dat);;Any Files (*)";

QString IgnoreSitesText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmIgnoreSites.") + id).constData(), english);
}

} // namespace

TfrmIgnoreSites::TfrmIgnoreSites(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmIgnoreSites>())
{
    ui->setupUi(this);
    ui->ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The object name is the key by which Action finds the action later. UpdateActions uses those
    // results directly, so the actions must exist before its first call.
    const auto add = [this](const char* name, const QString& text, void (TfrmIgnoreSites::*handler)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        ui->ToolBar1->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    add("acAdd", IgnoreSitesText("acAdd", "Add"), &TfrmIgnoreSites::acAddExecute);
    add("acReplace", IgnoreSitesText("acReplace", "Replace"), &TfrmIgnoreSites::acReplaceExecute);
    add("acDelete", IgnoreSitesText("acDelete", "Delete"), &TfrmIgnoreSites::acDeleteExecute);
    add("acClear", IgnoreSitesText("acClear", "Clear"), &TfrmIgnoreSites::acClearExecute);
    ui->ToolBar1->addSeparator();
    add("acLoad", IgnoreSitesText("acLoad", "Load from file"), &TfrmIgnoreSites::acLoadExecute);
    add("acSave", IgnoreSitesText("acSave", "Save to file"), &TfrmIgnoreSites::acSaveExecute);

    // A click on a line copies it into the edit box; one that leaves no line selected empties it.
    connect(ui->lbList, &QListWidget::itemSelectionChanged, this, [this] {
        const std::optional<QString> line = SelectedLine();
        ui->edtSite->setText(line.value_or(QString()));
        // Needed besides the textChanged connection: setText gives no signal when the text stays
        // the same, yet the selection has changed.
        UpdateActions();
    });
    connect(ui->edtSite, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

TfrmIgnoreSites::~TfrmIgnoreSites() = default;

// Gives null for a name that was not added in the constructor.
QAction* TfrmIgnoreSites::Action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TfrmIgnoreSites::SetLabel(const QString& text)
{
    ui->Label1->setText(text);
}

void TfrmIgnoreSites::SetLines(const QStringList& lines)
{
    ui->lbList->clear();
    ui->lbList->addItems(NormaliseList(lines));
    // Adding lines changes neither the edit box nor the selection, so no signal would refresh the
    // actions.
    UpdateActions();
}

QStringList TfrmIgnoreSites::Lines() const
{
    QStringList lines;
    for (int i = 0; i < ui->lbList->count(); ++i)
        lines << ui->lbList->item(i)->text();
    return lines;
}

std::optional<QString> TfrmIgnoreSites::SelectedLine() const
{
    const QList<QListWidgetItem*> selected = ui->lbList->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first()->text();
}

// True when the edit box holds a text that the list lacks. Case is ignored: with "example.com"
// listed, "Example.com" is not new. Selecting a line copies it into the box, so the text is not
// new until the user edits it.
bool TfrmIgnoreSites::IsNewLine() const
{
    const QString text = ui->edtSite->text();
    if (text.isEmpty())
        return false;
    for (int i = 0; i < ui->lbList->count(); ++i)
        if (ui->lbList->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void TfrmIgnoreSites::acAddExecute()
{
    if (!IsNewLine())
        return;
    ui->lbList->addItem(ui->edtSite->text());
    // Selecting the new row copies its text into the edit box through the selection handler, so
    // the box is emptied only after this. The line stays selected, and OK would hand it back as
    // the selected one.
    ui->lbList->setCurrentRow(ui->lbList->count() - 1);
    ui->edtSite->clear();
    UpdateActions();
}

void TfrmIgnoreSites::acReplaceExecute()
{
    QListWidgetItem* current = ui->lbList->currentItem();
    // The list can have a current item that is not selected, for example after clearSelection, so
    // both are checked.
    if (!IsNewLine() || current == nullptr || !current->isSelected())
        return;
    current->setText(ui->edtSite->text());
    UpdateActions();
}

void TfrmIgnoreSites::acDeleteExecute()
{
    const QList<QListWidgetItem*> selected = ui->lbList->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting a QListWidgetItem also takes it out of its list. The selection may then move to a
    // neighbour; clearing it keeps a second Delete from removing a line the user did not pick.
    delete selected.first();
    ui->lbList->clearSelection();
    ui->edtSite->clear();
    UpdateActions();
}

void TfrmIgnoreSites::acClearExecute()
{
    ui->lbList->clear();
    // With the list empty, whatever text remains in the edit box counts as new.
    UpdateActions();
}

void TfrmIgnoreSites::ShowFileError(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

void TfrmIgnoreSites::acLoadExecute()
{
    const std::optional<TFileChoice> choice =
        EntryDialogEnvironment().ChooseFile(this, false, QString::fromLatin1(kListFileFilters), QString());
    if (!choice || choice->FileName.isEmpty())
        return;
    // The file is read into a local list first, so a read error leaves the shown lines as they
    // were. On success the file's lines replace the list instead of joining it.
    QStringList lines;
    try {
        lines = ReadListFile(choice->FileName);
    } catch (const Exception& error) {
        ShowFileError(error.Message());
        return;
    }
    SetLines(lines);
}

void TfrmIgnoreSites::acSaveExecute()
{
    if (ui->lbList->count() == 0)
        return;
    const std::optional<TFileChoice> choice =
        EntryDialogEnvironment().ChooseFile(this, true, QString::fromLatin1(kListFileFilters), QString());
    if (!choice || choice->FileName.isEmpty())
        return;
    QString fileName = choice->FileName;
    // A name without a suffix gets one: "sites" becomes "sites.txt", while "sites.dat" stays.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".txt");
    try {
        WriteListFile(fileName, Lines());
    } catch (const Exception& error) {
        ShowFileError(error.Message());
    }
}

void TfrmIgnoreSites::UpdateActions()
{
    const bool isNew = IsNewLine();
    const bool hasSelection = !ui->lbList->selectedItems().isEmpty();
    Action("acAdd")->setEnabled(isNew);
    // Depends on the text alone; acReplaceExecute checks for a selected line itself.
    Action("acReplace")->setEnabled(isNew);
    Action("acDelete")->setEnabled(hasSelection);
    Action("acClear")->setEnabled(ui->lbList->count() > 0);
    Action("acSave")->setEnabled(ui->lbList->count() > 0);
}

bool EditStringList(QWidget* owner, QStringList& lines, const QString& caption, const QString& label, QString& selected,
                    const QString& helpKeyword)
{
    const TModalStateGuard modal;
    TfrmIgnoreSites form(owner);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    form.setProperty("helpKeyword", helpKeyword);
    form.SetLabel(label);
    form.SetLines(lines);
    if (form.exec() != QDialog::Accepted)
        return false;
    lines = form.Lines();
    // Without a selection the caller's value is kept, and the value passed in is not used to
    // preselect a line.
    if (const std::optional<QString> line = form.SelectedLine())
        selected = *line;
    return true;
}

} // namespace sv
