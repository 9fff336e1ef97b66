#pragma once

#include "entries/dialogs/EntryConversion.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class TfrmChangeType;
}

namespace sv {

class IEntryEditorView;
class TInfo2Item;
class TInfo2Items;

// Converts entries to another type, carrying old values over by fixed rules and by the field map.
class TfrmChangeType : public QDialog
{
    Q_OBJECT

public:
    // temp: the preview and working copy, an item of a detached collection.
    TfrmChangeType(QWidget* owner, IEntryEditorView& view, TInfo2Item& temp);
    ~TfrmChangeType() override;

    Ui::TfrmChangeType& Form() const { return *ui; }

    void ShowItems(const std::vector<TInfo2Item*>& entries);
    void FillFieldNames(const std::vector<TInfo2Item*>& entries);
    void FillTemplates();
    void cbNewTypeChange();
    void cbTemplatesChange();
    QStringList vleFieldNamesGetPickList() const;
    void UpdateActions();
    // Each entry on its own; a server refusal leaves it unconverted and the next follows.
    void ConvertEntries(const std::vector<TInfo2Item*>& entries);

    TInfoClass ChosenType() const;
    const TInfo2Item* ChosenTemplate() const;
    TFieldNameMap FieldNameMap() const;

    IEntryEditorView* FCurrentFrame;
    std::vector<TInfo2Item*> FItems;
    TInfo2Item* FTempItem;
    bool FMultiTypes = false;

private:
    std::unique_ptr<Ui::TfrmChangeType> ui;
};

// Converts the entries behind the server's edit locks; passkeys and documents are left out with one
// message. True on OK; an empty list, or one of such entries only, gives false.
bool ShowChangeTypeDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& entries);

} // namespace sv
