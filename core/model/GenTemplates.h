#pragma once

#include "core/common/OwnedList.h"
#include "core/common/Published.h"

#include <QIODevice>
#include <QString>

#include <span>

namespace sv {

class TGenTemplates;
class TXmlNode;

// The characters a new template excludes: o O 0 L l I 1 , ´ ` ' "
inline constexpr char16_t kDefaultExcludeChars[] = u"oO0LlI1,\u00B4`'\"";

// A named, saved set of password-generator settings.
class TGenTemplate
{
public:
    explicit TGenTemplate(TGenTemplates* collection = nullptr) : m_collection(collection) {}
    TGenTemplate(const TGenTemplate&) = delete;
    TGenTemplate& operator=(const TGenTemplate&) = delete;

    // Published, in declaration order.
    QString ID;
    QString TemplateName;
    bool UseOnlyChars = false;
    QString UseOnlyText;
    bool Lower = true;
    qint32 LowerPos = 20;
    bool Upper = true;
    qint32 UpperPos = 20;
    bool Numbers = true;
    qint32 NumbersPos = 20;
    bool Special = true;
    qint32 SpecialPos = 20;
    bool Additional = false;
    qint32 AdditionalPos = 20;
    QString AdditionalText;
    bool ForceDiz = false;
    bool Exclude2 = false;
    bool NoConsecutive = false;
    qint32 MaxLength = 0; // 0: the generator's own length applies
    qint32 Rounds = 10;
    bool CheckDictionary = true;
    QString ExcludeChars = QString::fromUtf16(kDefaultExcludeChars);

    // Reads one gentemplate element: missing texts become empty, unreadable numbers and Booleans
    // keep their value, and an empty id gives a new fingerprint.
    void LoadFromXml(const TXmlNode& node);
    // Appends the gentemplate element.
    void SaveToXml(QString& builder) const;
    // Copies every property except ID.
    void AssignTo(TGenTemplate& destination) const;

    TGenTemplates* Collection() const noexcept { return m_collection; }

    static std::span<const TPublishedProperty<TGenTemplate>> Properties();

private:
    TGenTemplates* m_collection;
};

class TGenTemplates : public TOwnedList<TGenTemplate>
{
public:
    // A template with the creation values and an empty ID.
    TGenTemplate* Add();
    // A copy of the whole list; unlike a single template's copy, it keeps each template's ID.
    void Assign(const TGenTemplates& source);
    TGenTemplate* GetItems(qsizetype index) const { return (*this)[index]; }
    void SetItems(qsizetype index, const TGenTemplate& item) { item.AssignTo(*GetItems(index)); }

    // Names compare without regard to case, letters beyond ASCII included.
    TGenTemplate* Find(const QString& name) const;
    TGenTemplate* FindById(const QString& id) const;

    // Every child element of node becomes a template, whatever its name; without a node the
    // list is left empty.
    void LoadFromXml(const TXmlNode* node);
    // Nothing at all for an empty list.
    void SaveToXml(QIODevice& stream) const;
    QString ToXml() const;

private:
    using TOwnedList<TGenTemplate>::Append;
};

} // namespace sv
