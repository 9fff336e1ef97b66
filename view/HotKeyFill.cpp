/*
 * Remembers the entry filled last and lets the user pick among several matching entries. Both
 * choosing functions ask a registered chooser first and fall back to the dialog here when that
 * gives no answer. The dialog keeps pointers to entries it does not own, so they must outlive it.
 */
#include "view/HotKeyFill.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/BrowserIntegration.h"

#include "ui_FillEntryChooser.h"

namespace sv {

TLastFill& LastFill()
{
    static TLastFill last;
    return last;
}

TInfo2Item* LastFilledEntry(const TPassFile& database)
{
    const TLastFill& last = LastFill();
    // The stored database pointer is compared, not dereferenced; the lookup itself goes through
    // the caller's database.
    if (last.Database != &database || last.Fingerprint.isEmpty())
        return nullptr;
    return database.FindItem(last.Fingerprint);
}

TfrmFillEntryChooser::TfrmFillEntryChooser(const std::vector<TInfo2Item*>& entries, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FillEntryChooser>()), m_entries(entries)
{
    m_ui->setupUi(this);
    // Rows are added in the order of m_entries because ChosenEntry uses the row number as an
    // index; a sorted list would return the wrong entry.
    for (const TInfo2Item* entry : m_entries) {
        const QString login = entry->GetLogin();
        m_ui->lstEntries->addItem(login.isEmpty() ? entry->ID
                                                  : entry->ID + QStringLiteral(" (") + login + QLatin1Char(')'));
    }
    if (!m_entries.empty())
        m_ui->lstEntries->setCurrentRow(0);
    connect(m_ui->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->lstEntries, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Defined here, where Ui::FillEntryChooser is a complete type, as unique_ptr needs in order to
// delete it.
TfrmFillEntryChooser::~TfrmFillEntryChooser() = default;

QListWidget* TfrmFillEntryChooser::lstEntries() const
{
    return m_ui->lstEntries;
}

TInfo2Item* TfrmFillEntryChooser::ChosenEntry() const
{
    const int row = m_ui->lstEntries->currentRow();
    return row >= 0 && std::size_t(row) < m_entries.size() ? m_entries[std::size_t(row)] : nullptr;
}

namespace {

TInfo2Item* ChooseInStandIn(const std::vector<TInfo2Item*>& entries, QWidget* parent)
{
    // Declared before the dialog, so it is destroyed after it.
    TModalStateGuard modal;
    TfrmFillEntryChooser chooser(entries, parent);
    chooser.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (chooser.exec() != QDialog::Accepted)
        return nullptr;
    return chooser.ChosenEntry();
}

} // namespace

TInfo2Item* ChooseEntryToFill(std::uintptr_t targetWindow, const std::vector<TInfo2Item*>& entries, QWidget* parent)
{
    // An optional holding null is an answer too and ends the choice; an empty optional is what
    // opens the dialog.
    if (const std::optional<TInfo2Item*> chosen = ChooseFillEntry(targetWindow, entries))
        return *chosen;
    return ChooseInStandIn(entries, parent);
}

TInfo2Item* ChooseEntryToSuggest(std::uintptr_t targetWindow, const std::vector<TInfo2Item*>& entries,
                                 QWidget* parent)
{
    if (const std::optional<TInfo2Item*> chosen = ChooseSuggestEntry(targetWindow, entries))
        return *chosen;
    return ChooseInStandIn(entries, parent);
}

} // namespace sv
