/*
 * Fills the sub-menus for custom entry types and custom fields, and copies a field's value when
 * its item is clicked. A field item carries a small reference instead of a pointer, so a click
 * looks the field up again in the database open at that moment. Control runs from FillCustomFields
 * through AddFieldItem to CustomFieldMenuClick and on to CopyFieldValue. Both fill functions clear
 * the menu first and can therefore be called repeatedly on the same one.
 */
#include "view/menus/ViewMenus.h"

#include "core/common/Exceptions.h"
#include "core/common/WipingString.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "databases/items/ItemOperations.h"
#include "services/images/EntryImages.h"
#include "services/texts/Translations.h"
#include "ui/widgets/MenuItems.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"

#include <QMenu>

namespace sv {

namespace {

// What a custom-field item names: a global field by index, or a field of the entry with that fingerprint.
struct TFieldRef
{
    bool Global = false;
    qsizetype Index = -1;
    QString EntryFinger;
};

// Writes the three parts in the order in which FromData reads them; the two functions have to
// change together.
QVariant ToData(const TFieldRef& ref)
{
    return QVariantList{ref.Global, qint64(ref.Index), ref.EntryFinger};
}

TFieldRef FromData(const QVariant& data)
{
    const QVariantList parts = data.toList();
    // Data of another shape gives the default reference, whose Index of -1 makes
    // CustomFieldMenuClick return at once.
    if (parts.size() != 3)
        return {};
    return {parts[0].toBool(), qsizetype(parts[1].toLongLong()), parts[2].toString()};
}

bool HasOwnFieldMenu(const TInfo2Item& item)
{
    const TInfoClass type = item.InfoClass();
    // Folders are turned away as well; for such items FillCustomFields still offers the global
    // fields.
    return !item.IsGroup && !item.IsTemplate && type != icInformation && type != icEncryptedFile && type != icPasskey;
}

void AddFieldItem(TMainView& view, QMenu& menu, const QString& caption, const TFieldRef& ref)
{
    QAction* item = menu.addAction(caption);
    item->setData(ToData(ref));
    // The captured item is also the sender, so the connection ends with it and the lambda cannot
    // run on a deleted item.
    QObject::connect(item, &QAction::triggered, &view, [v = &view, item] { CustomFieldMenuClick(*v, *item); });
}

} // namespace

void FillInfoTemplates(TMainView& view, QMenu& menu)
{
    ClearMenu(menu);
    const TPassFile* database = view.WorkingFile();
    if (database == nullptr) {
        menu.menuAction()->setEnabled(false);
        return;
    }
    const TInfo2Items& templates = database->InfoTemplates();
    for (qsizetype index = 0; index < templates.Count(); ++index) {
        const TInfo2Item& entryTemplate = *templates[index];
        QAction* item = menu.addAction(entryTemplate.ID);
        item->setToolTip(entryTemplate.ID);
        // The Add command reads the custom type from the tag and the template from the help context.
        item->setProperty("Tag", int(icCustom));
        item->setProperty("HelpContext", int(index));
        item->setIcon(view.imlMainSmall().Icon(ItemImageIndex(view.CustomIcons(), entryTemplate)));
        // The click keeps a position in the template list, so the menu must be filled again after
        // templates are added, removed or moved.
        const int templateIndex = static_cast<int>(index);
        QObject::connect(item, &QAction::triggered, &view, [v = &view, templateIndex] {
            RunViewCommand([v, templateIndex] { AddCustomEntry(*v, templateIndex); });
        });
    }
    if (templates.Count() == 0)
        AddActionItem(menu, view.findChild<QAction*>(QStringLiteral("acAddTemplate")), QStringLiteral("miNewTemplate"));
    menu.menuAction()->setEnabled(!menu.isEmpty());
}

bool FillCustomFields(TMainView& view, QMenu& menu)
{
    ClearMenu(menu);
    const TPassFile* database = view.WorkingFile();
    if (database == nullptr || view.ViewLocked()) {
        menu.menuAction()->setEnabled(false);
        return false;
    }
    // Counted separately because a separator also makes a menu non-empty: with no entry fields and
    // only hidden global fields the menu holds one separator while items stays 0.
    int items = 0;
    if (const TInfo2Item* entry = view.Changes().ActiveInfoItem(); entry && HasOwnFieldMenu(*entry)) {
        const TPswFields& fields = entry->GetFields();
        for (qsizetype index = 0; index < fields.Count(); ++index) {
            const TPswField& field = *fields[index];
            // Hidden fields are skipped but still use up an index, since the click indexes the
            // full field list: with the second of three fields hidden, the items carry 0 and 2.
            if (!field.Visible)
                continue;
            AddFieldItem(view, menu, FieldMenuCaption(entry, field), {false, index, entry->FingerPrint});
            ++items;
        }
    }
    const TPswFields& globals = database->GlobalFields();
    if (globals.Count() > 0) {
        menu.addSeparator();
        for (qsizetype index = 0; index < globals.Count(); ++index)
            if (globals[index]->Visible) {
                AddFieldItem(view, menu, globals[index]->Name, {true, index, {}});
                ++items;
            }
    }
    menu.menuAction()->setEnabled(items > 0);
    return items > 0;
}

void CustomFieldMenuClick(TMainView& view, const QAction& item)
{
    const TPassFile* database = view.WorkingFile();
    const TFieldRef ref = FromData(item.data());
    if (database == nullptr || view.ViewLocked() || ref.Index < 0)
        return;
    TInfo2Item* entry = nullptr;
    const TPswField* field = nullptr;
    // A global field leaves entry null, and CopyFieldValue then copies without an entry.
    if (ref.Global) {
        if (ref.Index < database->GlobalFields().Count())
            field = database->GlobalFields()[ref.Index];
    } else {
        // The menu was filled for the focused entry; a changed focus leaves nothing to copy.
        entry = view.Changes().ActiveInfoItem();
        // The index is checked again because the entry may have lost fields since the menu was
        // filled.
        if (entry && entry->FingerPrint == ref.EntryFinger && ref.Index < entry->GetFields().Count())
            field = entry->GetFields()[ref.Index];
    }
    if (field != nullptr)
        CopyFieldValue(entry, *field);
}

QString FieldMenuCaption(const TInfo2Item* entry, const TPswField& field)
{
    // The null test comes first, as a global field has no entry whose class could be asked.
    if (entry == nullptr || entry->InfoClass() == icPassword || entry->InfoClass() == icCustom)
        return field.Name;
    return GetTranslatedText(field.Name);
}

void CopyFieldValue(TInfo2Item* entry, const TPswField& field)
{
    try {
        TWipingString value(field.GetValue());
        // Compares the stored identifier, not the translated caption, so the choice of date or
        // text does not depend on the language.
        const bool birthDate = field.Name.compare(QLatin1String("IDS_IdentityBirthDate"), Qt::CaseInsensitive) == 0;
        CopyItemToClipboard(entry, birthDate ? kCopyDate : kCopyText, value.Text());
        value.Wipe();
    } catch (const Exception&) {
        // The checks have told the user; a value that cannot be read is not copied.
    }
}

} // namespace sv
