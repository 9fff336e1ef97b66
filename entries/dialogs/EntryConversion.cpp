#include "entries/dialogs/EntryConversion.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "entries/dialogs/DatePicker.h"
#include "services/entries/ItemAuthor.h"
#include "services/images/EntryImages.h"
#include "services/texts/Translations.h"

#include <QSet>

namespace sv {
namespace {

void SetFixed(TInfo2Item& work, const char* name, const QString& value)
{
    if (TPswField* field = work.OwnFields().Find(QLatin1StringView(name)))
        field->SetValue(value);
}

QString AfterScheme(const QString& url)
{
    const qsizetype at = url.indexOf(QStringLiteral("://"));
    return at < 0 ? url : url.mid(at + 3);
}

void MoveVisibleFields(const TInfo2Item& entry, TInfo2Item& work)
{
    const bool keepNames = entry.InfoClass() == icPassword || entry.InfoClass() == icEncryptedFile;
    for (const TPswField& field : entry.GetFields()) {
        if (!field.Visible)
            continue;
        TPswField* added = work.OwnFields().Add();
        added->Assign(field);
        if (!keepNames)
            added->Name = GetTranslatedText(field.Name);
    }
}

void MoveToCustom(const TInfo2Item& entryTemplate, TInfo2Item& work)
{
    work.InfoTemplate = entryTemplate.FingerPrint;
    work.ImageIndex = entryTemplate.ImageIndex;
    work.ImageCustom = entryTemplate.ImageCustom;
    work.ImageName = entryTemplate.ImageName;
    work.OwnFields().Clear();
    for (const TPswField& field : entryTemplate.GetFields()) {
        switch (field.Kind()) {
        case fkCustom: {
            TPswField* target = work.OwnFields().Find(field.Name);
            if (target == nullptr)
                target = work.OwnFields().Add();
            target->Assign(field);
            break;
        }
        case fkUser:
            if (work.GetLogin().isEmpty())
                work.SetLogin(field.GetValue());
            break;
        case fkPass:
            if (work.GetPass().isEmpty())
                work.SetPass(field.GetValue());
            break;
        case fkURL:
            if (work.GetURL().isEmpty())
                work.SetURL(field.GetValue());
            break;
        case fkComments:
            if (work.GetComment().isEmpty())
                work.SetComment(field.GetValue());
            break;
        case fkCategory:
            if (work.Category.isEmpty())
                work.Category = field.GetValue();
            break;
        case fkTags:
            if (work.Tags.isEmpty())
                work.Tags = field.GetValue();
            break;
        case fkImportance:
        case fkExpiryDate:
            break;
        }
    }
}

void MoveByType(const TInfo2Item& entry, const TEntryConversion& conversion, TInfo2Item& work)
{
    switch (conversion.NewType) {
    case icPassword:
        MoveVisibleFields(entry, work);
        break;
    case icCreditCard:
        SetFixed(work, "IDS_CardType", QStringLiteral("0"));
        SetFixed(work, "IDS_CardHolder", entry.GetLogin());
        SetFixed(work, "IDS_CardNumber", entry.GetPass());
        SetFixed(work, "IDS_CardURL", entry.GetURL());
        if (entry.EDate < 1 || entry.EDate == kNoExpiry)
            work.EDate = DateToDayNumber(conversion.Today.addMonths(12));
        SetFixed(work, "IDS_CardExpires", DayNumberToDate(work.EDate).toString(QStringLiteral("MM'/'yyyy")));
        break;
    case icLicense:
        SetFixed(work, "IDS_LicenseUserName", entry.GetLogin());
        SetFixed(work, "IDS_LicensePassword", entry.GetPass());
        SetFixed(work, "IDS_LicenseURL", entry.GetURL());
        break;
    case icIdentity:
        SetFixed(work, "IDS_IdentityName", entry.GetLogin());
        SetFixed(work, "IDS_IdentityWebsite", entry.GetURL());
        break;
    case icInformation:
        SetFixed(work, "IDS_InformationText", entry.GetComment());
        break;
    case icECCard:
        SetFixed(work, "IDS_ECHolder", entry.GetLogin());
        break;
    case icRDP:
    case icPuTTy:
    case icTeamViewer:
        work.SetURL(AfterScheme(entry.GetURL()));
        break;
    case icCustom:
        if (conversion.Template != nullptr)
            MoveToCustom(*conversion.Template, work);
        break;
    default:
        break;
    }
}

void MoveMappedFields(const TInfo2Item& entry, const TEntryConversion& conversion, TInfo2Item& work)
{
    for (const auto& [oldName, newName] : conversion.FieldNames) {
        if (newName.isEmpty())
            continue;
        const TPswField* old = entry.GetFields().Find(oldName);
        if (old == nullptr)
            continue;
        TPswField* target = work.OwnFields().Find(newName);
        if (target == nullptr) {
            if (conversion.NewType != icPassword)
                continue;
            target = work.OwnFields().Add();
            target->Name = newName;
        }
        if (conversion.NewType == icCustom) {
            target->SetValue(old->GetValue());
            continue;
        }
        // The kind would rename a standard field; the target keeps its own name.
        const QString name = target->Name;
        target->SetValue(old->GetValue());
        target->Visible = old->Visible;
        target->InputId = old->InputId;
        target->SetKind(old->Kind());
        target->Name = name;
        target->Type_ = old->Type_;
    }
}

} // namespace

bool CanChangeType(const TInfo2Item& entry)
{
    return entry.InfoClass() != icPasskey && entry.InfoClass() != icDocument;
}

QStringList FieldNamesOf(const std::vector<TInfo2Item*>& entries)
{
    QStringList names;
    QSet<QString> seen;
    for (const TInfo2Item* entry : entries)
        for (const TPswField& field : entry->GetFields())
            if (!seen.contains(field.Name.toLower())) {
                seen.insert(field.Name.toLower());
                names << field.Name;
            }
    names.sort(Qt::CaseInsensitive);
    return names;
}

void ConvertEntry(const TInfo2Item& entry, const TEntryConversion& conversion, TInfo2Item& work)
{
    work.Assign(entry);
    work.OwnFields().Clear();
    work.SetInfoClass(conversion.NewType);
    if (!entry.ImageCustom)
        ResetItemImage(work);
    work.LastAccessed = conversion.Now;
    work.HistoryItems().Clear();
    // The author as SetItemAuthor stamps it, at the conversion's time; the folders' times change with the
    // entry itself, once the copy is put back.
    work.Author = ItemAuthorName(conversion.ServerUser);
    work.AssignCDate(conversion.Now);
    MoveByType(entry, conversion, work);
    MoveMappedFields(entry, conversion, work);
}

} // namespace sv
