#pragma once

#include "tools/core/CompareReport.h"

#include <QDialog>

#include <memory>
#include <vector>

class QMenu;
class QTreeWidgetItem;

namespace Ui {
class TfrmCompareDetails;
}

namespace sv {

class IEntryIconList;
class TInfo2Item;

// The report on how two entries differ, property by property; sensitive values can be masked, and any
// value but a concealed one can be copied.
class TfrmCompareDetails : public QDialog
{
    Q_OBJECT

public:
    // The icon lists are borrowed: the first for entry 1's column (imlRemote), the second for entry 2's
    // (imlCurrent).
    TfrmCompareDetails(QWidget* owner, const IEntryIconList& imlRemote, const IEntryIconList& imlCurrent);
    ~TfrmCompareDetails() override;

    Ui::TfrmCompareDetails& Form() const { return *ui; }
    QMenu* PopupMenu1() const { return m_popup; }

    const TInfo2Item* FItem1 = nullptr;
    const TInfo2Item* FItem2 = nullptr;

    void BuildReport();

private:
    void CheckBox1Click();
    void ShowNode(QTreeWidgetItem& row) const;
    void AddNodes(QTreeWidgetItem* parent, const std::vector<TCompareNodeData>& nodes);
    const TCompareNodeData* NodeOf(const QTreeWidgetItem* row) const;
    void PopupMenu1Popup();
    void tbCopyToClipboardClick();

    std::unique_ptr<Ui::TfrmCompareDetails> ui;
    const IEntryIconList& m_imlRemote;
    const IEntryIconList& m_imlCurrent;
    QMenu* m_popup = nullptr;
    std::vector<TCompareNodeData> m_nodes;
};

// Shows the report of entry 1 against entry 2 modally.
void ShowCompareDetails(QWidget* owner, const TInfo2Item& first, const TInfo2Item& second,
                        const IEntryIconList& firstIcons, const IEntryIconList& secondIcons);

} // namespace sv
