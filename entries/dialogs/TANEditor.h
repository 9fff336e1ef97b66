#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmTANEditor;
}

namespace sv {

class TTANItem;
class TTANItems;

// Edits one TAN, or adds TANs one after the other to a working copy of a list.
class TfrmTANEditor : public QDialog
{
    Q_OBJECT

public:
    // list: the TANs the edited one is checked against for duplicates; none for no check.
    TfrmTANEditor(QWidget* owner, bool addMode, const TTANItems* list);
    ~TfrmTANEditor() override;

    Ui::TfrmTANEditor& Form() const { return *ui; }
    void LoadTAN(TTANItem& tan);
    void SaveTAN(TTANItem& tan) const;
    // Ticks the used date with today, keeping the time of day shown.
    void SetUsedToday();
    // False when the user cancelled a question about an unused TAN of the same number or value.
    bool CheckDuplicates();
    void btnNextClick();
    void UpdateActions();
    int Added() const noexcept { return FAdded; }
    TTANItems& TempTANs() const { return *FTempTANs; }
    TTANItem* Current() const noexcept { return FTanItem; }

    void done(int result) override;

private:
    std::unique_ptr<Ui::TfrmTANEditor> ui;
    bool FAddMode;
    const TTANItems* m_list;
    std::unique_ptr<TTANItems> FTempTANs;
    TTANItem* FTanItem = nullptr;
    int FAdded = 0;
};

// Edits the TAN in place; true on OK. used: the used date is set to today.
bool ShowTANEditor(QWidget* owner, TTANItem& tan, bool used, const TTANItems* list);
// Adds TANs to the list; true on OK, the list unchanged otherwise.
bool ShowAddTANs(QWidget* owner, TTANItems& tans);

// The amount as the user's locale writes money, two decimals and no currency sign, and back; text that
// is no number reads as 0.
QString TANAmountText(std::int64_t amount);
std::int64_t TANAmountFromText(const QString& text);

} // namespace sv
