// The entry's icon and its second password.

#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "entries/EntryEditorView.h"
#include "entries/EntryIconSelector.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "ui/base/FormTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace sv {

namespace {

constexpr int kFirstCardIcon = 54;
constexpr int kOtherCardIcon = 126;

} // namespace

void TfrmNewModPasswd::ShowEntryIcon()
{
    if (FTempItem == nullptr)
        return;
    const IEntryIconList& large = FCurrentFrame->imlMainLarge();
    const QIcon icon = large.Icon(ItemImageIndex(nullptr, *FTempItem));
    const QPixmap picture = icon.isNull() ? QPixmap() : icon.pixmap(large.Size());
    for (QLabel* label : {imgEntryIcon, ui->imgIcon})
        if (label != nullptr)
            label->setPixmap(picture);
}

void TfrmNewModPasswd::acSelectIconExecute()
{
    if (FReadOnly || FTempItem == nullptr)
        return;
    TEntryIconChoice choice{FTempItem->ImageIndex < 0 ? 0 : FTempItem->ImageIndex, FTempItem->ImageCustom,
                            FTempItem->ImageName};
    bool listsChanged = false;
    const bool chosen = SelectEntryIcon(this, *FCurrentFrame, choice, listsChanged);
    if (chosen) {
        FTempItem->ImageIndex = choice.ImageIndex;
        FTempItem->ImageCustom = choice.ImageCustom;
        FTempItem->ImageName = choice.ImageName;
        if (const TPassFile* database = FCurrentFrame->WorkingFile())
            FTempItem->UpdateImage(database->IconItems());
    }
    // The database's icons changed at once; Cancel of this dialog does not take that back.
    if (listsChanged) {
        FCurrentFrame->LoadImageLists(true);
        FCurrentFrame->MarkModified(true);
    }
    ShowEntryIcon();
}

void TfrmNewModPasswd::acResetIconExecute()
{
    if (FReadOnly || FTempItem == nullptr)
        return;
    ResetItemImage(*FTempItem);
    ShowEntryIcon();
}

void TfrmNewModPasswd::CCChange(int index, int count)
{
    if (FTempItem == nullptr || FTempItem->ImageCustom)
        return;
    FTempItem->ImageIndex = index < 0 || index == count - 1 ? kOtherCardIcon : kFirstCardIcon + index;
    ShowEntryIcon();
}

bool TfrmNewModPasswd::ChangeSecondPassword()
{
    if (FTempItem == nullptr)
        return false;
    const bool keyboardShown = VirtualKeyboardVisible();
    TWipingString password;
    if (!EntryDialogEnvironment().ChangeSecondPassword(FTempItem->Hash, password))
        return false;
    const TSecondPasswordHash hashed = HashSecondPassword(password.Text());
    if (!FTempItem->ModifySecondKey(hashed.Hash, hashed.Key))
        return false;
    if (!UnlockedKeys().Contains(hashed.Hash))
        UnlockedKeys().Add(hashed.Hash, hashed.Key);
    FTempItem->SecondEye = true;
    StoreFieldRows();
    FModified = true;
    if (keyboardShown)
        ShowVirtualKeyboard(this, nullptr);
    return true;
}

void TfrmNewModPasswd::RemoveSecondPassword()
{
    if (FTempItem == nullptr)
        return;
    FTempItem->ModifySecondKey(QString());
    FTempItem->SecondEye = false;
}

void TfrmNewModPasswd::chkSecondEyeClick()
{
    // Setting the box here must not run this handler again.
    const QSignalBlocker blocker(ui->chkSecondEye);
    if (ui->chkSecondEye->isChecked()) {
        if (!ChangeSecondPassword()) {
            RemoveSecondPassword();
            ui->chkSecondEye->setChecked(false);
        }
    } else {
        const bool remove = MessageBoxes().AskWarningQuestion(
            FormText("TfrmNewModPasswd.IDS_98", "Remove Second Password"),
            FormText("TfrmNewModPasswd.IDS_99",
                     "The Second Password is used to prevent uncontrolled access to sensitive information of this "
                     "entry. If you remove your Second Password, this entry will be accessible in normal mode."));
        if (remove) {
            RemoveSecondPassword();
            StoreFieldRows();
            FModified = true;
        } else {
            ui->chkSecondEye->setChecked(true);
        }
    }
    ui->btnSecondEye->setEnabled(ui->chkSecondEye->isChecked());
}

void TfrmNewModPasswd::CreateSecurityActions()
{
    connect(ui->chkSecondEye, &QCheckBox::clicked, this, [this] { chkSecondEyeClick(); });
    connect(ui->btnSecondEye, &QPushButton::clicked, this, [this] { ChangeSecondPassword(); });
}

} // namespace sv
