#pragma once

#include "tools/core/LeetConversion.h"
#include "tools/core/RandomSource.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmEasyDizGenerator;
}

namespace sv {

// The primary-password generator: the first letters of a phrase's words, with look-alike substitutes from
// an editable leet table, which is kept in "leets.cfg" whether the dialog ends with OK or Cancel.
class TfrmEasyDizGenerator : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEasyDizGenerator(QWidget* owner, IRandomSource& random = SecureRandomSource());
    // Saves the leet table.
    ~TfrmEasyDizGenerator() override;

    Ui::TfrmEasyDizGenerator& Form() const { return *ui; }
    const TLeetTable& LeetTable() const noexcept { return m_table; }

    void btnGenerateClick();
    void RestoreDefaultTable();
    void UpdateActions();

private:
    void FillGrid();
    void CellEdited(int row, int column);
    void ShowQuality();
    void PageChanged();

    std::unique_ptr<Ui::TfrmEasyDizGenerator> ui;
    IRandomSource& m_random;
    TLeetTable m_table;
    bool m_filling = false;
};

class IPrimaryPasswordGenerator;
std::unique_ptr<IPrimaryPasswordGenerator> CreatePrimaryPasswordGenerator(IRandomSource& random = SecureRandomSource());

} // namespace sv
