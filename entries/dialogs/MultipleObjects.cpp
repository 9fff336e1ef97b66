/*
 * Edits the common properties of several items in one dialog. ShowItems compares the items and
 * fills each control with the shared value or with a placeholder text where they differ. After OK,
 * Changes turns the controls into optional values, and ApplyChanges writes the ones present to
 * each item, on a server database only once the server has accepted them. FMixed carries the state
 * between these steps: for icon and expiry its flags decide whether a value is written, while the
 * other properties are judged by comparing the control's text with its placeholder.
 */
#include "entries/dialogs/MultipleObjects.h"

#include "ui_MultipleObjects.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/EntryIconSelector.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/ExtendMenu.h"
#include "entries/dialogs/ServerItemLocks.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/FormTexts.h"

#include <QMenu>

namespace sv {
namespace {

// Offset of the custom icons in the large image list: custom index 2 is shown from position 137.
// FImageIndex itself is kept without the offset.
constexpr int kCustomIconBase = 135;

QString MultipleObjectsText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmMultipleObjects.") + id).constData(), english);
}

} // namespace

QIcon SeveralObjectsIcon()
{
    return QIcon(QStringLiteral(":/svg/several_objects.svg"));
}

TfrmMultipleObjects::TfrmMultipleObjects(QWidget* owner, IEntryEditorView& view)
    : QDialog(owner), FCurrentFrame(&view), ui(std::make_unique<Ui::TfrmMultipleObjects>())
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("multiple-objects"));
    UpdateStrings();

    auto* menu = new QMenu(ui->btnExtend);
    menu->setObjectName(QStringLiteral("popExtendExpiry"));
    AddExtendPeriods(
        *menu, true, [](const char* caption) { return QString::fromLatin1(caption); },
        [this](int days) { InsertExpireClick(days); });
    ui->btnExtend->setMenu(menu);
    // A click on the button itself passes 0, which stands for the default expiry; the menu entries
    // pass their own period.
    connect(ui->btnExtend, &QToolButton::clicked, this, [this] { InsertExpireClick(0); });
    connect(ui->imgIcon, &QToolButton::clicked, this, &TfrmMultipleObjects::imgIconClick);
    connect(ui->bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMultipleObjects::~TfrmMultipleObjects() = default;

// These texts are both shown by ShowItems and compared in Changes, so they must not change between
// the two. Otherwise a placeholder still on screen would be taken for the user's input and written
// to the items.
void TfrmMultipleObjects::UpdateStrings()
{
    strSMultipleExpiry = MultipleObjectsText("strSMultipleExpiry", "Multiple expiry dates");
    strSMultipleURLs = MultipleObjectsText("strSMultipleURLs", "Multiple URLs");
    strSMultipleTags = MultipleObjectsText("strSMultipleTags", "Multiple tags");
    strSMultipleComments = MultipleObjectsText("strSMultipleComments", "Multiple comments");
    strSMultipleImportances = MultipleObjectsText("strSMultipleImportances", "Multiple importances");
    strSMultipleCategories = MultipleObjectsText("strSMultipleCategories", "Multiple categories");
    strSMultipleTypes = MultipleObjectsText("strSMultipleTypes", "Multiple types");
}

void TfrmMultipleObjects::ShowItems(const std::vector<TInfo2Item*>& items)
{
    FItems = items;
    if (items.empty())
        return;
    // Where the items agree, the first one's value stands for them all.
    const TInfo2Item& first = *items.front();
    FMixed = CompareItems(items);

    ui->edtDescription->setText(QStringLiteral("%1 objects").arg(items.size()));
    ui->lblType->setText(FMixed.FMultiTypes
                             ? strSMultipleTypes
                             : MultipleObjectsText("strSAllOfType", "All of the type %s")
                                   .replace(QStringLiteral("%s"), InfoClassToStr(int(first.InfoClass()))));
    // The location begins with its separator; the screen shows '/'.
    ui->lblLocation->setText(LocationForDisplay(RootGroupCaption() + first.GetLocation()));

    if (const TPassFile* database = FCurrentFrame->WorkingFile())
        ui->cbCategory->addItems(database->Categories.Items());
    // Set after the categories are added, because filling an empty combo box can select its first
    // line and overwrite the edit text.
    ui->cbCategory->setEditText(FMixed.FMultiCategories ? strSMultipleCategories : first.Category);
    ui->edtURL->setText(FMixed.FMultiURLs ? strSMultipleURLs : first.GetURL());
    ui->edtTags->setText(FMixed.FMultiTags ? strSMultipleTags : first.Tags);
    ui->memComments->setPlainText(FMixed.FMultiComments ? strSMultipleComments : first.GetComment());
    if (FMixed.FMultiImportance) {
        // The placeholder becomes an extra last line of the box and is selected; choosing another
        // line is how the user sets an importance.
        ui->cbImportance->addItem(strSMultipleImportances);
        ui->cbImportance->setCurrentIndex(ui->cbImportance->count() - 1);
    } else {
        ui->cbImportance->setCurrentIndex(first.Importance);
    }

    // With mixed dates this value is only a filler: FMultiExpiry makes ShowExpiry show the
    // placeholder and keeps Changes from writing it.
    FExpiryDate = FMixed.FMultiExpiry ? kNoExpiryDate : first.EDate;
    ShowExpiry();

    if (FMixed.FMultiIcons) {
        FImageIndex = -1;
        FImageCustom = false;
        FImageName.clear();
    } else {
        FImageIndex = first.ImageIndex;
        FImageCustom = first.ImageCustom;
        FImageName = first.ImageName;
    }
    ShowIcon();
}

void TfrmMultipleObjects::ShowIcon()
{
    if (FMixed.FMultiIcons) {
        ui->imgIcon->setIcon(SeveralObjectsIcon());
        return;
    }
    int index = FImageIndex;
    // While index and custom flag still match the first item, ItemImageIndex picks the picture
    // from that item. For a differing choice the position is computed from the fields.
    if (!FItems.empty() && FImageIndex == FItems.front()->ImageIndex && FImageCustom == FItems.front()->ImageCustom)
        index = ItemImageIndex(nullptr, *FItems.front());
    else if (FImageCustom)
        index += kCustomIconBase;
    ui->imgIcon->setIcon(FCurrentFrame->imlMainLarge().Icon(index));
}

void TfrmMultipleObjects::ShowExpiry()
{
    if (FMixed.FMultiExpiry)
        ui->edtExpiry->setText(strSMultipleExpiry);
    else if (FExpiryDate > 1 && FExpiryDate < kNoExpiryDate)
        ui->edtExpiry->setText(DateToStr(FExpiryDate));
    else
        ui->edtExpiry->setText(FormText("strsNever", "Never"));
}

void TfrmMultipleObjects::InsertExpireClick(int tag)
{
    // Clearing the flag makes the date count as set by the user, so Changes will include it. It
    // comes before ShowExpiry, which would otherwise go on showing the placeholder.
    FMixed.FMultiExpiry = false;
    FExpiryDate = ExtendedExpiry(tag, EntryDialogToday());
    ShowExpiry();
}

void TfrmMultipleObjects::imgIconClick()
{
    try {
        // The selector works on a copy, so the dialog's fields stay untouched when the user
        // cancels.
        TEntryIconChoice choice{FImageIndex, FImageCustom, FImageName};
        bool listsChanged = false;
        const bool chosen = SelectEntryIcon(this, *FCurrentFrame, choice, listsChanged, false, QString());
        if (!chosen)
            return;
        FImageIndex = choice.ImageIndex;
        FImageCustom = choice.ImageCustom;
        FImageName = choice.ImageName;
        // From here on Changes writes the icon to each item, even if their icons differed before.
        FMixed.FMultiIcons = false;
        // The image lists are reloaded before the icon is fetched below, since the chosen index
        // may belong to a picture that was just added.
        if (listsChanged) {
            FCurrentFrame->LoadImageLists(true);
            FCurrentFrame->MarkModified(true);
        }
        ui->imgIcon->setIcon(
            FCurrentFrame->imlMainLarge().Icon(FImageCustom ? FImageIndex + kCustomIconBase : FImageIndex));
    } catch (const std::exception&) {
        // The icon stays as it was; the selector has told the user.
    }
}

// A control still showing its placeholder yields no value, and the items keep theirs. An emptied
// box is not a placeholder: it yields an empty text, which clears that property on each item.
// Shared values the user did not touch are included too.
TMultipleChanges TfrmMultipleObjects::Changes() const
{
    TMultipleChanges changes;
    if (!IsPlaceholder(ui->edtURL->text(), strSMultipleURLs))
        changes.URL = ui->edtURL->text();
    if (!IsPlaceholder(ui->cbCategory->currentText(), strSMultipleCategories))
        changes.Category = ui->cbCategory->currentText();
    if (!IsPlaceholder(ui->edtTags->text(), strSMultipleTags))
        changes.Tags = ui->edtTags->text();
    // Besides the placeholder check, an index of 3 or more is left out, so the extra line is never
    // stored as an importance.
    if (!IsPlaceholder(ui->cbImportance->currentText(), strSMultipleImportances) &&
        ui->cbImportance->currentIndex() < 3)
        changes.Importance = ui->cbImportance->currentIndex();
    if (!IsPlaceholder(ui->memComments->toPlainText(), strSMultipleComments))
        changes.Comment = ui->memComments->toPlainText();
    if (!FMixed.FMultiIcons)
        changes.Icon = TMultipleChanges::TIcon{FImageIndex, FImageCustom, FImageName};
    if (!FMixed.FMultiExpiry)
        changes.Expiry = FExpiryDate;
    return changes;
}

void TfrmMultipleObjects::ApplyToItem(TInfo2Item& item, const TMultipleChanges& changes)
{
    if (FCurrentFrame->CurFile().Location != flDIZServer) {
        ApplyMultipleChanges(item, changes);
        return;
    }
    // The server sees a detached copy of the item's own properties; the item changes only when it accepts.
    TInfo2Items detached(item.ParentItem(), item.PassFile());
    TInfo2Item* copy = detached.AddUnidentified();
    item.CopyPropsTo(*copy);
    ApplyMultipleChanges(*copy, changes);
    // When the server refuses, or the dialogs are being closed in the meantime, the item keeps its
    // old values.
    if (!SendItemUpdate(*FCurrentFrame, *copy) || ClosingModalDialogs())
        return;
    ApplyMultipleChanges(item, changes);
    // Takes over the CDate that the copy holds after the exchange with the server.
    item.AssignCDate(copy->CDate());
}

void TfrmMultipleObjects::ApplyChanges(const std::vector<TInfo2Item*>& items)
{
    // Read once before the loop, so each item gets the same values.
    const TMultipleChanges changes = Changes();
    for (TInfo2Item* item : items) {
        // Asked again before each item, since sending an item or showing a message can take long
        // enough for the closing to begin. Items already written stay changed.
        if (ClosingModalDialogs())
            return;
        try {
            ApplyToItem(*item, changes);
        } catch (const EAbort&) {
            // Told already.
        } catch (const std::exception& error) {
            MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
        }
    }
}

bool ShowMultipleEntriesDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& items)
{
    if (items.empty())
        return false;
    // Declared before the form and alive until the return, so the locks object spans both the
    // editing and ApplyChanges.
    TServerItemLocks locks(view, items);
    TModalStateGuard modal;
    TfrmMultipleObjects form(owner, view);
    form.ShowItems(items);
    // Tells only how the dialog was closed: the result stays true even if some items could not be
    // written.
    const bool result = form.exec() == QDialog::Accepted;
    if (result)
        form.ApplyChanges(items);
    return result;
}

} // namespace sv
