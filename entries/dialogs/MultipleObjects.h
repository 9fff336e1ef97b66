#pragma once

#include "core/common/DateTimes.h"
#include "entries/dialogs/MultipleObjectsRules.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class TfrmMultipleObjects;
}

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// The properties that several items have in common; a property on which they disagree shows its
// placeholder and is left alone unless the user sets it.
class TfrmMultipleObjects : public QDialog
{
    Q_OBJECT

public:
    TfrmMultipleObjects(QWidget* owner, IEntryEditorView& view);
    ~TfrmMultipleObjects() override;

    Ui::TfrmMultipleObjects& Form() const { return *ui; }

    void UpdateStrings();
    void ShowItems(const std::vector<TInfo2Item*>& items);
    // Each item on its own: a refusal or an error is shown and the next item follows.
    void ApplyChanges(const std::vector<TInfo2Item*>& items);
    void InsertExpireClick(int tag);
    void ShowExpiry();
    void imgIconClick();
    // What ApplyChanges writes, from the controls as they stand.
    TMultipleChanges Changes() const;

    IEntryEditorView* FCurrentFrame;
    std::vector<TInfo2Item*> FItems;
    TMixedProperties FMixed;
    qint32 FImageIndex = -1;
    bool FImageCustom = false;
    QString FImageName;
    double FExpiryDate = kNoExpiryDate;

    QString strSMultipleExpiry;
    QString strSMultipleURLs;
    QString strSMultipleTags;
    QString strSMultipleComments;
    QString strSMultipleImportances;
    QString strSMultipleCategories;
    QString strSMultipleTypes;

private:
    static constexpr double kNoExpiryDate = 2147483647.0;
    void ShowIcon();
    void ApplyToItem(TInfo2Item& item, const TMultipleChanges& changes);

    std::unique_ptr<Ui::TfrmMultipleObjects> ui;
};

// Edits the items together behind the server's edit locks; true on OK. An empty list gives false at once.
bool ShowMultipleEntriesDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& items);

// The bundled picture that stands for several items.
QIcon SeveralObjectsIcon();

} // namespace sv
