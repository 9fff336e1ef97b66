#include "entries/dialogs/EntryDialogRoutines.h"

#include "ui_NewModPasswd.h"

#include "core/entrytexts/UniqueTitle.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/ChangeType.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/DocumentEntryRoutines.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/GlobalFields.h"
#include "entries/dialogs/GroupProps.h"
#include "entries/dialogs/IgnoreSites.h"
#include "entries/dialogs/MultipleObjects.h"
#include "entries/dialogs/NewModPasswd.h"
#include "entries/dialogs/NewModPasswdTexts.h"
#include "entries/dialogs/SequenceEditor.h"
#include "entries/dialogs/ServerEditLock.h"
#include "entries/dialogs/TANEditor.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/ServerItems.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/FormTexts.h"

#include <QApplication>

#include <cmath>

namespace sv {
namespace {

constexpr std::uint32_t kModifyPolicyFlags = 0x2001;
constexpr std::uint32_t kInsertPolicyFlags = 2;
constexpr int kLicenseImage = 128;
constexpr int kCertificateImage = 130;
constexpr int kInformationImage = 131;
constexpr int kPasskeyImage = 134;

using newmodpasswd::Txt;

bool IsEmptyField(const TInfo2Item& entry, int n)
{
    return n < entry.GetFields().Count() && entry.GetFields()[n]->GetValue().isEmpty();
}

void SetExistingField(TInfo2Item& entry, int n, const QString& value)
{
    if (n < entry.GetFields().Count())
        entry.GetFields()[n]->SetValue(value);
}

QString TodayText()
{
    return QString::number(static_cast<qint64>(EntryDialogTodayNumber()));
}

QString MonthYearOf(TDateTime day)
{
    const QDate date = DayNumberToDate(day);
    return QStringLiteral("%1/%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year(), 4, 10, QLatin1Char('0'));
}

// Older entries lack values that the rows expect. Nothing is emptied and only existing fields are touched.
void PrepareOlderData(TfrmNewModPasswd& form, TInfo2Item& entry)
{
    if (entry.IsLink)
        return;
    switch (entry.InfoClass()) {
    case icCreditCard:
        if (IsEmptyField(entry, 0))
            SetExistingField(entry, 0, QStringLiteral("0"));
        if (IsEmptyField(entry, 3) && entry.EDate > 1 && entry.EDate < kNoExpiry)
            SetExistingField(entry, 3, MonthYearOf(entry.EDate));
        break;
    case icLicense:
        if (IsEmptyField(entry, 9))
            SetExistingField(entry, 9, TodayText());
        break;
    case icIdentity:
        // The user name mirrors the name field and the URL the web site: the empty one takes the other.
        if (IsEmptyField(entry, 0)) {
            const QString login = entry.GetLogin();
            if (!login.isEmpty())
                SetExistingField(entry, 0, login);
        }
        if (IsEmptyField(entry, 12)) {
            const QString url = entry.GetURL();
            if (!url.isEmpty())
                SetExistingField(entry, 12, url);
        }
        break;
    case icCustom:
        form.FCustomTemplate = form.FindEntryTemplate(entry);
        break;
    default:
        break;
    }
}

std::function<void(TfrmNewModPasswd&)>& LoadedHook()
{
    static std::function<void(TfrmNewModPasswd&)> hook;
    return hook;
}

// Without an owner the dialog is a window of its own, centred over the window that was active.
struct TOwner
{
    QWidget* Parent;
    QWidget* CentreOver;
};

TOwner OwnerOf(QWidget* parentWnd)
{
    if (parentWnd != nullptr)
        return {parentWnd, parentWnd};
    return {nullptr, QApplication::activeWindow()};
}

} // namespace

std::function<void(TfrmNewModPasswd&)>& EntryDialogLoaded()
{
    return LoadedHook();
}

namespace entrydialog {

bool ShowModifyEntryDialog(QWidget* parentWnd, IEntryEditorView& view, TInfo2Item& entry, bool readOnly)
{
    const TOwner owner = OwnerOf(parentWnd);
    dmStorage().CheckItemPolicy(view.WorkingFile(), &entry, kModifyPolicyFlags, 0, false);
    dmStorage().CheckLinkedItem(&entry, false);

    const TServerEditLock lock(view.CurFile(), entry, IsServerDatabase(view.CurFile()) && !readOnly);
    if (lock.Refused())
        return false;

    bool result = false;
    {
        auto form = std::make_unique<TfrmNewModPasswd>(owner.Parent, owner.CentreOver, view);
        TModalStateGuard modal;
        form->FDummyCollection = std::make_unique<TInfo2Items>(entry.ParentItem(), view.WorkingFile());
        form->FTempItem = form->FDummyCollection->Add();
        form->FIsNewEntry = false;
        form->setProperty("helpKeyword", QStringLiteral("modify-entry"));

        QString caption = Txt("txtModPassword", "Properties of %s").replace(QStringLiteral("%s"), entry.ID);
        if (readOnly)
            caption += QLatin1Char(' ') + Txt("txtReadOnly", "[Read Only]");
        if (entry.IsLink)
            caption = Txt("IDS_53", "[Linked Entry]") + QStringLiteral(" - ") + caption;
        form->setWindowTitle(caption);
        form->FItem = &entry;

        PrepareOlderData(*form, entry);
        form->FTempItem->Assign(entry);
        PadToTypeLayout(*form->FTempItem);
        form->LoadEntry(*form->FTempItem);
        if (readOnly)
            form->SetReadOnly();

        const TPassFile* database = view.WorkingFile();
        const qint32 keep = form->FTempItem->KeepHistory;
        if (keep == 1 || (keep != 0 && database != nullptr && database->KeepHistory))
            entry.AddToHistory(form->FTempItem->HistoryItems());

        form->FModified = false;
        if (LoadedHook())
            LoadedHook()(*form);
        result = form->exec() == QDialog::Accepted && !readOnly;
        if (result)
            entry.Assign(*form->FTempItem);
    }
    return result;
}

bool ShowNewEntryDialog(QWidget* parentWnd, IEntryEditorView& view, TInfo2Item& entry)
{
    const TOwner owner = OwnerOf(parentWnd);
    TPassFile* database = view.WorkingFile();
    TInfo2Items* collection = entry.Collection();
    if (TInfo2Item* folder = collection ? collection->Owner() : nullptr) {
        dmStorage().CheckItemPolicy(database, folder, kInsertPolicyFlags, 0, false);
    } else if (database != nullptr && !database->CanInsert) {
        return false;
    }
    ServerItems().EnsureConnected(view.CurFile());

    bool result = false;
    {
        auto form = std::make_unique<TfrmNewModPasswd>(owner.Parent, owner.CentreOver, view);
        TModalStateGuard modal;
        const QString serverUser = database ? database->ServerUser : QString();
        SetItemAuthor(serverUser, entry);
        // The copy lives in the form's collection, with the entry's database and folder, so that nothing
        // that walks the database meanwhile finds a second item with the entry's fingerprint.
        form->FDummyCollection = std::make_unique<TInfo2Items>(collection ? collection->Owner() : nullptr, database);
        form->FTempItem = form->FDummyCollection->Add();
        form->FIsNewEntry = true;
        form->FItem = &entry;
        if (!entry.IsLink)
            ResetItemImage(entry);

        if (entry.IsTemplate) {
            for (TFieldKind kind : {fkUser, fkPass, fkURL})
                entry.OwnFields().Add()->SetKind(kind);
            form->setWindowTitle(Txt("IDS_44", "New entry type"));
            entry.ID = collection ? MakeUniqueTitle(*collection, Txt("IDS_52", "Template")) : Txt("IDS_52", "Template");
        } else {
            const TDateTime now = EntryDialogNow();
            switch (entry.InfoClass()) {
            case icPassword:
                if (!entry.IsLink)
                    entry.Template = ProgramOptions.DefaultSequence;
                if (entry.EDate < 1 || entry.EDate == kNoExpiry)
                    entry.EDate = GetDefaultExpiryDate(ProgramOptions.ExpiryMode, EntryDialogToday());
                break;
            case icCreditCard:
                entry.EDate = now + 365;
                break;
            case icLicense:
                entry.ImageIndex = kLicenseImage;
                break;
            case icInformation:
                entry.ImageIndex = kInformationImage;
                break;
            case icECCard:
                entry.Template = ProgramOptions.DefaultSequence;
                entry.EDate = now + 720;
                break;
            case icTeamViewer:
                SetExistingField(entry, 0, QStringLiteral("0"));
                break;
            case icCertificate:
                entry.ImageIndex = kCertificateImage;
                while (entry.Attachments().Count() < 2)
                    entry.Attachments().Add();
                break;
            case icCustom:
                form->FCustomTemplate = form->FindEntryTemplate(entry);
                if (!entry.IsLink)
                    entry.ApplyTemplate(*form->FCustomTemplate);
                break;
            case icPasskey:
                entry.ImageIndex = kPasskeyImage;
                break;
            default:
                break;
            }
            form->setWindowTitle(Txt("txtNewPassword", "New entry") + QStringLiteral(": ") +
                                 InfoClassToStr(int(entry.InfoClass()), form->FCustomTemplate));
        }
        form->setProperty("helpKeyword", QStringLiteral("add-new-password"));
        if (entry.IsLink)
            form->setWindowTitle(Txt("IDS_53", "[Linked Entry]") + QStringLiteral(" - ") + form->windowTitle());

        form->FTempItem->Assign(entry);
        PadToTypeLayout(*form->FTempItem);
        form->LoadEntry(*form->FTempItem);
        form->FModified = true;
        if (LoadedHook())
            LoadedHook()(*form);
        result = form->exec() == QDialog::Accepted;
        if (result) {
            entry.Assign(*form->FTempItem);
            SetItemAuthor(serverUser, entry);
            entry.SetCDate(EntryDialogNow());
        }
    }
    return result;
}

} // namespace entrydialog

bool TEntryDialogs::ShowNewEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item)
{
    return entrydialog::ShowNewEntryDialog(owner, view, item);
}

bool TEntryDialogs::ShowModifyEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly)
{
    return entrydialog::ShowModifyEntryDialog(owner, view, item, readOnly);
}

bool TEntryDialogs::ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder)
{
    return entrydialog::ShowGroupPropertiesDialog(owner, view, folder);
}

bool TEntryDialogs::ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly)
{
    return documentdialog::ShowDocumentEntryDialog(nullptr, view, item, readOnly);
}

bool TEntryDialogs::ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item)
{
    return documentdialog::ShowNewDocumentEntryDialog(owner, view, item);
}

bool TEntryDialogs::ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list)
{
    return sv::ShowTANEditor(QApplication::activeWindow(), tan, used, list);
}

bool TEntryDialogs::EditStringList(QWidget* owner, QStringList& lines, const QString& caption, const QString& label,
                                   QString& selected, const QString& helpKeyword)
{
    return sv::EditStringList(owner, lines, caption, label, selected, helpKeyword);
}

bool TEntryDialogs::EditAutoSequences(QWidget* owner, QStringList& sequences)
{
    return sv::EditAutoSequences(owner, sequences);
}

bool TEntryDialogs::ShowSequenceEditor(QWidget* owner, QString& sequence, const QStringList& customFields)
{
    return sv::ShowSequenceEditor(owner, sequence, customFields);
}

bool TEntryDialogs::ShowMultipleEntriesDialog(QWidget* owner, IEntryEditorView& view,
                                              const std::vector<TInfo2Item*>& items)
{
    return sv::ShowMultipleEntriesDialog(owner, view, items);
}

bool TEntryDialogs::ShowChangeTypeDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& items)
{
    return sv::ShowChangeTypeDialog(owner, view, items);
}

bool TEntryDialogs::ShowGlobalFieldsDialog(QWidget* owner, IEntryEditorView& view)
{
    return sv::ShowGlobalFieldsDialog(owner, view);
}

void InstallEntryDialogs()
{
    SetEntryDialogs(std::make_unique<TEntryDialogs>());
}

} // namespace sv
