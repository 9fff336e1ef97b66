/*
 * Rates the passwords of a database in a two-page wizard: the first page chooses the entries, the
 * second lists a score for each, optionally with a breach count. Next gathers the chosen entries
 * and then analyzes them one by one, each giving a result row. Breach lookups run in a worker
 * thread while the user interface thread keeps handling events, so other code can run in the
 * middle of an analysis. For that reason the form is disabled and refuses to close until the run
 * ends. The global ProgressCancelled flag is checked between entries, during lookups and in the
 * pauses after them.
 */
#include "tools/SecurityCheck.h"

#include "ui_SecurityCheck.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/PasswordToolDialogs.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/images/EntryImages.h"
#include "services/passwordtools/BreachLookup.h"
#include "services/passwordtools/PasswordTools.h"
#include "tools/SecurityCheckLists.h"
#include "ui/base/FormTexts.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <thread>

namespace sv {
namespace {

// The length of one round of event handling, and so roughly how late PumpUntil may notice that its
// condition holds.
constexpr int kPumpSliceMs = 10;

// Builds the key from the form's name, for example "TfrmSecurityCheck.btnNext.Caption", and passes
// the English text along with it.
QString CheckText(const QString& id, const QString& english)
{
    return FormText(("TfrmSecurityCheck." + id).toUtf8().constData(), english.toUtf8().constData());
}

// Every caption of the form in the active language.
void TranslateForm(QDialog& form)
{
    form.setWindowTitle(CheckText(QStringLiteral("Caption"), form.windowTitle()));
    // Tool buttons are left out because btnEdit shows the text of its default action, which the
    // last loop translates.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() && qobject_cast<QToolButton*>(button) == nullptr)
            button->setText(CheckText(button->objectName() + QStringLiteral(".Caption"), button->text()));
    for (QLabel* label : form.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            label->setText(CheckText(label->objectName() + QStringLiteral(".Caption"), label->text()));
    for (QAction* action : form.findChildren<QAction*>())
        action->setText(CheckText(action->objectName() + QStringLiteral(".Caption"), action->text()));
}

// Keeps the windows painted and answering in slices until the condition holds.
void PumpUntil(const std::function<bool()>& finished)
{
    // The condition is tested before the first slice, so one that already holds costs no wait.
    // Each round runs a nested event loop in which timers and clicks are delivered, so callers
    // must be ready for their own slots to be called meanwhile.
    while (!finished()) {
        QEventLoop loop;
        QTimer::singleShot(kPumpSliceMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The lookup runs in a worker while this thread keeps the windows going; the progress window's Cancel
// ends it.
TBreachLookup LookUpWhilePumping(const QString& password)
{
    TBreachLookup lookup;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> done = false;
    // The worker writes to locals of this function by reference, so it must be joined before
    // returning. It sets done after storing the lookup, and the result is read here only after the
    // join.
    std::thread worker([&] {
        lookup = PasswordTools().LookUpBreachCount(password, &cancelled);
        done = true;
    });
    PumpUntil([&] {
        // Cancel only raises the flag for the client; the wait still lasts until the worker has
        // finished, because it uses the variables above.
        if (ProgressCancelled)
            cancelled = true;
        return done.load();
    });
    worker.join();
    return lookup;
}

// The client's words when it has them, otherwise the reason without its full stop.
QString OfflineReason(const TBreachLookup& lookup)
{
    if (!lookup.Detail.isEmpty())
        return lookup.Detail;
    QString reason = lookup.Reason();
    // The reason is put in brackets inside a longer question, so "No answer." becomes "No answer"
    // there.
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

// The form disabled, the hourglass and the labels of the analysis, restored on every way out.
class TBusyForm
{
public:
    TBusyForm(QDialog& form, bool& busy) : m_form(form), m_busy(busy)
    {
        // The flag makes reject() ignore attempts to close. The destructor clears it without
        // restoring an earlier value, so two of these must not be nested; CollectEntries releases
        // its own before AnalyzeEntries makes another.
        m_busy = true;
        m_form.setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyForm()
    {
        QApplication::restoreOverrideCursor();
        m_form.setEnabled(true);
        m_busy = false;
    }
    TBusyForm(const TBusyForm&) = delete;
    TBusyForm& operator=(const TBusyForm&) = delete;

private:
    QDialog& m_form;
    bool& m_busy;
};

// Ties the progress window to a scope, so it is hidden on an early return or an exception as well.
class TProgressShown
{
public:
    TProgressShown(const QString& caption, const QString& detail, int count)
    {
        ShowProgress(caption, detail, 0, count);
    }
    ~TProgressShown() { HideProgress(); }
    TProgressShown(const TProgressShown&) = delete;
    TProgressShown& operator=(const TProgressShown&) = delete;
};

} // namespace

TfrmSecurityCheck::TfrmSecurityCheck(QWidget* owner, IPasswordToolsView& view)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmSecurityCheck>()), FCurrentFrame(view)
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("security-check"));
    TranslateForm(*this);
    ui->btnEdit->setDefaultAction(ui->acEdit);
    ui->acEdit->setEnabled(false);
    ui->vtEntries->addAction(ui->acCheckAll);
    ui->vtEntries->addAction(ui->acUncheckAll);
    ui->vtEntries->addAction(ui->acInvertSelection);
    // Rows keep the order they were made in until a header is clicked.
    for (QTreeWidget* list : {ui->vtEntries, ui->vtResults}) {
        list->setSortingEnabled(false);
        list->header()->setSortIndicator(-1, Qt::AscendingOrder);
        list->setSortingEnabled(true);
        list->header()->setSectionsClickable(true);
    }
    // The header moves sections by visual position, which still equals the column number here
    // because nothing was moved before. The column constants stay valid afterwards, since only the
    // display order changes.
    ui->vtResults->header()->moveSection(scLength, scEntropy);
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    ui->vtResults->setItemDelegateForColumn(scQuality, new TQualityCellDelegate(ui->vtResults));
    for (const auto& [column, width] :
         {std::pair{scImportance, 30}, std::pair{scDescription, 200}, std::pair{scEntropy, 80},
          std::pair{scDictionary, 90}, std::pair{scBreaches, 90}, std::pair{scQuality, 120}, std::pair{scLength, 70}})
        ui->vtResults->setColumnWidth(column, width);
    ui->vtEntries->setColumnWidth(0, 40);
    ui->vtEntries->setColumnWidth(1, 200);
    ui->lblWait->hide();
    ui->pcWizard->setCurrentWidget(ui->tsSelect);

    // The clicked signal comes from the user, not from setChecked. SetupCheck therefore calls
    // UpdateScope itself after choosing a button.
    connect(ui->rbPrintAll, &QRadioButton::clicked, this, [this] { UpdateScope(); });
    connect(ui->rbCurrentView, &QRadioButton::clicked, this, [this] { UpdateScope(); });
    connect(ui->rbPrintSelected, &QRadioButton::clicked, this, [this] { UpdateScope(); });
    connect(ui->cbGroup, &QComboBox::activated, this, [this] { cbGroupChange(); });
    connect(ui->chkRecursive, &QCheckBox::clicked, this, [this] {
        if (ui->cbGroup->isEnabled())
            cbGroupChange();
    });
    connect(ui->acCheckAll, &QAction::triggered, this, [this] { SetAllChecks(0); });
    connect(ui->acUncheckAll, &QAction::triggered, this, [this] { SetAllChecks(1); });
    connect(ui->acInvertSelection, &QAction::triggered, this, [this] { SetAllChecks(2); });
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui->chkShowWeak, &QCheckBox::clicked, this, [this] { chkShowWeakClick(); });
    connect(ui->vtResults, &QTreeWidget::itemSelectionChanged, this,
            [this] { ui->acEdit->setEnabled(!ui->vtResults->selectedItems().isEmpty()); });
    connect(ui->vtResults, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ui->acEdit->isEnabled())
            ui->acEdit->trigger();
    });
    connect(ui->acEdit, &QAction::triggered, this, [this] { acEditExecute(); });
    UpdateWizardButtons();
}

TfrmSecurityCheck::~TfrmSecurityCheck() = default;

TSecurityResultRow* TfrmSecurityCheck::ResultOf(QTreeWidgetItem* item)
{
    return dynamic_cast<TSecurityResultRow*>(item);
}

// Must run once before the dialog is shown: it fills the folder box, chooses the scope that fits
// the folder open in the view and adapts the breach option to whether a service is configured.
void TfrmSecurityCheck::SetupCheck()
{
    ui->lblAnalyzed->setText(
        CheckText(QStringLiteral("SAnalyzed"), QStringLiteral("%s has analyzed the current database and estimates "
                                                              "the passwords as follows:"))
            .replace(QStringLiteral("%s"), kProgramTitle));
    FCollection = FCurrentFrame.ToolsFolder();
    if (const IEntryEditorView* editor = FCurrentFrame.ToolsEditorView()) {
        const int size = editor->imlMainSmall().Size();
        for (QWidget* list : {static_cast<QWidget*>(ui->vtEntries), static_cast<QWidget*>(ui->vtResults),
                              static_cast<QWidget*>(ui->cbGroup)})
            list->setProperty("iconSize", QSize(size, size));
    }
    ui->cbGroup->clear();
    if (const TPassFile* database = FCurrentFrame.ToolsDatabase()) {
        const std::vector<TGroupComboItem> folders = GroupComboItems(*database, FCurrentFrame.ToolsCustomIcons());
        const IEntryEditorView* editor = FCurrentFrame.ToolsEditorView();
        // The folder tree is flattened into one list with four blanks per level, so a folder with
        // Indent 2 starts after eight. The item data holds the folder pointer that cbGroupChange
        // reads back.
        for (const TGroupComboItem& folder : folders)
            ui->cbGroup->addItem(editor ? editor->imlMainSmall().Icon(folder.ImageIndex) : QIcon(),
                                 QString(folder.Indent * 4, u' ') + folder.Caption,
                                 QVariant::fromValue(static_cast<void*>(folder.Data)));
        // A folder that is not found gives -1, which becomes 0, the first item.
        ui->cbGroup->setCurrentIndex(std::max(0, IndexOfComboItemData(folders, FCollection)));
        // With no folder or the root open, the whole database is proposed; a subfolder proposes
        // the selection page's own list instead.
        const bool topLevel = FCollection == nullptr || FCollection == &database->Passwords();
        (topLevel ? ui->rbPrintAll : ui->rbPrintSelected)->setChecked(true);
    }
    const bool configured = BreachServiceConfigured();
    // The box is unticked as well as disabled, because AnalyzeEntries shows the breach column by
    // the tick alone.
    if (!configured)
        ui->chkPowned->setChecked(false);
    ui->chkPowned->setEnabled(configured);
    ui->lblNoBreachService->setVisible(!configured);
    UpdateScope();
}

void TfrmSecurityCheck::cbGroupChange()
{
    QTreeWidget& list = *ui->vtEntries;
    list.clear();
    const IEntryEditorView* editor = FCurrentFrame.ToolsEditorView();
    auto* folder = static_cast<TInfo2Items*>(ui->cbGroup->currentData().value<void*>());
    // Without an editor view there are no images for the rows, so the list stays empty, as it does
    // without a folder.
    if (editor == nullptr || folder == nullptr)
        return;
    const bool recursive = ui->chkRecursive->isChecked();
    // A std::function lets the lambda call itself for subfolders. Groups give no row of their own,
    // and entries whose password may not be read are left out.
    const std::function<void(const TInfo2Items&)> add = [&](const TInfo2Items& items) {
        for (qsizetype i = 0; i < items.Count(); ++i) {
            TInfo2Item* item = items[i];
            if (item->IsGroup) {
                if (recursive)
                    add(item->SubItems());
            } else if (item->CanReadPass()) {
                list.addTopLevelItem(
                    new TSecurityEntryRow(*item, editor->imlMainSmall(), FCurrentFrame.ToolsCustomIcons()));
            }
        }
    };
    add(*folder);
}

// Called whenever the scope changes. Leaving the selected scope discards the rows together with
// their check marks, and coming back builds new ones.
void TfrmSecurityCheck::UpdateScope()
{
    const bool selected = ui->rbPrintSelected->isChecked();
    ui->cbGroup->setEnabled(selected);
    ui->chkRecursive->setEnabled(selected);
    ui->vtEntries->setEnabled(selected);
    if (selected)
        cbGroupChange();
    else
        ui->vtEntries->clear();
}

void TfrmSecurityCheck::UpdateWizardButtons()
{
    const bool last = ui->pcWizard->currentWidget() == ui->tsResults;
    ui->btnBack->setEnabled(ui->pcWizard->currentIndex() > 0);
    ui->btnNext->setText(last ? CheckText(QStringLiteral("SFinish"), QStringLiteral("Finish"))
                              : CheckText(QStringLiteral("btnNext.Caption"), QStringLiteral("Next >")));
}

void TfrmSecurityCheck::btnNextClick()
{
    // On the results page this button reads Finish and closes the dialog.
    if (ui->pcWizard->currentWidget() == ui->tsResults) {
        accept();
        return;
    }
    ui->pcWizard->setCurrentWidget(ui->tsResults);
    UpdateWizardButtons();
    // Draws the results page at once, before the collection and analysis occupy this thread.
    repaint();
    try {
        CollectEntries();
        AnalyzeEntries();
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), QString::fromUtf8(error.what()));
    }
}

void TfrmSecurityCheck::btnBackClick()
{
    ui->pcWizard->setCurrentWidget(ui->tsSelect);
    UpdateWizardButtons();
}

// Fills m_working for the two scopes that need a list. For the whole database it stays empty, and
// AnalyzeEntries walks the database itself.
void TfrmSecurityCheck::CollectEntries()
{
    const TBusyForm busy(*this, m_busy);
    m_working.clear();
    if (ui->rbPrintSelected->isChecked()) {
        QTreeWidget& list = *ui->vtEntries;
        // An empty list gives null at once and the loop does not run. The rows are all top-level
        // items, so stepping to the item below visits them in displayed order.
        for (QTreeWidgetItem* item = list.topLevelItem(0); item != nullptr; item = list.itemBelow(item))
            if (item->checkState(1) == Qt::Checked)
                m_working.push_back(&static_cast<TSecurityEntryRow*>(item)->Entry());
    } else if (ui->rbCurrentView->isChecked()) {
        if (const IEntryEditorView* editor = FCurrentFrame.ToolsEditorView())
            for (TInfo2Item* item : editor->ListedEntries())
                if (!item->IsGroup)
                    m_working.push_back(item);
    }
}

void TfrmSecurityCheck::AnalyzeEntries()
{
    const bool excludeExpired = ui->chkExcludeExpired->isChecked();
    std::vector<TInfo2Item*> entries;
    if (ui->rbPrintAll->isChecked()) {
        if (TPassFile* database = FCurrentFrame.ToolsDatabase())
            CollectQualifyingEntries(database->Passwords(), excludeExpired, entries);
    } else {
        // The filter is applied here rather than when collecting, so a ticked entry can still be
        // missing from the results.
        for (TInfo2Item* item : m_working)
            if (QualifiesForSecurityCheck(*item, excludeExpired))
                entries.push_back(item);
    }
    const QString caption = CheckText(QStringLiteral("SAnalyzing"), QStringLiteral("Analyzing passwords."));
    const TBusyForm busy(*this, m_busy);
    // Declared after the busy guard and so destroyed before it: the progress window disappears
    // before the form is enabled again.
    const TProgressShown progress(
        caption, CheckText(QStringLiteral("lblWait.Caption"), QStringLiteral("Please wait...")), int(entries.size()));
    // Both flags belong to one run. A new analysis tries the lookups again and may ask about an
    // unreachable service once more.
    m_lookups = true;
    m_askedOffline = false;
    ui->vtResults->setColumnHidden(scBreaches, !ui->chkPowned->isChecked());
    ui->lblWait->show();
    ui->lblAnalyzed->hide();
    ui->vtResults->clear();
    const auto labels = qScopeGuard([this] {
        ui->lblWait->hide();
        ui->lblAnalyzed->show();
    });
    const IEntryEditorView* editor = FCurrentFrame.ToolsEditorView();
    if (editor == nullptr)
        return;
    int position = 0;
    for (TInfo2Item* entry : entries) {
        // Lets a click on Cancel arrive even when no lookups are made, as scoring alone handles no
        // events.
        QCoreApplication::processEvents();
        if (ProgressCancelled)
            break;
        UpdateProgress(caption, entry->ID, ++position, int(entries.size()));
        auto row = std::make_unique<TSecurityResultRow>(editor->imlMainSmall(), FCurrentFrame.ToolsCustomIcons());
        const bool goOn = AnalyzeEntryPassword(*row, *entry);
        // A row without an entry was never filled, because its lookup was cancelled before a count
        // came. It is dropped by its unique_ptr and the run ends.
        if (row->Row().Entry == nullptr)
            break;
        // From here the list owns the row, so the pointer is released just before it is added.
        TSecurityResultRow* shown = row.release();
        ui->vtResults->addTopLevelItem(shown);
        // A row is hidden only once it is in the list.
        shown->setHidden(ui->chkShowWeak->isChecked() && !IsVulnerableQuality(shown->Row().Quality));
        if (!goOn)
            break;
    }
}

// Scores one entry into the row and returns whether the run should go on. The two answers are
// separate: false may come with a filled row, when Cancel arrived after the count, or with an
// untouched one, when it arrived before.
bool TfrmSecurityCheck::AnalyzeEntryPassword(TSecurityResultRow& row, TInfo2Item& entry)
{
    std::optional<int> breaches;
    // The box is tested relative to the form, since TBusyForm disables the whole form during an
    // analysis and a plain isEnabled() would then be false every time.
    const bool lookUp = ui->chkPowned->isChecked() && ui->chkPowned->isEnabledTo(this) && m_lookups;
    bool goOn = true;
    if (lookUp) {
        QString password = entry.GetPass();
        const TBreachLookup lookup = LookUpWhilePumping(password);
        password.fill(QChar(0));
        // A lookup cut short gives no row; one that ended with a count keeps its row.
        if (ProgressCancelled && lookup.Count < 0)
            return false;
        breaches = lookup.Count;
        if (ProgressCancelled) {
            goOn = false;
        } else if (lookup.Offline() && !m_askedOffline) {
            // Set before asking, so the question appears at most once per run. Agreeing turns off
            // the lookups for the remaining entries; after a refusal they are still tried, without
            // another question.
            m_askedOffline = true;
            const QString question =
                CheckText(QStringLiteral("SOffline"),
                          QStringLiteral("The breach service cannot be reached (%1). Go on without breach lookups?"))
                    .arg(OfflineReason(lookup));
            if (MessageBoxes().AskWarningQuestion(QString(), question))
                m_lookups = false;
        }
        // Spaces out the requests to the service. The wait ends early on Cancel or when the
        // application closes, and it is skipped once lookups are off.
        if (goOn && m_lookups && FPauseMs > 0) {
            const QDeadlineTimer deadline(FPauseMs);
            PumpUntil([&] { return ProgressCancelled || deadline.hasExpired() || QCoreApplication::closingDown(); });
            goOn = !ProgressCancelled;
        }
    }
    // Without a lookup breaches is empty, which keeps "not asked" apart from a count of 0.
    row.SetRow(ScoreSecurityCheckRow(entry, PasswordTools(), breaches), lookUp);
    return goOn;
}

void TfrmSecurityCheck::chkShowWeakClick()
{
    const bool onlyWeak = ui->chkShowWeak->isChecked();
    QTreeWidget& list = *ui->vtResults;
    // Rows are hidden, not removed, so clearing the box brings them back without another analysis.
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (const TSecurityResultRow* row = ResultOf(list.topLevelItem(i)))
            list.topLevelItem(i)->setHidden(onlyWeak && !IsVulnerableQuality(row->Row().Quality));
}

void TfrmSecurityCheck::acEditExecute()
{
    const QList<QTreeWidgetItem*> selected = ui->vtResults->selectedItems();
    TSecurityResultRow* row = selected.isEmpty() ? nullptr : ResultOf(selected.first());
    if (row == nullptr || row->Row().Entry == nullptr)
        return;
    TInfo2Item& entry = *row->Row().Entry;
    if (!FCurrentFrame.ToolsEditEntry(this, entry))
        return;
    // Set before the new scoring, so the caller learns of the change whatever the lookup gives.
    m_edited = true;
    AnalyzeEntryPassword(*row, entry);
}

void TfrmSecurityCheck::SetAllChecks(int mode)
{
    QTreeWidget& list = *ui->vtEntries;
    list.setUpdatesEnabled(false);
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list.topLevelItem(i);
        // Mode 0 ticks every row, 1 clears every row and 2 inverts: a ticked row fails the last
        // test and is cleared, an unticked one is ticked.
        const bool checked = mode == 0 || (mode == 2 && item->checkState(1) != Qt::Checked);
        item->setCheckState(1, checked ? Qt::Checked : Qt::Unchecked);
    }
    list.setUpdatesEnabled(true);
}

// Escape, Cancel and the window's close button all end up here. During an analysis the event loops
// still deliver them, and closing then would end the dialog while its rows are being made.
void TfrmSecurityCheck::reject()
{
    if (!m_busy)
        QDialog::reject();
}

bool RunSecurityCheck(QWidget* owner, IPasswordToolsView& view)
{
    TfrmSecurityCheck form(owner, view);
    form.SetupCheck();
    form.exec();
    // Taken after either way of closing, because edits made from the results are already in the
    // entries.
    return form.EntriesEdited();
}

} // namespace sv
