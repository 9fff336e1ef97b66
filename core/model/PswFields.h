#pragma once

#include "core/common/Keys.h"
#include "core/common/OwnedList.h"
#include "core/common/Published.h"
#include "core/model/ModelTypes.h"

#include <QIODevice>
#include <QString>

#include <span>

namespace sv {

class TInfo2Item;
class TPswFields;
class TUtf8Builder;
class TXmlNode;

// Stored as 0 to 11. Its table names no members, so a stored form can bring any number: the fixed
// type keeps every such number a valid value, shown as plain text.
enum TFieldType : int {
    ftText,
    ftPassword,
    ftMemo,
    ftDate, // the text of a whole day number
    ftNumber,
    ftBoolean,
    ftDecimal,
    ftEmail,
    ftURL,
    ftIBAN,
    ftCardNumber,
    ftProtected,
};

// Which standard property of an entry a template field fills; stored as 0 to 8.
enum TFieldKind {
    fkCustom,
    fkUser,
    fkPass,
    fkURL,
    fkComments,
    fkImportance,
    fkExpiryDate,
    fkCategory,
    fkTags,
};

// One typed field of an entry, of a template or of the database's global fields. The value is
// kept protected; GetValue and SetValue see the plain text.
class TPswField
{
public:
    explicit TPswField(TPswFields* collection = nullptr) : m_collection(collection) {}
    TPswField(const TPswField&) = delete;
    TPswField& operator=(const TPswField&) = delete;

    QString Name;
    QString Value; // protected form
    bool Visible = true;
    QString InputId;
    TFieldType Type_ = ftText;
    qint32 TabOrder = 0; // the position of the field's control while a dialog shows it; never copied

    TFieldKind Kind() const noexcept { return m_kind; }
    // The standard kinds also give the field its name and type.
    void SetKind(TFieldKind kind);

    // Copies the published properties, the value in its protected form.
    void Assign(const TPswField& source);

    QString GetValue() const;
    // Raises ESecondKeyLocked, changing nothing, when the entry's second password guards the
    // value and is not unlocked.
    void SetValue(const QString& plain);
    // The display text: dates in the user's short date format, IBANs and card numbers grouped.
    QString AsString() const;
    bool IsThisNameExists(const QString& name) const;

    TPswFields* Collection() const noexcept { return m_collection; }

    static std::span<const TPublishedProperty<TPswField>> Properties();

private:
    friend class TPswFields;
    // The entry key when the owning entry's second password guards field values; null for the string cipher.
    const TKey128* ValueKey(bool& locked) const;

    TFieldKind m_kind = fkCustom;
    TPswFields* m_collection;
};

// A custom field as its element stores it, before it joins a list: the texts of its attributes,
// null for one that is missing.
struct TStoredField
{
    QString Name;
    QString Value; // protected form
    QString InputId;
    QString Visible;
    QString Type;
    QString Kind;
};

class TPswFields : public TOwnedList<TPswField>
{
public:
    // Owner: the entry whose fields these are; none for the database's global fields.
    explicit TPswFields(TInfo2Item* owner = nullptr) : FOwner(owner) {}

    TInfo2Item* Owner() const noexcept { return FOwner; }

    TPswField* Add();
    // Replaces the list by copies of source's fields.
    void Assign(const TPswFields& source);

    TPswField* Find(const QString& name) const;
    qsizetype IndexOf(const QString& name) const;
    TPswField* FindByInputId(const QString& inputId) const;
    // Raise ESVException "Field "name" not found." for a missing name.
    TPswField& GetField(const QString& name) const;
    void SetField(const QString& name, const TPswField& field);

    QString FieldNames() const;
    QString GetUniqueItemName(const QString& baseName) const;

    // The file list of an encrypted-file entry: one field per file, named by the file, holding its folder.
    void AddFiles(const QString& text);
    QString GetFiles() const;

    // The custom-field element form; nothing at all for an empty list.
    void SaveToXml(TUtf8Builder& out) const;
    QString ToXml() const;
    void LoadFromXml(const TXmlNode& node);
    // Replaces the list by the fields read, taking their texts.
    void LoadStored(std::span<TStoredField> fields);

private:
    using TOwnedList<TPswField>::Append;
    TInfo2Item* FOwner;
};

} // namespace sv
