/*
 * Writes the inner XML of a password database as sibling elements, with no root element of its
 * own, into a text builder supplied by the caller. Write puts the sections out in a fixed order:
 * item trees first, then lists, rights, policies and settings. Item trees go through the recursive
 * WriteItems, which asks the export handler where filtering applies and passes entries and their
 * history versions to the shared element table. Empty optional sections are left out, whereas the
 * passwords, access policy, password policy and sharing elements are always present.
 */
#include "core/common/Text.h"
#include "core/document/BuilderDevice.h"
#include "core/document/DocumentText.h"
#include "core/document/EntryElements.h"
#include "core/document/InnerDocument.h"
#include "core/model/PassFile.h"

namespace sv {
namespace {

// Rights masks and other 32-bit sets are stored as the signed numbers of their bit patterns.
qint64 Signed32(quint32 bits)
{
    // The narrowing comes first and the widening keeps the sign: 0xFFFFFFFF gives -1, where
    // returning the bits directly would give 4294967295.
    return static_cast<qint32>(bits);
}

// Holds references only, so the database and the builder must outlive it. The nested writers all
// append to the one builder, which makes call order document order.
class TInnerDocumentWriter
{
public:
    TInnerDocumentWriter(const TPassFile& database, TUtf8Builder& out) : m_database(database), m_out(out) {}

    void Write()
    {
        const TPassFile& db = m_database;
        m_out << "<passwords>";
        // The export handler is asked about passwords and the recycle bin, but not about the
        // templates below.
        WriteItems(db.Passwords(), true, false);
        m_out << "</passwords>";
        // The test sees the unfiltered collection, so a bin whose items are all refused still
        // produces an empty element.
        if (!db.TrashCan().IsEmpty()) {
            m_out << "<recyclebin>";
            WriteItems(db.TrashCan(), true, true);
            m_out << "</recyclebin>";
        }
        if (!db.InfoTemplates().IsEmpty()) {
            m_out << "<infotemplates>";
            WriteItems(db.InfoTemplates(), false, false);
            m_out << "</infotemplates>";
        }
        WriteList("favorites", db.Favorites);
        WriteEscapedList("sitestoignore", db.SitesToIgnore.Items());
        WriteEscapedList("categories", db.Categories.Items());
        WriteEscapedList("admins", db.DBAdmins);
        WriteEscapedList("supervisors", db.DBSupervisors);
        WritePasswordHistory();
        WriteGlobalFields();
        WritePermissions();
        WriteList("accessallow", db.AccessAllow);
        WriteList("accessdeny", db.AccessDeny);
        WriteAccessPolicy();
        // A flag that is off leaves no element at all, unlike the policy flags further down, which
        // are written as 0.
        if (db.LogAcess)
            WriteElement(m_out, QLatin1StringView("logaccess"), u"1");
        if (db.ReasonDelete)
            WriteElement(m_out, QLatin1StringView("reasondelete"), u"1");
        if (!db.OwnerID.isEmpty())
            WriteTextElement(m_out, QLatin1StringView("ownerid"), db.OwnerID);
        if (!db.UserID.isEmpty())
            WriteTextElement(m_out, QLatin1StringView("userid"), db.UserID);
        WritePasswordPolicy();
        WriteSharing();
        // SaveToXml writes to a device; this adapter sends its output to the same builder, so it
        // lands between the sharing element and the info classes.
        TBuilderDevice device(m_out);
        db.IconItems().SaveToXml(device);
        db.GenTemplates().SaveToXml(device);
        if (db.InfoClasses != kAllInfoClasses)
            WriteElement(m_out, QLatin1StringView("infoclasses"), Signed32(db.InfoClasses));
    }

private:
    // Without a handler everything is written. With one, allow starts as true, so a handler that
    // leaves it untouched lets the item through.
    bool Allowed(const TInfo2Item& item) const
    {
        if (!m_database.OnExportItemEvent)
            return true;
        bool allow = true;
        m_database.OnExportItemEvent(&m_database, item, allow);
        return allow;
    }

    void WriteItems(const TInfo2Items& items, bool filtered, bool inRecycleBin)
    {
        for (const TInfo2Item& item : items) {
            // Refusing a folder drops its whole subtree: with three entries inside, none is
            // written and the handler is not asked about them.
            if (filtered && !Allowed(item))
                continue;
            if (item.IsGroup) {
                WriteGroupTag(item, inRecycleBin);
                // Both flags go down unchanged, so folders and entries at any depth of the recycle
                // bin are still written as deleted ones.
                WriteItems(item.SubItems(), filtered, inRecycleBin);
                m_out << "</group>";
                // Gives the builder a chance to pass on finished text after each item, which keeps
                // a large tree from piling up in memory when it spills to a sink.
                m_out.Spill();
                continue;
            }
            m_out << "<item>";
            WriteEntryElements(item, inRecycleBin);
            if (!item.HistoryItems().IsEmpty()) {
                m_out << "<hitems>";
                // Versions use the same element table as the entry itself, but are not put to the
                // export handler; they go wherever their entry goes.
                for (const TInfo2Item& version : item.HistoryItems()) {
                    m_out << "<hitem>";
                    WriteEntryElements(version, inRecycleBin);
                    m_out << "</hitem>";
                }
                m_out << "</hitems>";
            }
            m_out << "</item>";
            m_out.Spill();
        }
    }

    void WriteEntryElements(const TInfo2Item& item, bool inRecycleBin)
    {
        // The context is made afresh for each entry or version, so nothing carries over between
        // them. The order of the table decides the order of the elements.
        TEntryWriteContext context{m_out, inRecycleBin};
        for (const TEntryElement& element : EntryElements())
            element.Write(element, item, context);
    }

    // Writes the opening tag only; WriteItems adds the children and the closing tag.
    void WriteGroupTag(const TInfo2Item& folder, bool inRecycleBin)
    {
        // Leaves out empty strings, so only name, fingerprint and image index appear on every
        // folder.
        auto text = [this](const char* name, const QString& value) {
            if (!value.isEmpty())
                WriteAttribute(m_out, QLatin1StringView(name), value);
        };
        m_out << "<group";
        WriteAttribute(m_out, QLatin1StringView("name"), folder.ID);
        WriteAttribute(m_out, QLatin1StringView("fingerprint"), folder.FingerPrint);
        WriteAttribute(m_out, QLatin1StringView("imageindex"), folder.ImageIndex);
        if (folder.ImageCustom)
            WriteAttribute(m_out, QLatin1StringView("imagecustom"), 1);
        text("imagename", folder.ImageName);
        // A date of 1 or less counts as not set and is left out.
        if (folder.CDate() > 1)
            WriteAttribute(m_out, QLatin1StringView("lastmod"), DateTimeText(folder.CDate()));
        text("category", folder.Category);
        text("comments", folder.Comment);
        text("hash", folder.Hash);
        text("tags", folder.Tags);
        // Both ends are excluded: an unset date and the no-expiry marker each leave the attribute
        // out.
        if (folder.EDate > 1 && folder.EDate < kNoExpiry)
            WriteAttribute(m_out, QLatin1StringView("expirydate"), DateTimeText(folder.EDate));
        // Importance 1 is the default and is implied by absence; 0 is written like any other
        // value.
        if (folder.Importance != 1)
            WriteAttribute(m_out, QLatin1StringView("importance"), folder.Importance);
        if (inRecycleBin) {
            text("sourceid", folder.SourceID);
            text("deletedby", folder.DeletedBy);
        }
        m_out << " >";
    }

    // An empty list writes nothing, so in the document it looks the same as a list that was never
    // there.
    void WriteList(const char* name, const QStringList& lines)
    {
        if (!lines.isEmpty())
            WriteElement(m_out, QLatin1StringView(name), ListText(lines));
    }

    // Escaping trims the whole text, so these lists end without the last line's CR LF.
    void WriteEscapedList(const char* name, const QStringList& lines)
    {
        if (!lines.isEmpty())
            WriteTextElement(m_out, QLatin1StringView(name), JoinLines(lines));
    }

    void WritePasswordHistory()
    {
        const TMPHistoryItems& history = m_database.MPHistoryItems();
        if (history.IsEmpty())
            return;
        m_out << "<mphistoryitems>";
        for (const TMPHistoryItem& item : history) {
            m_out << "<item";
            WriteAttribute(m_out, QLatin1StringView("hash"), item.Hash);
            // The creation time is written unconditionally, without the check for unset dates that
            // folders get.
            WriteAttribute(m_out, QLatin1StringView("created"), DateTimeText(item.Created));
            m_out << " />";
        }
        m_out << "</mphistoryitems>";
    }

    void WriteGlobalFields()
    {
        const TPswFields& fields = m_database.GlobalFields();
        if (fields.IsEmpty())
            return;
        m_out << "<globalfields>";
        for (const TPswField& field : fields) {
            m_out << "<field";
            WriteAttribute(m_out, QLatin1StringView("name"), field.Name);
            WriteAttribute(m_out, QLatin1StringView("value"), field.Value);
            WriteAttribute(m_out, QLatin1StringView("visible"), field.Visible ? 1 : 0);
            m_out << " />";
        }
        m_out << "</globalfields>";
    }

    void WritePermissions()
    {
        const TPWDAccessUsers& permissions = m_database.AccessPermissions();
        if (permissions.IsEmpty())
            return;
        m_out << "<accesspermissions>";
        for (const TPWDAccessRights& permission : permissions) {
            m_out << "<permission";
            WriteAttribute(m_out, QLatin1StringView("id"), permission.ID);
            WriteAttribute(m_out, QLatin1StringView("userid"), permission.UserID);
            // Both masks go through Signed32, so a mask with the top bit set appears negative:
            // 0xFFFFFFFE is written as -2.
            WriteAttribute(m_out, QLatin1StringView("attr"), Signed32(permission.Attr));
            WriteAttribute(m_out, QLatin1StringView("attrdeny"), Signed32(permission.AttrDeny));
            WriteAttribute(m_out, QLatin1StringView("issuer"), permission.Issuer);
            WriteAttribute(m_out, QLatin1StringView("sealstatus"), permission.SealStatus);
            m_out << " >";
            // The period limits are child elements, not attributes, and each is left out on its
            // own when it is 1 or less.
            if (permission.ValidFrom > 1)
                WriteElement(m_out, QLatin1StringView("validfrom"), DateTimeText(permission.ValidFrom));
            if (permission.ExpiryDate > 1)
                WriteElement(m_out, QLatin1StringView("expirydate"), DateTimeText(permission.ExpiryDate));
            WriteList("iar", permission.ItemAllowRights);
            WriteList("idr", permission.ItemDenyRights);
            WriteList("approvers", permission.Approvers);
            m_out << "</permission>";
        }
        m_out << "</accesspermissions>";
    }

    // Written even when the policy is inactive, so the rights and limits survive being switched
    // off and on again.
    void WriteAccessPolicy()
    {
        const TPassFile& db = m_database;
        m_out << "<accesspolicy";
        WriteAttribute(m_out, QLatin1StringView("active"), db.AccessPolicy ? 1 : 0);
        WriteAttribute(m_out, QLatin1StringView("rights"), Signed32(db.AccessRights));
        WriteAttribute(m_out, QLatin1StringView("limithours"), db.AccessLimitHours);
        WriteAttribute(m_out, QLatin1StringView("timeserver"), db.AccessTimeServer);
        WriteAttribute(m_out, QLatin1StringView("limittime"), DateTimeText(db.AccessLimitTime));
        m_out << "/>";
    }

    // As with the access policy, all settings are written whatever the active flag says.
    void WritePasswordPolicy()
    {
        const TPassFile& db = m_database;
        m_out << "<policyforce";
        WriteAttribute(m_out, QLatin1StringView("active"), db.PolicyForce ? 1 : 0);
        WriteAttribute(m_out, QLatin1StringView("dictionary"), db.DictionaryCheck ? 1 : 0);
        WriteAttribute(m_out, QLatin1StringView("minlength"), db.PolicyMinLength);
        WriteAttribute(m_out, QLatin1StringView("includeatleast"), db.PolicyIncludeAtLeast ? 1 : 0);
        WriteAttribute(m_out, QLatin1StringView("mingroups"), db.PolicyMinGroups);
        WriteAttribute(m_out, QLatin1StringView("selectedgroups"), db.PolicySelectedGroups);
        WriteAttribute(m_out, QLatin1StringView("mustusesecondpass"), db.MustUseSecondPass ? 1 : 0);
        WriteAttribute(m_out, QLatin1StringView("excludebad"), db.PolicyExcludeBad ? 1 : 0);
        WriteAttribute(m_out, QLatin1StringView("badchars"), db.PolicyExcludeBadChars);
        m_out << "/>";
    }

    void WriteSharing()
    {
        const TPassFile& db = m_database;
        // Writes only values that differ from the fallback, so whoever reads the document must
        // assume the same fallback. Changing one here would change the meaning of documents that
        // omit the attribute.
        auto number = [this](const char* name, qint64 value, qint64 fallback) {
            if (value != fallback)
                WriteAttribute(m_out, QLatin1StringView(name), value);
        };
        m_out << "<sharedsecrets";
        // Channels falls back to 3, not 0, so 0 channels is written out while 3 is not. With all
        // fallbacks in place the element has no attributes.
        number("channels", db.Channels, 3);
        number("approvalrequired", db.ApprovalRequired, 0);
        number("maxopen", db.MaxOpen, 0);
        number("lifetime", db.LifeTime, 0);
        number("quorumn", db.QuorumN, 0);
        number("requiretfa", db.Require2FA, 0);
        m_out << " />";
    }

    const TPassFile& m_database;
    TUtf8Builder& m_out;
};

} // namespace

void WriteInnerDocument(const TPassFile& database, TUtf8Builder& out)
{
    TInnerDocumentWriter(database, out).Write();
}

} // namespace sv
