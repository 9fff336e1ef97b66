/*
 * Drives the import dialog from the choice of a source to the insertion of what was read. Next
 * runs the page's reading through NextStep: the file's bytes are loaded on the dialog's thread,
 * parsed on a background thread into a fresh collection, enciphered with the target's key if it
 * has one, and moved to m_tmp. What was read stays in m_tmp until the dialog is accepted and
 * RunImportWizard calls InsertImportedItems. The target is taken from the folder box each time it
 * is needed, and its key must be unlocked before a reading can be joined.
 */
#include "exchange/import/ImportWizard.h"

#include "ui_ImportWizard.h"

#include "exchange/core/text/ImportFile.h"
#include "exchange/core/wizard/ImportFormats.h"
#include "exchange/core/wizard/ImportPreparation.h"
#include "exchange/import/GroupComboBox.h"
#include "exchange/import/ImportReaders.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "entries/EntryEditorView.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/ServerItems.h"
#include "services/neighbours/SignInPrompts.h"

#include <QFileDialog>
#include <QFileInfo>

#include <functional>

namespace sv {
namespace {

constexpr int kModifyRight = 2;

const QString kQuitQuestion = QStringLiteral("Do you want to quit the Wizard?");
const QString kFinish = QStringLiteral("Finish");
const QString kNext = QStringLiteral("Next >");
const QString kServerImportError = QStringLiteral("Error importing passwords on server.");
const QString kOpenTitle = QStringLiteral("Import passwords...");

// Indexed by the page number, so a page added to PageControl needs its keyword at the same place
// here.
const char* const kHelpKeywords[] = {"import-wizard-start", "import-wizard-csv", "import-wizard-finished"};

// Walks the tree depth first; act sees a folder before the folder's contents.
void ForEachItem(TInfo2Items& items, const std::function<void(TInfo2Item&)>& act)
{
    for (TInfo2Item& item : items) {
        act(item);
        if (item.IsGroup)
            ForEachItem(item.SubItems(), act);
    }
}

} // namespace

TfrmImportWizard::TfrmImportWizard(IEntryEditorView& view, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmImportWizard>()), m_view(view)
{
    ui->setupUi(this);
    ui->cbFormat->addItems(ImportFormatCaptions());
    ui->cbFormat->setCurrentIndex(-1);
    if (TPassFile* database = m_view.WorkingFile()) {
        FillGroupComboBox(*ui->cbGroup, GroupComboItems(*database, nullptr), m_view.imlMainSmall());
        ui->cbGroup->setCurrentIndex(0);
    }
    ConnectCsvPage();
    // Connected after the boxes are filled, so that filling them does not run UpdateActions on
    // each change; PageControlChange below sets the first state once.
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(ui->edtSource, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->cbGroup, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    connect(ui->cbFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    ui->PageControl->setCurrentIndex(0);
    PageControlChange();
}

TfrmImportWizard::~TfrmImportWizard()
{
    // Ends the thread while the widgets and m_tmp still exist; members are destroyed only after
    // this body.
    m_reading.CancelAndWait();
}

void TfrmImportWizard::SelectTarget(const TInfo2Items* target)
{
    int found = -1;
    for (int i = 0; i < ui->cbGroup->count() && found < 0; ++i)
        if (static_cast<const TInfo2Items*>(ui->cbGroup->itemData(i).value<void*>()) == target)
            found = i;
    // Without a match this is -1, which clears the box; SelectedTarget is then null and Next stays
    // disabled on the first page.
    ui->cbGroup->setCurrentIndex(found);
    UpdateActions();
}

TInfo2Items* TfrmImportWizard::SelectedTarget() const
{
    return GroupComboCollection(*ui->cbGroup);
}

int TfrmImportWizard::Format() const
{
    return ui->cbFormat->currentIndex();
}

// Derives the buttons from the current page. The first page needs an existing file and a selected
// folder, the second at least one CSV column. A missing format does not disable Next here;
// NextStep passes it to ImportNextStep, whose 0 keeps the page.
void TfrmImportWizard::UpdateActions()
{
    const int page = ui->PageControl->currentIndex();
    const bool last = page == ui->PageControl->count() - 1;
    ui->btnBack->setEnabled(page > 0);
    ui->btnNext->setText(last ? kFinish : kNext);
    bool next = true;
    if (page == 0) {
        const QString source = ui->edtSource->text();
        next = !source.isEmpty() && QFileInfo(source).isFile() && SelectedTarget() != nullptr;
        ui->lblStart->setVisible(next);
        ui->lblStart->setText(ImportStartHint(source));
    } else if (page == 1) {
        next = ui->vtCSV->rowCount() > 0;
    }
    ui->btnNext->setEnabled(next);
}

void TfrmImportWizard::PageControlChange()
{
    setProperty("helpKeyword", QString::fromLatin1(kHelpKeywords[ui->PageControl->currentIndex()]));
    UpdateActions();
}

void TfrmImportWizard::btnNextClick()
{
    // Checked afresh, as the source file may have disappeared since the last change of a field,
    // and this public method can be called without the button.
    UpdateActions();
    if (!ui->btnNext->isEnabled())
        return;
    if (ui->PageControl->currentIndex() == ui->PageControl->count() - 1) {
        accept();
        return;
    }
    const int step = NextStep();
    if (step == 0)
        return;
    ui->PageControl->setCurrentIndex(ui->PageControl->currentIndex() + step);
    PageControlChange();
}

void TfrmImportWizard::btnBackClick()
{
    if (ui->PageControl->currentIndex() == 0)
        return;
    // A target still being chosen in the mapping grid is dropped, not stored, before the page
    // changes.
    m_editLink.CancelEdit();
    ui->PageControl->setCurrentIndex(ui->PageControl->currentIndex() - BackStep());
    PageControlChange();
}

// Runs the current page's reading and answers how far to go forward. The first page unlocks the
// target, then either loads the CSV columns or reads the file with the format's reader; the
// mapping page reads by its columns. The step is returned only when all of it succeeded, so a
// failure leaves the user on the page.
int TfrmImportWizard::NextStep()
{
    UpdateActions();
    const int page = ui->PageControl->currentIndex();
    const int format = Format();
    const int step = ImportNextStep(page, format);
    if (step == 0)
        return 0;
    try {
        if (page == 0) {
            UnlockTarget();
            if (format == kCsvImportFormat) {
                LoadCsvColumns(true);
            } else {
                const TImportReader reader = ImportReaderOf(format);
                if (!reader)
                    throw EFeatureNotAvailable();
                const QByteArray bytes = ReadImportFile(ui->edtSource->text());
                // Capturing by reference is sound because Run joins the thread before Read
                // returns, while reader and bytes still exist.
                Read([&reader, &bytes](TInfo2Items& into, const std::atomic_bool& cancel) {
                    return reader(bytes, into, cancel);
                });
            }
        } else {
            ImportCsv();
        }
        // Works on the whole of m_tmp, earlier readings included. It also runs when only the CSV
        // columns were loaded; the count is then that of the earlier readings.
        PrepareImportedItems(m_tmp, KnownFingerprints(*m_view.WorkingFile()), ui->chkSkipDuplicates->isChecked());
        const int count = CountImportedEntries(m_tmp);
        ui->lblResults2->setText(QString::number(count));
        ui->lblInsert->setVisible(count > 0);
    } catch (const EAbort&) {
        // The silent end, as when no target is selected or the database's second password was not
        // given: no message, and the page stays.
        return 0;
    } catch (const std::exception& error) {
        ShowError(error);
        return 0;
    }
    return step;
}

int TfrmImportWizard::BackStep()
{
    return ImportBackStep(ui->PageControl->currentIndex(), Format());
}

void TfrmImportWizard::ShowError(const std::exception& error)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
}

void TfrmImportWizard::UnlockTarget()
{
    TInfo2Items* target = SelectedTarget();
    TPassFile* database = m_view.WorkingFile();
    // Reading needs a place to go, because JoinReading takes the key from the target.
    if (target == nullptr || database == nullptr)
        throw EAbort();
    // The policy check that the insertion runs asks for a folder's second password; a database-wide one
    // is asked for here too, as nothing read could be enciphered under it otherwise.
    if (TInfo2Item* folder = target->Owner())
        dmStorage().CheckItemPolicy(database, folder, kModifyRight, 0, false);
    else if (!AskSecondPasswordForFile(*database))
        throw EAbort();
}

void TfrmImportWizard::Read(const TBackgroundReading::TWork& work)
{
    // The thread fills this local collection, never m_tmp. If Run raises the reader's exception,
    // JoinReading is not reached, and m_tmp keeps just what earlier readings added.
    TInfo2Items read;
    const QString result = m_reading.Run(work, read);
    JoinReading(read);
    ui->lblResults->setText(result);
}

void TfrmImportWizard::JoinReading(TInfo2Items& read)
{
    // The reader knew no key: what it read is enciphered now with the target's second password, which
    // the target's new items carry, as if they had been added there.
    TInfo2Items* target = SelectedTarget();
    // A target inside a folder uses that folder's Hash, even when it is empty; the database's Hash
    // counts only for a target without an owner. An empty result leaves the items as they were
    // read.
    const QString hash = target && target->Owner() ? target->Owner()->Hash
                         : m_view.WorkingFile()    ? m_view.WorkingFile()->Hash
                                                   : QString();
    if (!hash.isEmpty()) {
        // No password is asked for here: the key must have been unlocked before, which is
        // UnlockTarget's part. A missing key, or an item that cannot take it, throws before
        // anything is moved to m_tmp.
        const TKey128* key = UnlockedKeys().Find(hash);
        if (key == nullptr)
            throw ESecondKeyLocked();
        ForEachItem(read, [&](TInfo2Item& item) {
            if (!item.ModifySecondKey(hash, *key))
                throw ESecondKeyLocked();
        });
    }
    // Only the top-level items are listed, as folders bring their contents along. Collecting the
    // pointers first keeps the move out of the loop over read.
    std::vector<TInfo2Item*> items;
    items.reserve(std::size_t(read.Count()));
    for (TInfo2Item& item : read)
        items.push_back(&item);
    m_tmp.MoveItemsHere(items);
}

void TfrmImportWizard::btnBrowseClick()
{
    QFileDialog dialog(this, kOpenTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = ImportFilterLines();
    dialog.setNameFilters(filters);
    // The filter lines stand in the order of the formats, so the format serves as the index; with
    // -1 no filter is preselected.
    if (const int format = Format(); format >= 0 && format < filters.size())
        dialog.selectNameFilter(filters[format]);
    if (const QString source = ui->edtSource->text(); !source.isEmpty() && QFileInfo(source).isFile())
        dialog.selectFile(source);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ui->edtSource->setText(dialog.selectedFiles().constFirst());
    // A filter that belongs to no format gives a negative number and leaves the chosen format
    // alone.
    if (const int format = ImportFormatOfFilter(dialog.selectedNameFilter()); format >= 0)
        ui->cbFormat->setCurrentIndex(format);
    UpdateActions();
}

bool TfrmImportWizard::InsertImportedItems(TInfo2Items*& target)
{
    // Set before the checks, so the caller's target changes even when the answer is false.
    target = SelectedTarget();
    TPassFile* database = m_view.WorkingFile();
    if (target == nullptr || database == nullptr)
        return false;
    if (TInfo2Item* folder = target->Owner())
        dmStorage().CheckItemPolicy(database, folder, kModifyRight, 0, false);
    else if (!database->CanInsert)
        return false;
    // For a server database the items go out through MakeImport and are not merged into the local
    // target here; a failure shows the server's last response.
    if (IsServerDatabase(m_view.CurFile())) {
        if (ServerItems().MakeImport(m_view.CurFile(), m_tmp, target->Owner()))
            return true;
        MessageBoxes().ShowMessage(mtWarning, kServerImportError, ServerItems().LastServerResponse());
        return false;
    }
    MergeImportedItems(m_tmp, *target);
    return true;
}

void TfrmImportWizard::done(int result)
{
    // Run's event loop is still on the stack during a reading, so a request to close is ignored.
    // Only when the main window closes every dialog is the reading ended, and its thread joined,
    // before the dialog goes.
    if (m_reading.Running()) {
        if (!ClosingModalDialogs())
            return;
        m_reading.CancelAndWait();
    }
    // Finish closes without a question. Answering no to the question leaves the dialog open,
    // because QDialog::done is not reached.
    if (result != QDialog::Accepted && !ClosingModalDialogs() &&
        !MessageBoxes().AskWarningQuestion(windowTitle(), kQuitQuestion))
        return;
    QDialog::done(result);
}

bool RunImportWizard(IEntryEditorView& view, TInfo2Items*& target)
{
    // Declared before the wizard and so destroyed after it: the guard covers the dialog, the
    // insertion and the dialog's destruction.
    const TModalStateGuard modal;
    TfrmImportWizard wizard(view, qobject_cast<QWidget*>(MainWindow()));
    wizard.SelectTarget(target);
    // With nothing read, Finish counts as no import, and target keeps the value it came with.
    if (wizard.exec() != QDialog::Accepted || wizard.TmpCollection().Count() == 0)
        return false;
    return wizard.InsertImportedItems(target);
}

} // namespace sv
