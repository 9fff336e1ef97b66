#pragma once

#include "core/common/WipingString.h"
#include "entries/dialogs/GroupPropsContents.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmGroupProps;
} // namespace Ui

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// A folder's properties: name, icon, comment, category, importance, expiry, tags and second password,
// which may go on to everything inside it. The folder is written only by Store, after OK.
class TfrmGroupProps : public QDialog
{
    Q_OBJECT

public:
    TfrmGroupProps(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder);
    ~TfrmGroupProps() override;

    Ui::TfrmGroupProps& Form() const { return *ui; }

    // Writes the dialog's values into target: the folder or its detached copy.
    void Store(TInfo2Item& target);
    // The values the category, tags, importance and expiry controls hold now.
    TFolderValues Values() const;
    // The properties the user chose to pass on to the contents when closing with OK.
    TPassOnFlags PassOn() const;

    void ExtendClick(int days);
    void btnChangeIconClick();
    void btnResetIconClick();
    void btnSelectCategoryClick();
    void chkSecondEyeClick();
    void btnSecondEyeClick();

    void done(int result) override;

private:
    void LoadGroup();
    void LoadCategories(const QString& text);
    void ShowIcon();
    void SetReadOnly();
    // The change-second-password dialog; true when the user gave a new one.
    bool AskNewSecondPassword();

    std::unique_ptr<Ui::TfrmGroupProps> ui;
    TInfo2Item* FGroup;
    IEntryEditorView* FCurrentFrame;
    int FImageIndex = -1;
    bool FImageCustom = false;
    QString FImageName;
    bool FMustApplyChanges = false;
    TPassOnFlags FMustChange;
    TWipingString FNewSecondPassword;
    bool FMustChangeSecondPassword = false;
};

namespace entrydialog {

// Opens the folder's properties behind the policy check and, on a server database, the server's edit lock.
// True after OK when the folder holds the new values (on a server database: the server accepted them).
bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder);

} // namespace entrydialog

} // namespace sv
