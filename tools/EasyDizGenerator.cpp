/*
 * Turns a phrase into a password in a dialog, and offers that dialog through the primary-password
 * generator interface. The leet table is loaded when the dialog is built and mirrored in a grid,
 * whose edits go straight back into the table; the destructor saves it. Generating hands phrase,
 * style and table to the conversion and puts the result in the password field, whose change signal
 * refreshes the quality bar and the buttons. The wrapper at the end copies the field's text out
 * only after OK.
 */
#include "tools/EasyDizGenerator.h"

#include "ui_EasyDizGenerator.h"

#include "core/common/WipingString.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/QualityBar.h"
#include "ui/base/FormTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

namespace sv {
namespace {

QString EasyDizText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmEasyDizGenerator.") + id).constData(), english);
}

// Row 0 holds the headings and rows 1 to 13 the letters. The six columns are two groups of three
// (letter, first substitute, second substitute), so two groups of 13 cover the 26 letters.
constexpr int kRows = 14;
constexpr int kColumns = 6;
constexpr int kLettersPerColumn = 13;

// The letter of a grid cell, or -1 for the headings.
int LetterOf(int row, int column)
{
    if (row < 1 || row > kLettersPerColumn)
        return -1;
    // Row 1, column 0 gives 0 (A); row 13, column 2 gives 12 (M); row 1, column 3 gives 13 (N);
    // row 13, column 5 gives 25 (Z).
    return (column < 3 ? 0 : kLettersPerColumn) + row - 1;
}

} // namespace

TfrmEasyDizGenerator::TfrmEasyDizGenerator(QWidget* owner, IRandomSource& random)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmEasyDizGenerator>()), m_random(random),
      m_table(LoadLeetTable(LeetTableFileName()))
{
    ui->setupUi(this);
    ui->PageControl1->setCurrentIndex(0);
    ui->cbTemplateStyle->setCurrentIndex(csRandomLeets);

    QTableWidget& grid = *ui->grdLeet;
    grid.setRowCount(kRows);
    grid.setColumnCount(kColumns);
    grid.horizontalHeader()->hide();
    grid.verticalHeader()->hide();
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FillGrid();
    grid.setCurrentCell(1, 1);

    connect(ui->edtPhrase, &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->edtPassword, &QLineEdit::textChanged, this, [this] {
        ShowQuality();
        UpdateActions();
    });
    connect(ui->btnGenerate, &QPushButton::clicked, this, [this] { btnGenerateClick(); });
    connect(ui->btnRestore, &QPushButton::clicked, this, [this] { RestoreDefaultTable(); });
    connect(&grid, &QTableWidget::cellChanged, this, [this](int row, int column) { CellEdited(row, column); });
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The starting values were set before the signals were connected, so the dependent states are
    // worked out once by hand.
    PageChanged();
    ShowQuality();
    UpdateActions();
}

TfrmEasyDizGenerator::~TfrmEasyDizGenerator()
{
    SaveLeetTable(m_table, LeetTableFileName());
}

void TfrmEasyDizGenerator::FillGrid()
{
    // While the flag is set, CellEdited ignores change signals, so a refill cannot write
    // half-built cells back into the table it is reading.
    m_filling = true;
    QTableWidget& grid = *ui->grdLeet;
    const QString headings[] = {EasyDizText("IDS_0", "Letter"), EasyDizText("IDS_1", "Leet 1"),
                                EasyDizText("IDS_2", "Leet 2")};
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem;
            const int letter = LetterOf(row, column);
            if (letter < 0) {
                cell->setText(headings[column % 3]);
                cell->setFlags(Qt::ItemIsEnabled);
            } else if (column % 3 == 0) {
                cell->setText(QString(QChar(u'A' + letter)));
                cell->setForeground(grey);
                cell->setFlags(Qt::ItemIsEnabled);
            } else {
                const QChar leet = column % 3 == 1 ? m_table[letter].Leet1 : m_table[letter].Leet2;
                // A null character in the table means that the letter has no such substitute, and
                // shows as an empty cell.
                cell->setText(leet.isNull() ? QString() : QString(leet));
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            cell->setTextAlignment(Qt::AlignCenter);
            // The grid owns the new item and deletes the one it replaces, so refilling leaks
            // nothing.
            grid.setItem(row, column, cell);
        }
    }
    m_filling = false;
}

void TfrmEasyDizGenerator::CellEdited(int row, int column)
{
    const int letter = LetterOf(row, column);
    if (m_filling || letter < 0 || column % 3 == 0)
        return;
    // An edit in row 2, column 4 belongs to letter 14 (O), and 4 % 3 == 1 selects its first
    // substitute.
    const QChar leet = LeetOfText(ui->grdLeet->item(row, column)->text());
    (column % 3 == 1 ? m_table[letter].Leet1 : m_table[letter].Leet2) = leet;
}

// Drops all edits at once; the destructor will then save the built-in table.
void TfrmEasyDizGenerator::RestoreDefaultTable()
{
    m_table = BuiltInLeetTable();
    FillGrid();
}

void TfrmEasyDizGenerator::btnGenerateClick()
{
    TConvertedPhrase converted =
        ConvertPhraseToPassword(ui->edtPhrase->toPlainText(), ui->cbTemplateStyle->currentIndex(), m_table, m_random);
    TWipingString password(std::move(converted.Password));
    // An empty conversion leaves the earlier password and template in place.
    if (password.IsEmpty())
        return;
    ui->edtPassword->setText(password.Text());
    ui->edtTemplate->setText(converted.Template);
}

void TfrmEasyDizGenerator::UpdateActions()
{
    ui->btnGenerate->setEnabled(!ui->edtPhrase->toPlainText().isEmpty());
    ui->btnOK->setEnabled(!ui->edtPassword->text().isEmpty());
}

void TfrmEasyDizGenerator::ShowQuality()
{
    int score = 0;
    ui->lblQuality->setText(EstimatePasswordString(ui->edtPassword->text(), score));
    QPixmap bar(ui->Image1->minimumSize());
    // A new pixmap has undefined contents, so it is cleared before the bar is painted.
    bar.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&bar);
        PaintQualityBar(painter, score);
    }
    ui->Image1->setPixmap(bar);
}

void TfrmEasyDizGenerator::PageChanged()
{
    ui->btnRestore->setVisible(ui->PageControl1->currentWidget() == ui->tsLeets);
}

namespace {

class TProgramPrimaryPasswordGenerator : public IPrimaryPasswordGenerator
{
public:
    explicit TProgramPrimaryPasswordGenerator(IRandomSource& random) : m_random(random) {}
    bool Execute(QWidget* owner, TWipingString& password) override
    {
        TModalStateGuard modal;
        TfrmEasyDizGenerator form(owner ? owner : QApplication::activeWindow(), m_random);
        if (form.exec() != QDialog::Accepted)
            return false;
        // Reached only after OK: on Cancel the caller's password stays as it was.
        password.Assign(form.Form().edtPassword->text());
        return true;
    }

private:
    IRandomSource& m_random;
};

} // namespace

// The generator keeps a reference to the random source, which must therefore outlive it.
std::unique_ptr<IPrimaryPasswordGenerator> CreatePrimaryPasswordGenerator(IRandomSource& random)
{
    return std::make_unique<TProgramPrimaryPasswordGenerator>(random);
}

} // namespace sv
