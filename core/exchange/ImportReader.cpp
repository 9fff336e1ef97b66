/*
 * Turns an exchange document or database document into model items. LoadDatabaseForImport parses
 * the file, checks the header, then reads the passwords section and, when a database is given, the
 * optional sections. Each item section passes through TItemSection, which yields its top folder in
 * place or from a deciphered document, and then through ReadImportItems, which limits the depth
 * before the recursive readers run. Single values go through small helpers that fall back to a
 * default, so a damaged value does not end the import, while missing structure raises an
 * exception.
 */
#include "core/exchange/ImportReader.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/Integers.h"
#include "core/common/Text.h"
#include "core/crypto/StringCipher.h"
#include "core/exchange/ImportDatabase.h"
#include "core/exchange/ImportValues.h"
#include "core/model/Info2Items.h"
#include "core/xml/XmlParser.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace sv {
namespace {

QString Text(const TXmlNode& element, QStringView name)
{
    return element.GetChildValue(name);
}

// The default covers a missing element as well as text that is no whole decimal number or does not
// fit an int, so "12x" gives the default and not 12.
int Integer(const TXmlNode& element, QStringView name, int defaultValue)
{
    const TXmlNode* child = element.GetChildNode(name);
    if (!child)
        return defaultValue;
    bool ok = false;
    const int value = QStringView(child->Value).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool Boolean(const TXmlNode& element, QStringView name, bool defaultValue)
{
    const TXmlNode* child = element.GetChildNode(name);
    return child ? StrToBoolDef(child->Value, defaultValue) : defaultValue;
}

// Stored numbers outside the enumeration take its default instead of becoming a value it lacks.
template <typename Enum>
Enum Enumerated(const TXmlNode& element, QStringView name, Enum defaultValue, Enum last)
{
    // A missing element takes the same path: Integer returns the default, which then passes the
    // range check. A "kind" above fkTags thus becomes fkCustom.
    const int value = Integer(element, name, defaultValue);
    return value >= 0 && value <= last ? static_cast<Enum>(value) : defaultValue;
}

// Walks the tree with a stack on the heap, so that the check itself cannot exhaust the call stack
// on the very input it has to refuse. It must run before ReadItems or ReadEntry, which recurse
// once per level.
void CheckNesting(const TXmlNode& top)
{
    std::vector<std::pair<const TXmlNode*, int>> open{{&top, 0}};
    while (!open.empty()) {
        // Copied out of the vector, because pop_back and the later emplace_back would invalidate a
        // reference.
        const auto [node, depth] = open.back();
        open.pop_back();
        // The top node has depth 0, so 256 passes and 257 is refused. Value elements count as
        // well: an entry directly below the top is at depth 1, its "url" element at 2.
        if (depth > kMaxImportNesting)
            throw EInvalidFileFormat();
        for (const auto& child : node->ChildNodes())
            open.emplace_back(child.get(), depth + 1);
    }
}

void ReadField(const TXmlNode& element, TPswFields& fields)
{
    const QString name = Text(element, u"name");
    // A name of the type's layout fills that field: this is how converters deliver typed data.
    TPswField* field = fields.Find(name);
    // A name that is not found adds a new field, so custom fields beyond the layout are kept.
    if (!field)
        field = fields.Add();
    field->Name = name;
    field->SetValue(Text(element, u"value"));
    field->Visible = Boolean(element, u"visible", true);
    field->SetKind(Enumerated(element, u"kind", fkCustom, fkTags));
    field->Type_ = Enumerated(element, u"type", ftText, ftProtected);
}

void ReadTAN(const TXmlNode& element, TTANItems& tans)
{
    TTANItem* tan = tans.Add();
    tan->SNumber = Text(element, u"number");
    tan->SetValue(Text(element, u"value"));
    // A missing or empty date gives 0. The amount below is held in ten-thousandths: "12,5" becomes
    // 125000.
    tan->Used = ParseImportDateTime(Text(element, u"used"), 0);
    tan->Amount = ParseImportAmount(Text(element, u"amount"));
    tan->Comment = Text(element, u"comment");
    tan->CCode = Text(element, u"ccode");
}

void SetType(TInfo2Item& entry, int type)
{
    // A number outside the enumeration and a class that SetInfoClass refuses both end as
    // icPassword, so one odd type costs the entry its type but not the import.
    try {
        entry.SetInfoClass(type >= 0 && type <= icPasskey ? static_cast<TInfoClass>(type) : icPassword);
    } catch (const Exception&) {
        entry.SetInfoClass(icPassword);
    }
}

// Meant for a newly added entry: URLs, TANs and history versions are appended to what is already
// there, while plain values are overwritten, mostly with a default when their element is missing.
void ReadEntry(const TXmlNode& element, TInfo2Item& entry)
{
    entry.ID = Text(element, u"description");
    // Set before the custom fields are read, because ReadField looks for existing fields by name
    // before it adds new ones.
    SetType(entry, Integer(element, u"type", 0));
    const QString password = Text(element, u"password");
    const QString userName = Text(element, u"username");
    entry.SetPass(password);
    entry.SetLogin(userName);
    entry.SetURL(Text(element, u"url"));
    const QString fingerprint = Text(element, u"fingerprint");
    // An entry without a fingerprint gets a new one, so importing the same document twice gives it
    // a different one each time.
    entry.FingerPrint = fingerprint.isEmpty() ? NewFingerprint() : fingerprint;
    const int importance = Integer(element, u"importance", 1);
    // Out-of-range values are not clamped to the nearest limit: 7 becomes 1, not 4.
    entry.Importance = importance >= 0 && importance <= 4 ? importance : 1;
    entry.SecondEye = Boolean(element, u"secondeye", false);
    // Has to precede "created" and "lastaccessed", which use this date as their fallback.
    entry.SetCDate(ParseImportDateTime(Text(element, u"lastmodified"), Now()));
    entry.EDate = ParseImportDate(Text(element, u"expirydate"), kNoExpiry);
    entry.SetComment(Text(element, u"comment"));
    entry.ParamStr = Text(element, u"paramstr");
    entry.WndTitle = Text(element, u"wndtitle");
    entry.Category = Text(element, u"category");
    entry.Template = Text(element, u"template");
    // The default sequence is filled in only when there is both a user name and a password;
    // otherwise the template stays empty.
    if (entry.Template.isEmpty() && !userName.isEmpty() && !password.isEmpty())
        entry.Template = kDefaultSequence;
    entry.ImageCustom = false;
    // Without the element the entry keeps the index it was created with; an element with
    // unreadable text gives -1.
    if (element.GetChildNode(u"imageindex"))
        entry.ImageIndex = Integer(element, u"imageindex", -1);
    entry.CustomBrowser = Text(element, u"custombrowser");
    entry.ACM = Enumerated(element, u"autocompletemethod", acDefault, acWM1);
    entry.Created = ParseImportDateTime(Text(element, u"created"), entry.CDate());
    entry.LastAccessed = ParseImportDateTime(Text(element, u"lastaccessed"), entry.CDate());
    entry.UsageCount = Integer(element, u"usagecount", 0);
    entry.DoNotAddon = Boolean(element, u"donotaddon", false);
    entry.MarkAsSafe = Boolean(element, u"markassafe", false);
    entry.SafeMode = Boolean(element, u"safemode", false);
    entry.SourceID = Text(element, u"sourceid");
    entry.DeletedBy = Text(element, u"deletedby");
    entry.OwnerID = Text(element, u"ownerid");
    entry.Tags = Text(element, u"tags");
    entry.Author = Text(element, u"author");
    entry.RndType = Integer(element, u"rndtype", 1);
    entry.RndCustom = Text(element, u"rndcustom");
    // The current value is the fallback, so a missing element leaves the entry's own setting
    // alone.
    entry.KeepHistory = Integer(element, u"keephistory", entry.KeepHistory);
    entry.LoginId = Text(element, u"loginid");
    entry.PassId = Text(element, u"passid");
    entry.WarnMsg = Text(element, u"warnmsg");
    entry.WarnLvl = static_cast<quint8>(Integer(element, u"warnlvl", 0));
    entry.WarnVerify = Text(element, u"warnverify");
    entry.ServerRqrd = Boolean(element, u"serverrqrd", false);
    entry.Secret = Text(element, u"secret");
    entry.TotpAlg = static_cast<quint8>(Integer(element, u"totpalg", 0));
    entry.TotpDigits = static_cast<quint8>(Integer(element, u"totpdigits", 6));
    entry.TotpPeriod = static_cast<quint16>(Integer(element, u"totpperiod", 30));
    entry.IsTemplate = Boolean(element, u"istemplate", false);
    entry.InfoTemplate = Text(element, u"infotemplate");
    entry.UseTabs = static_cast<quint32>(Integer(element, u"usetabs", 161));
    entry.IsLink = Boolean(element, u"islink", false);
    entry.LinkedItem = Text(element, u"linkeditem");
    // Child elements count by position, not by name; the same holds for the fields, TANs and
    // history versions below.
    if (const TXmlNode* urls = element.GetChildNode(u"urls"))
        for (const auto& url : urls->ChildNodes())
            entry.URLs.Add(url->Value);
    if (const TXmlNode* fields = element.GetChildNode(u"customfields"))
        for (const auto& field : fields->ChildNodes())
            ReadField(*field, entry.GetFields());
    if (const TXmlNode* tans = element.GetChildNode(u"tans"))
        for (const auto& tan : tans->ChildNodes())
            ReadTAN(*tan, entry.TANs());
    // A history version is read as a complete entry, including a history of its own. CheckNesting
    // has bounded this recursion beforehand.
    if (const TXmlNode* history = element.GetChildNode(u"hitems"))
        for (const auto& version : history->ChildNodes())
            ReadEntry(*version, *entry.HistoryItems().Add());
}

// Recurses once per folder level and adds each item before filling it, so an exception leaves a
// partly read item in the list.
void ReadItems(TInfo2Items& items, const TXmlNode& folderElement)
{
    for (const auto& child : folderElement.ChildNodes()) {
        const TXmlNode& element = *child;
        TInfo2Item* item = items.Add();
        // The attribute alone decides, whatever the element is called; even an empty "name" makes
        // a folder.
        if (!element.HasAttribute(u"name")) {
            ReadEntry(element, *item);
            continue;
        }
        item->IsGroup = true;
        item->ID = element.GetAttribute(u"name");
        const QString fingerprint = Trim(element.GetAttribute(u"fingerprint"));
        // Unlike an entry, a folder without a fingerprint keeps whatever items.Add() gave it.
        if (!fingerprint.isEmpty())
            item->FingerPrint = fingerprint;
        ReadItems(item->SubItems(), element);
    }
}

// The top folder element of an item section, deciphered into a document of its own when needed.
class TItemSection
{
public:
    // For a plain section m_top points into the caller's document, which must outlive this object;
    // for an encrypted one it points into m_document. With mustBeGroup set, a root other than
    // "group" is reported as a wrong password; without it, only a missing root is an error, and
    // that is a format error.
    TItemSection(const TXmlNode& section, bool encrypted, const TKey256& key, bool mustBeGroup)
    {
        if (!encrypted) {
            if (!section.HasChildNodes())
                throw EInvalidFileFormat();
            m_top = section.ChildNodes()[0];
            return;
        }
        m_document.LoadText(KeyCipherText(Trim(section.Value), key, false));
        const TXmlNode* root = m_document.Root();
        // An empty name is how a document without a root element shows itself here.
        const bool hasRoot = !root->Name.isEmpty();
        // A wrong key that still deciphers to readable text gives no folder document.
        if (mustBeGroup && (!hasRoot || !SameText(root->Name, u"group")))
            throw EInvalidPassword();
        if (!hasRoot)
            throw EInvalidFileFormat();
        m_top = root;
    }

    const TXmlNode& Top() const noexcept { return *m_top; }

private:
    TXmlParser m_document;
    const TXmlNode* m_top = nullptr;
};

// The list is Base64 of UTF-8 lines; in an encrypted document the cipher lies around the Base64
// and is removed first.
QStringList ReadList(const TXmlNode& section, bool encrypted, const TKey256& key)
{
    QString text = Trim(section.Value);
    if (encrypted)
        text = Trim(KeyCipherText(text, key, false));
    // Strict decoding: a single character outside the alphabet, even a line break inside the text,
    // refuses the whole list.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EInvalidFileFormat();
    return SplitLines(QString::fromUtf8(decoded.decoded));
}

// Each section is optional, and a missing one leaves that part of the database untouched. The item
// sections append, the lists are handed over whole.
void ReadDatabaseSections(const TXmlNode& root, IImportDatabase& database, bool encrypted, const TKey256& key)
{
    const std::pair<QStringView, TInfo2Items*> itemSections[] = {{u"recyclebin", &database.TrashCan()},
                                                                 {u"infotemplates", &database.InfoTemplates()}};
    for (const auto& [name, items] : itemSections)
        if (const TXmlNode* section = root.GetChildNode(name))
            ReadImportItems(*items, TItemSection(*section, encrypted, key, false).Top());

    if (const TXmlNode* section = root.GetChildNode(u"favorites"))
        database.SetFavorites(ReadList(*section, encrypted, key));
    if (const TXmlNode* section = root.GetChildNode(u"sitestoignore"))
        database.SetSitesToIgnore(ReadList(*section, encrypted, key));
    if (const TXmlNode* section = root.GetChildNode(u"categories"))
        database.SetCategories(ReadList(*section, encrypted, key));
}

} // namespace

void ReadImportItems(TInfo2Items& items, const TXmlNode& folderElement)
{
    // Checked before the first item is added, so a tree that is too deep leaves the items as they
    // were.
    CheckNesting(folderElement);
    ReadItems(items, folderElement);
}

void ReadImportEntry(const TXmlNode& element, TInfo2Item& entry)
{
    CheckNesting(element);
    ReadEntry(element, entry);
}

bool LoadDatabaseForImport(IImportDatabase* database, TInfo2Items& items, const QString& fileName, const TKey256& key)
{
    TXmlParser document;
    document.LoadFromFile(fileName);
    const TXmlNode& root = *document.Root();
    if (!root.HasChildNodes())
        throw EInvalidFileFormat();
    const TXmlNode* header = root.GetChildNode(u"header");
    if (!header)
        throw EInvalidFileFormat();
    // These values reach the database before the passwords are read, so they stay set even if the
    // key turns out to be wrong.
    if (database) {
        database->SetComments(Text(*header, u"comments"));
        database->SetHint(Text(*header, u"hint"));
        const QString fingerprint = Text(*header, u"fingerprint");
        database->SetFingerPrint(fingerprint.isEmpty() ? NewFingerprint() : fingerprint);
        database->SetHash(Text(*header, u"hash"));
    }
    // A header without this element counts as not encrypted.
    const bool encrypted = Boolean(*header, u"encrypted", false);

    const TXmlNode* passwords = root.GetChildNode(u"passwords");
    if (!passwords)
        throw EInvalidFileFormat();
    // Read before the other sections, so that a wrong key shows up here as EInvalidPassword before
    // any item is added. The temporary section lives until the call returns, which keeps Top()
    // valid.
    ReadImportItems(items, TItemSection(*passwords, encrypted, key, true).Top());

    if (database)
        ReadDatabaseSections(root, *database, encrypted, key);
    // The result is true whenever the function returns; failures are reported by exceptions alone.
    return true;
}

} // namespace sv
