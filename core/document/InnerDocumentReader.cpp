#include "core/common/Exceptions.h"
#include "core/common/Integers.h"
#include "core/common/Text.h"
#include "core/crypto/Wipe.h"
#include "core/document/DocumentText.h"
#include "core/document/EntryElements.h"
#include "core/document/InnerDocument.h"
#include "core/model/PassFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlPullReader.h"

#include <QScopeGuard>
#include <QSet>

#include <vector>

namespace sv {
namespace {

// Deeper folders than any person makes; the model's own walks recurse, so a hostile document
// must not hand them a deeper tree.
constexpr int kMaxFolderDepth = 1000;

QString AttributeOr(const TXmlNode& node, QStringView name, const QString& fallback)
{
    return node.HasAttribute(name) ? node.GetAttribute(name) : fallback;
}

qint32 IntAttribute(const TXmlNode& node, QStringView name, qint32 fallback)
{
    return StrToIntDef(node.GetAttribute(name), fallback);
}

bool BoolAttribute(const TXmlNode& node, QStringView name, bool fallback)
{
    return StrToBoolDef(node.GetAttribute(name), fallback);
}

class TInnerDocumentReader
{
public:
    TInnerDocumentReader(TPassFile& database, const TXmlNode& root, qint64 maxInflated)
        : m_database(database), m_root(root)
    {
        m_context.ReadTime = Now();
        m_context.MaxInflated = maxInflated;
        const auto elements = EntryElements();
        m_entryNodes.resize(elements.size());
        m_streamed.resize(elements.size());
        m_fieldsIndex = ElementIndex("customfields");
        m_nextElement = 0;
    }

    void Read()
    {
        m_database.Passwords().Clear();
        if (const TXmlNode* passwords = Child(u"passwords"))
            ReadItems(*passwords, m_database.Passwords(), 0);
        ReadRest();
    }

    // After a Start of reader: reads each element below it as ReadItems reads the tree's, up to
    // and including its End. Folders are read at their start tag, entries at their end.
    void StreamItems(TXmlPullReader& reader, TInfo2Items& items, const std::function<void(std::size_t)>& onRead)
    {
        struct TFrame
        {
            TInfo2Items* Items;
            int Depth;
            int FolderDepth;
        };
        std::vector<TFrame> frames{{&items, reader.Depth(), 0}};
        while (!frames.empty()) {
            switch (reader.Next()) {
            case TXmlPullReader::TToken::Start: {
                const TFrame frame = frames.back();
                if (frame.FolderDepth > kMaxFolderDepth)
                    throw EInvalidFileFormat();
                TInfo2Item* item = frame.Items->AddUnidentified(m_context.ReadTime);
                if (reader.HasAttribute("name")) {
                    TXmlNode node;
                    reader.FillNode(node);
                    ReadFolder(node, *item);
                    frames.push_back({&item->SubItems(), reader.Depth(), frame.FolderDepth + 1});
                } else {
                    StreamEntryWithHistory(reader, *item);
                    if (onRead)
                        onRead(reader.Position());
                }
                break;
            }
            case TXmlPullReader::TToken::Value:
                break;
            case TXmlPullReader::TToken::End:
                frames.pop_back();
                break;
            case TXmlPullReader::TToken::Finished:
                return;
            }
        }
    }

    // Everything but the entries and folders of "passwords".
    void ReadRest()
    {
        TPassFile& db = m_database;
        // An unenciphered document stands inside the outer document's data element.
        m_enciphered = !SameText(m_root.Name, u"data");
        db.TrashCan().Clear();
        if (const TXmlNode* bin = Child(u"recyclebin"))
            ReadItems(*bin, db.TrashCan(), 0);
        db.InfoTemplates().Clear();
        if (const TXmlNode* templates = Child(u"infotemplates"))
            ReadItems(*templates, db.InfoTemplates(), 0);

        ReadList(u"favorites", [&](QStringView text) { db.Favorites = SplitLines(text); });
        ReadList(u"sitestoignore", [&](QStringView text) { db.SitesToIgnore.SetText(text); });
        ReadList(u"categories", [&](QStringView text) { db.Categories.SetText(text); });
        ReadList(u"admins", [&](QStringView text) { db.DBAdmins = SplitLines(text); });
        ReadList(u"supervisors", [&](QStringView text) { db.DBSupervisors = SplitLines(text); });
        ReadList(u"accessallow", [&](QStringView text) { db.AccessAllow = SplitLines(text); });
        ReadList(u"accessdeny", [&](QStringView text) { db.AccessDeny = SplitLines(text); });

        ReadPasswordHistory();
        ReadGlobalFields();
        ReadAccessPolicy();
        ReadPermissions();

        db.OwnerID = m_root.GetChildValue(u"ownerid");
        db.UserID = m_root.GetChildValue(u"userid");
        db.LogAcess = StrToIntDef(m_root.GetChildValue(u"logaccess"), db.LogAcess ? 1 : 0) != 0;
        db.ReasonDelete = StrToIntDef(m_root.GetChildValue(u"reasondelete"), db.ReasonDelete ? 1 : 0) != 0;

        ReadPasswordPolicy();
        ReadSharing();

        db.GenTemplates().LoadFromXml(Child(u"gentemplates"));
        if (const TXmlNode* classes = Child(u"infoclasses"))
            db.InfoClasses = static_cast<quint32>(StrToIntDef(classes->Value, static_cast<qint32>(kAllInfoClasses)));
        db.IconItems().LoadFromXml(Child(u"iconitems"));
    }

private:
    const TXmlNode* Child(QStringView name) const { return m_root.GetChildNode(name); }

    template <class F>
    void ReadList(QStringView name, F assign)
    {
        if (const TXmlNode* node = Child(name))
            assign(node->Value);
    }

    // Every child of node becomes an item, whatever its element name: a folder when it has a
    // name attribute, an entry otherwise.
    void ReadItems(const TXmlNode& node, TInfo2Items& items, int depth)
    {
        if (depth > kMaxFolderDepth)
            throw EInvalidFileFormat();
        for (const auto& child : node.ChildNodes()) {
            TInfo2Item* item = items.AddUnidentified(m_context.ReadTime);
            if (child->HasAttribute(u"name")) {
                ReadFolder(*child, *item);
                if (child->HasChildNodes())
                    ReadItems(*child, item->SubItems(), depth + 1);
                continue;
            }
            ReadEntryWithHistory(*child, *item);
        }
    }

    // After the Start of an entry: reads it as ReadEntryWithHistory reads its tree, up to and
    // including its End. Only the texts of its elements are kept, and the trees of its history and
    // of the few elements that have elements of their own.
    void StreamEntryWithHistory(TXmlPullReader& reader, TInfo2Item& item)
    {
        const auto elements = EntryElements();
        const int childDepth = reader.Depth() + 1;
        // Stands for the entry's node to the elements read as trees, as customfields needs one.
        TXmlNode trees;
        TXmlNode history;
        bool historySeen = false;
        const auto clear = qScopeGuard([this] { ClearStreamedTexts(); });
        std::ptrdiff_t open = -1;
        m_nextElement = 0;
        for (auto token = reader.Next(); token != TXmlPullReader::TToken::Finished; token = reader.Next()) {
            if (token == TXmlPullReader::TToken::End) {
                if (reader.Depth() < childDepth)
                    break;
                if (reader.Depth() == childDepth)
                    open = -1;
                continue;
            }
            if (reader.Depth() != childDepth)
                continue;
            if (token == TXmlPullReader::TToken::Value) {
                // The last text of the element counts, as in the tree.
                if (open >= 0) {
                    TStreamedElement& element = m_streamed[static_cast<std::size_t>(open)];
                    reader.ReadValueInto(element.Text);
                    element.HasText = true;
                }
                continue;
            }
            open = -1;
            if (!historySeen && SameAsciiText(reader.Name(), "hitems")) {
                historySeen = true;
                reader.FillNode(history);
                reader.ReadSubtree(history);
                continue;
            }
            const std::ptrdiff_t index = ElementIndex(reader.Name());
            if (index < 0)
                continue;
            TStreamedElement& element = m_streamed[static_cast<std::size_t>(index)];
            // The first of a name counts.
            if (element.Found)
                continue;
            element.Found = true;
            if (index == m_fieldsIndex) {
                StreamFields(reader);
            } else if (elements[static_cast<std::size_t>(index)].ReadTree) {
                TXmlNode* node = reader.AddTo(trees);
                reader.ReadSubtree(*node);
                element.Node = node;
            } else {
                open = index;
            }
        }
        static const QString none;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const TStreamedElement& element = m_streamed[i];
            if (static_cast<std::ptrdiff_t>(i) == m_fieldsIndex) {
                // As the tree's rule reads them: an element without fields leaves the entry's.
                if (!m_fields.empty())
                    item.OwnFields().LoadStored(m_fields);
            } else if (elements[i].ReadTree)
                elements[i].ReadTree(item, element.Node, m_context);
            else
                elements[i].ReadText(item, element.HasText ? element.Text : none, m_context);
        }
        CompleteEntry(item);
        ShareFieldNames(item);
        if (historySeen)
            for (const auto& version : history.ChildNodes())
                ReadEntry(*version, *item.HistoryItems().AddUnidentified(m_context.ReadTime));
    }

    // After the Start of an entry's custom fields: each element below it is a field, read from its
    // attributes as the tree's rule reads them, up to and including the End; nothing else is kept.
    void StreamFields(TXmlPullReader& reader)
    {
        const int depth = reader.Depth();
        for (auto token = reader.Next(); token != TXmlPullReader::TToken::Finished; token = reader.Next()) {
            if (token == TXmlPullReader::TToken::End && reader.Depth() == depth)
                return;
            if (token == TXmlPullReader::TToken::Start && reader.Depth() == depth + 1)
                m_fields.push_back({reader.Attribute("name"), reader.Attribute("value"), reader.Attribute("inputid"),
                                    reader.Attribute("visible"), reader.Attribute("type"), reader.Attribute("kind")});
        }
    }

    void ReadEntryWithHistory(const TXmlNode& node, TInfo2Item& item)
    {
        ReadEntry(node, item);
        if (const TXmlNode* versions = node.GetChildNode(u"hitems"))
            for (const auto& version : versions->ChildNodes())
                ReadEntry(*version, *item.HistoryItems().AddUnidentified(m_context.ReadTime));
    }

    void ReadFolder(const TXmlNode& node, TInfo2Item& folder)
    {
        folder.IsGroup = true;
        folder.ID = node.GetAttribute(u"name");
        folder.FingerPrint = node.GetAttribute(u"fingerprint");
        folder.ImageIndex = IntAttribute(node, u"imageindex", -1);
        folder.ImageCustom = BoolAttribute(node, u"imagecustom", false);
        folder.ImageName = node.GetAttribute(u"imagename");
        folder.SetCDate(ReadDateTime(node.GetAttribute(u"lastmod"), 0));
        folder.Category = node.GetAttribute(u"category");
        folder.Comment = node.GetAttribute(u"comments");
        folder.Hash = node.GetAttribute(u"hash");
        folder.Tags = node.GetAttribute(u"tags");
        folder.EDate = ReadDateTime(node.GetAttribute(u"expirydate"), kNoExpiry);
        folder.Importance = IntAttribute(node, u"importance", 1);
        folder.SourceID = node.GetAttribute(u"sourceid");
        folder.DeletedBy = node.GetAttribute(u"deletedby");
    }

    // Each element is looked up by its name, ignoring ASCII case; the first of a name counts.
    void ReadEntry(const TXmlNode& node, TInfo2Item& item)
    {
        const auto elements = EntryElements();
        static const std::vector<QString> names = [&elements] {
            std::vector<QString> list;
            for (const TEntryElement& element : elements)
                list.emplace_back(element.Name);
            return list;
        }();
        std::fill(m_entryNodes.begin(), m_entryNodes.end(), nullptr);
        for (const auto& child : node.ChildNodes()) {
            const QString& name = child->Name;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (!m_entryNodes[i] && names[i].size() == name.size() && SameText(names[i], name)) {
                    m_entryNodes[i] = child.get();
                    break;
                }
        }
        for (std::size_t i = 0; i < elements.size(); ++i)
            elements[i].Read(item, m_entryNodes[i], m_context);
        CompleteEntry(item);
        ShareFieldNames(item);
    }

    // Entries of a kind mostly name their fields alike: one text per name, not one per field.
    void ShareFieldNames(const TInfo2Item& item)
    {
        // Enough for any real database; a document of endless distinct names is not indexed further.
        constexpr qsizetype kMaxNames = 4096;
        for (TPswField& field : item.OwnFields()) {
            if (field.Name.isEmpty())
                continue;
            const auto known = m_fieldNames.constFind(field.Name);
            if (known != m_fieldNames.cend())
                field.Name = *known;
            else if (m_fieldNames.size() < kMaxNames)
                m_fieldNames.insert(field.Name);
        }
    }

    void ReadPasswordHistory()
    {
        const TXmlNode* node = Child(u"mphistoryitems");
        TMPHistoryItems& history = m_database.MPHistoryItems();
        history.Clear();
        if (!node)
            return;
        for (const auto& child : node->ChildNodes()) {
            TMPHistoryItem* item = history.Append(std::make_unique<TMPHistoryItem>());
            item->Hash = child->GetAttribute(u"hash");
            item->Created = ReadDateTime(child->GetAttribute(u"created"), 0);
        }
    }

    void ReadGlobalFields()
    {
        const TXmlNode* node = Child(u"globalfields");
        TPswFields& fields = m_database.GlobalFields();
        fields.Clear();
        if (!node)
            return;
        for (const auto& child : node->ChildNodes()) {
            TPswField* field = fields.Add();
            field->Name = child->GetAttribute(u"name");
            field->Visible = BoolAttribute(*child, u"visible", true);
            if (m_enciphered)
                field->Value = child->GetAttribute(u"value");
            else
                field->SetValue(child->GetAttribute(u"value"));
        }
    }

    void ReadAccessPolicy()
    {
        const TXmlNode* node = Child(u"accesspolicy");
        if (!node)
            return;
        TPassFile& db = m_database;
        db.AccessPolicy = BoolAttribute(*node, u"active", db.AccessPolicy);
        db.AccessRights = static_cast<quint32>(IntAttribute(*node, u"rights", static_cast<qint32>(db.AccessRights)));
        db.AccessLimitHours = IntAttribute(*node, u"limithours", 0);
        db.AccessTimeServer = node->GetAttribute(u"timeserver");
        db.AccessLimitTime = ReadDateTime(node->GetAttribute(u"limittime"), 0);
    }

    void ReadPermissions()
    {
        const TXmlNode* node = Child(u"accesspermissions");
        TPWDAccessUsers& permissions = m_database.AccessPermissions();
        permissions.Clear();
        if (!node)
            return;
        for (const auto& child : node->ChildNodes()) {
            TPWDAccessRights* permission = permissions.Add();
            permission->ID = child->GetAttribute(u"id");
            permission->UserID = child->GetAttribute(u"userid");
            permission->Attr = static_cast<quint32>(IntAttribute(*child, u"attr", 0));
            permission->AttrDeny = static_cast<quint32>(IntAttribute(*child, u"attrdeny", 0));
            permission->Issuer = child->GetAttribute(u"issuer");
            permission->ValidFrom = ReadDateTime(child->GetChildValue(u"validfrom"), 0);
            permission->ExpiryDate = ReadDateTime(child->GetChildValue(u"expirydate"), 0);
            permission->ItemAllowRights = SplitLines(child->GetChildValue(u"iar"));
            permission->ItemDenyRights = SplitLines(child->GetChildValue(u"idr"));
            permission->SealStatus = static_cast<quint8>(IntAttribute(*child, u"sealstatus", 0));
            permission->Approvers = SplitLines(child->GetChildValue(u"approvers"));
        }
    }

    void ReadPasswordPolicy()
    {
        const TXmlNode* node = Child(u"policyforce");
        if (!node)
            return;
        TPassFile& db = m_database;
        db.PolicyForce = BoolAttribute(*node, u"active", db.PolicyForce);
        db.DictionaryCheck = BoolAttribute(*node, u"dictionary", db.DictionaryCheck);
        db.PolicyMinLength = IntAttribute(*node, u"minlength", db.PolicyMinLength);
        db.PolicyIncludeAtLeast = BoolAttribute(*node, u"includeatleast", db.PolicyIncludeAtLeast);
        db.PolicyMinGroups = IntAttribute(*node, u"mingroups", db.PolicyMinGroups);
        db.PolicySelectedGroups = IntAttribute(*node, u"selectedgroups", db.PolicySelectedGroups);
        db.MustUseSecondPass = BoolAttribute(*node, u"mustusesecondpass", db.MustUseSecondPass);
        db.PolicyExcludeBad = BoolAttribute(*node, u"excludebad", db.PolicyExcludeBad);
        db.PolicyExcludeBadChars = AttributeOr(*node, u"badchars", db.PolicyExcludeBadChars);
    }

    void ReadSharing()
    {
        const TXmlNode* node = Child(u"sharedsecrets");
        if (!node)
            return;
        TPassFile& db = m_database;
        db.Channels = static_cast<quint8>(IntAttribute(*node, u"channels", db.Channels));
        db.ApprovalRequired = static_cast<quint8>(IntAttribute(*node, u"approvalrequired", db.ApprovalRequired));
        db.MaxOpen = IntAttribute(*node, u"maxopen", db.MaxOpen);
        db.LifeTime = IntAttribute(*node, u"lifetime", db.LifeTime);
        db.QuorumN = IntAttribute(*node, u"quorumn", db.QuorumN);
        db.Require2FA = static_cast<quint8>(IntAttribute(*node, u"requiretfa", db.Require2FA));
    }

    // The index of the entry element of that name, ignoring ASCII case, or -1. The search starts
    // after the last one found, as the elements mostly stand in the order they are written.
    std::ptrdiff_t ElementIndex(std::string_view name)
    {
        const auto elements = EntryElements();
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const std::size_t i = (m_nextElement + k) % elements.size();
            const QLatin1StringView known = elements[i].Name;
            if (static_cast<std::size_t>(known.size()) == name.size() &&
                SameAsciiText(name, std::string_view(known.data(), name.size()))) {
                m_nextElement = i + 1;
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }

    // The texts are blanked; a text the entry did not keep stays for the next entry's value to
    // be read into.
    void ClearStreamedTexts() noexcept
    {
        m_fields.clear();
        for (TStreamedElement& element : m_streamed) {
            if (!element.Found)
                continue;
            element.Found = false;
            element.HasText = false;
            element.Node = nullptr;
            if (element.Text.isDetached())
                WipeString(element.Text);
            else
                element.Text = QString();
        }
    }

    struct TStreamedElement
    {
        bool Found = false;
        // Whether Text is this entry's: without a text the element reads as the tree's null value.
        bool HasText = false;
        QString Text;
        const TXmlNode* Node = nullptr;
    };

    TPassFile& m_database;
    const TXmlNode& m_root;
    TEntryReadContext m_context;
    bool m_enciphered = true;
    // The element found for each entry rule, reused from entry to entry.
    std::vector<const TXmlNode*> m_entryNodes;
    // What the streamed entry holds for each rule, reused from entry to entry.
    std::vector<TStreamedElement> m_streamed;
    std::size_t m_nextElement = 0;
    std::ptrdiff_t m_fieldsIndex = -1;
    // The streamed entry's custom fields until its other elements are read, as its type decides
    // which fields it has before they are loaded.
    std::vector<TStoredField> m_fields;
    QSet<QString> m_fieldNames;
};

} // namespace

void ReadInnerDocument(TPassFile& database, const TXmlNode& root, qint64 maxInflated)
{
    TInnerDocumentReader(database, root, maxInflated).Read();
}

void ReadInnerDocumentText(TPassFile& database, std::string_view text, qint64 maxInflated,
                           const std::function<void(std::size_t read)>& onRead)
{
    // The tree of everything but the first "passwords", whose items are read as they are parsed.
    TXmlNode root;
    TInnerDocumentReader inner(database, root, maxInflated);
    TXmlPullReader reader(text);
    TXmlNode* current = nullptr;
    bool rootTaken = false;
    bool passwordsSeen = false;
    for (auto token = reader.Next(); token != TXmlPullReader::TToken::Finished; token = reader.Next()) {
        switch (token) {
        case TXmlPullReader::TToken::Start:
            if (!rootTaken) {
                rootTaken = true;
                reader.FillNode(root);
                current = &root;
            } else if (current == &root && !passwordsSeen && SameText(Utf8Text(reader.Name()), u"passwords")) {
                passwordsSeen = true;
                reader.AddTo(root);
                database.Passwords().Clear();
                inner.StreamItems(reader, database.Passwords(), onRead);
            } else {
                current = reader.AddTo(*current);
            }
            break;
        case TXmlPullReader::TToken::Value:
            current->Value = reader.Value();
            break;
        case TXmlPullReader::TToken::End:
            current = current->Parent();
            break;
        case TXmlPullReader::TToken::Finished:
            break;
        }
    }
    if (!passwordsSeen)
        throw EInvalidPassword();
    inner.ReadRest();
}

} // namespace sv
