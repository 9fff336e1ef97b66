// The CSV page of the import wizard: the mapping grid, its in-place target editor and the reading.
#include "exchange/import/ImportWizard.h"

#include "ui_ImportWizard.h"

#include "exchange/core/text/ImportFile.h"

#include "core/common/Exceptions.h"
#include "services/globals/MessageBoxes.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace sv {
namespace {

// Counted from 0: the third column, after the number and the caption, and the only one that can be
// edited.
constexpr int kTargetColumn = 2;

} // namespace

void TfrmImportWizard::ConnectCsvPage()
{
    // As a child of the viewport, the list is placed in viewport coordinates, the ones that
    // visualRect and sectionViewportPosition return in SetBounds and PrepareEdit.
    ui->cbSvField->setParent(ui->vtCSV->viewport());
    ui->cbSvField->hide();
    ui->vtCSV->horizontalHeader()->resizeSection(0, 40);
    ui->vtCSV->horizontalHeader()->resizeSection(1, 220);
    ui->vtCSV->installEventFilter(this);
    ui->cbSvField->installEventFilter(this);
    // Loading the columns reads the file and may throw. Qt does not support exceptions leaving a
    // slot, so they end here as a message.
    const auto clear = [this] {
        try {
            btnClearAssignClick();
        } catch (const std::exception& error) {
            ShowError(error);
        }
    };
    connect(ui->btnClearAssign, &QPushButton::clicked, this, clear);
    // Each change of the separator or quote splits the first line anew and clears the targets,
    // which belonged to the old columns.
    connect(ui->edtSepartor, &QLineEdit::textChanged, this, clear);
    connect(ui->edtQuote, &QLineEdit::textChanged, this, clear);
    connect(ui->vtCSV, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kTargetColumn && !m_editLink.Editing())
            PostEditTarget(row);
    });
}

void TfrmImportWizard::btnClearAssignClick()
{
    // The columns are read only once the first page has named the file.
    if (ui->PageControl->currentIndex() == 1)
        LoadCsvColumns(false);
}

void TfrmImportWizard::LoadCsvColumns(bool autoAssign)
{
    // Read before anything is changed: if this throws, the old columns, the grid and an open
    // editor stay as they were.
    const QByteArray bytes = ReadImportFile(ui->edtSource->text());
    // The editor's row refers to the old columns, and its list is about to be refilled.
    m_editLink.CancelEdit();
    ui->cbSvField->clear();
    // Added in the order of TImportField, so a list index equals the field's value. PrepareEdit
    // and EndEdit convert between the two on that basis.
    for (int field = 0; field < kImportFieldCount; ++field)
        ui->cbSvField->addItem(ImportFieldCaption(TImportField(field)));
    // Qualified, because the plain name would find this member function instead of the one in the
    // namespace.
    m_columns = sv::LoadCsvColumns(bytes, CsvSplitSettings(ui->edtSepartor->text(), ui->edtQuote->text()), autoAssign);
    FillCsvGrid();
}

void TfrmImportWizard::FillCsvGrid()
{
    // Painting is held back until all rows are filled, so the grid is drawn once. UpdateActions
    // follows because Next on this page depends on the row count.
    ui->vtCSV->setUpdatesEnabled(false);
    ui->vtCSV->setRowCount(int(m_columns.size()));
    for (int row = 0; row < int(m_columns.size()); ++row)
        ShowCsvRow(row);
    ui->vtCSV->setUpdatesEnabled(true);
    UpdateActions();
}

void TfrmImportWizard::ShowCsvRow(int row)
{
    const TCsvColumn& column = m_columns[std::size_t(row)];
    // Index counts from 0 but is shown from 1: the column with Index 0 reads 1.
    const QString texts[] = {QString::number(column.Index + 1), column.Caption, ImportFieldCaption(column.Target)};
    for (int c = 0; c < 3; ++c) {
        // A cell is created once and reused by later calls; setItem hands it over to the grid,
        // which deletes it.
        auto* cell = ui->vtCSV->item(row, c);
        if (cell == nullptr) {
            cell = new QTableWidgetItem;
            ui->vtCSV->setItem(row, c, cell);
        }
        cell->setText(texts[c]);
        if (c == 0)
            cell->setTextAlignment(Qt::AlignCenter);
    }
}

void TfrmImportWizard::ImportCsv()
{
    // Stores the choice still open in the list, so that the copy of m_columns below includes it.
    if (m_editLink.Editing())
        m_editLink.EndEdit();
    const QByteArray bytes = ReadImportFile(ui->edtSource->text());
    TCsvImportOptions options;
    options.Settings = CsvSplitSettings(ui->edtSepartor->text(), ui->edtQuote->text());
    options.FirstLineNames = ui->chkFirstLine->isChecked();
    // The thread works on its own copy of the mapping, as the dialog's event loop keeps running
    // during the reading.
    const std::vector<TCsvColumn> columns = m_columns;
    Read([&](TInfo2Items& into, const std::atomic_bool& cancel) {
        // The cancel flag is only handed over when the work runs, so the options are copied and
        // completed here, on the reading thread.
        TCsvImportOptions own = options;
        own.Cancel = &cancel;
        return sv::ImportCsv(bytes, columns, own, into);
    });
}

void TfrmImportWizard::PostEditTarget(int row)
{
    // As the posted edit message: the click or key that asked for it has ended first.
    QTimer::singleShot(0, this, [this, row] {
        // PrepareEdit checks the row again, since the columns may have been reloaded before the
        // timer fired. With the wizard as the timer's context, nothing runs once it is destroyed.
        if (m_editLink.PrepareEdit(row, kTargetColumn))
            m_editLink.BeginEdit();
    });
}

// Handles the keys of the grid and of its editor; true swallows an event, and whatever is not
// handled goes on to the base class.
bool TfrmImportWizard::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == ui->vtCSV) {
        // vtCSVEnter and vtCSVExit: Enter reaches the grid while it has the focus.
        if (type == QEvent::FocusIn)
            ui->btnNext->setDefault(false);
        else if (type == QEvent::FocusOut && !m_editLink.Editing())
            ui->btnNext->setDefault(true);
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Press and release are both swallowed, so Enter never reaches the grid's own handling
            // from here; only the release asks for the editor, and only with a current row.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (type == QEvent::KeyRelease && !m_editLink.Editing() && ui->vtCSV->currentRow() >= 0)
                    PostEditTarget(ui->vtCSV->currentRow());
                return true;
            }
        }
    } else if (watched == ui->cbSvField && m_editLink.Editing() &&
               (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (type == QEvent::KeyPress)
                m_editLink.EndEdit();
            return true;
        case Qt::Key_Escape:
            // The press is swallowed as well, as an unhandled Escape would travel up to the dialog
            // and reject it.
            if (type == QEvent::KeyRelease)
                m_editLink.CancelEdit();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // With the popup closed, an arrow key stores the choice and moves the grid's current
            // row instead of changing the list. With the popup open or a modifier held, the list
            // keeps the key.
            if (type == QEvent::KeyPress && key->modifiers() == Qt::NoModifier && !ui->cbSvField->view()->isVisible()) {
                m_editLink.EndEdit();
                // sendEvent delivers before it returns, so the event can live on the stack. It
                // passes this filter again as a grid event and goes through, being no Enter key.
                QKeyEvent moved(QEvent::KeyPress, key->key(), Qt::NoModifier);
                QCoreApplication::sendEvent(ui->vtCSV, &moved);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Places the hidden list over the cell with the row's present target selected. Editing() does not
// change until BeginEdit, so a false answer means there is nothing to begin.
bool TfrmImportWizard::TSyncEditLink::PrepareEdit(int row, int column)
{
    QComboBox* list = m_wizard.ui->cbSvField;
    if (column != kTargetColumn || row < 0 || row >= int(m_wizard.m_columns.size()) || list == nullptr)
        return false;
    list->hide();
    m_row = row;
    list->setCurrentIndex(m_wizard.m_columns[std::size_t(row)].Target);
    QTableWidget* grid = m_wizard.ui->vtCSV;
    SetBounds(grid->visualRect(grid->model()->index(row, column)));
    return true;
}

// Left edge and width come from the header, so the list fills the column; the cell gives only the
// vertical place. A list 24 high in a row 30 high with top 60 starts at 60 + (30 - 24) / 2 = 63; a
// list as high as the row or higher is cut to the row's height.
void TfrmImportWizard::TSyncEditLink::SetBounds(const QRect& cell)
{
    QComboBox* list = m_wizard.ui->cbSvField;
    const QHeaderView* header = m_wizard.ui->vtCSV->horizontalHeader();
    const int left = header->sectionViewportPosition(kTargetColumn);
    const int height = list->sizeHint().height();
    // A list lower than the row stands centred in it.
    if (height < cell.height())
        list->setGeometry(left, cell.top() + (cell.height() - height) / 2, header->sectionSize(kTargetColumn), height);
    else
        list->setGeometry(left, cell.top(), header->sectionSize(kTargetColumn), cell.height());
}

void TfrmImportWizard::TSyncEditLink::BeginEdit()
{
    QComboBox* list = m_wizard.ui->cbSvField;
    list->show();
    list->raise();
    list->setFocus();
    m_editing = true;
}

bool TfrmImportWizard::TSyncEditLink::EndEdit()
{
    if (!m_editing)
        return true;
    QComboBox* list = m_wizard.ui->cbSvField;
    // Without a selection, or with a row the columns no longer have, no target is written, but the
    // editor still closes.
    if (const int index = list->currentIndex(); index >= 0 && m_row >= 0 && m_row < int(m_wizard.m_columns.size())) {
        m_wizard.m_columns[std::size_t(m_row)].Target = TImportField(index);
        m_wizard.ShowCsvRow(m_row);
    }
    // Cleared before the list is hidden, as hiding it and moving the focus send events through
    // eventFilter, which asks Editing().
    m_editing = false;
    list->hide();
    m_row = -1;
    m_wizard.ui->vtCSV->setFocus();
    return true;
}

// Closes the editor and leaves the row's target as it was. As with EndEdit, a call while nothing
// is edited does nothing and answers true, so callers need not ask first.
bool TfrmImportWizard::TSyncEditLink::CancelEdit()
{
    if (!m_editing)
        return true;
    m_editing = false;
    m_wizard.ui->cbSvField->hide();
    m_wizard.ui->vtCSV->setFocus();
    m_row = -1;
    return true;
}

} // namespace sv
