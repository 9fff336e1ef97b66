#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

namespace sv {

class TGenTemplate;
class TInfo2Item;
class TInfo2Items;
struct TCurFile;

// The Home page's operations on the items of a server database, each for the database's current-file
// record. The dialogs lock what they change before they open, create or update it on OK and unlock it
// after they close. The seal requests, which the core needs too, stay with IServerManager; the server
// client implements both.
class IServerItems
{
public:
    virtual ~IServerItems() = default;
    // Reconnects an online database whose connection is down; raises the silent abort when that fails.
    // Nothing for other databases and offline.
    virtual void EnsureConnected(const TCurFile& file) = 0;
    // The server's edit lock; a refusal is shown to the user and gives false, as does any failure.
    virtual bool LockItem(const TCurFile& file, TInfo2Item& item) = 0;
    virtual bool UnlockItem(const TCurFile& file, TInfo2Item& item) = 0;
    // parentFolder none: the item lies at the top level.
    virtual bool CreateItem(const TCurFile& file, TInfo2Item* parentFolder, TInfo2Item& item) = 0;
    // Stamps the item's change time before it is sent.
    virtual bool UpdateItem(const TCurFile& file, TInfo2Item& item) = 0;
    // The folder's own properties; stamps its change date before it is sent.
    virtual bool UpdateFolder(const TCurFile& file, TInfo2Item& folder) = 0;
    // Deletes the entries of the fingerprints in one request.
    virtual bool DeleteItems(const TCurFile& file, const QStringList& fingerprints, const QString& reason) = 0;
    // Moves the entries of the fingerprints into the server's recycle bin in one request.
    virtual bool MoveToTrash(const TCurFile& file, const QStringList& fingerprints, const QString& reason) = 0;
    // Stores a new or changed generator template in the server database, or deletes it there.
    virtual bool AddGenTemplate(const TCurFile& file, const TGenTemplate& genTemplate) = 0;
    virtual bool DeleteGenTemplate(const TCurFile& file, const TGenTemplate& genTemplate) = 0;

    // Adds a category to the server database's list.
    virtual bool AddCategory(const TCurFile& file, const QString& category) = 0;

    // Sends what an import read to the server in one request, into the folder or, with none, the top level.
    virtual bool MakeImport(const TCurFile& file, TInfo2Items& items, TInfo2Item* parentFolder) = 0;

    // The translated text of the last server result, for the callers' error messages.
    virtual QString LastServerResponse() const = 0;

    // The content of a document entry, kept on the server for the item's fingerprint. CreateDocument
    // sends the stream from its current position; LoadDocument appends the content to the stream.
    virtual bool CreateDocument(const TCurFile& file, TInfo2Item& item, QIODevice& stream) = 0;
    virtual bool LoadDocument(const TCurFile& file, TInfo2Item& item, QIODevice& stream) = 0;
};

// The answers of a database opened offline: every operation is granted and nothing is sent.
class TOfflineServerItems : public IServerItems
{
public:
    void EnsureConnected(const TCurFile&) override {}
    bool LockItem(const TCurFile&, TInfo2Item&) override { return true; }
    bool UnlockItem(const TCurFile&, TInfo2Item&) override { return true; }
    bool CreateItem(const TCurFile&, TInfo2Item*, TInfo2Item&) override { return true; }
    bool UpdateItem(const TCurFile&, TInfo2Item&) override { return true; }
    bool UpdateFolder(const TCurFile&, TInfo2Item&) override { return true; }
    bool DeleteItems(const TCurFile&, const QStringList&, const QString&) override { return true; }
    bool MoveToTrash(const TCurFile&, const QStringList&, const QString&) override { return true; }
    bool AddGenTemplate(const TCurFile&, const TGenTemplate&) override { return true; }
    bool DeleteGenTemplate(const TCurFile&, const TGenTemplate&) override { return true; }

    bool AddCategory(const TCurFile&, const QString&) override { return true; }

    // An import needs the server itself: nothing offline can stand in for it.
    bool MakeImport(const TCurFile&, TInfo2Items&, TInfo2Item*) override { return false; }

    QString LastServerResponse() const override { return {}; }

    // Offline a document is kept only in the local container: nothing to send, nothing to fetch.
    bool CreateDocument(const TCurFile&, TInfo2Item&, QIODevice&) override { return true; }
    bool LoadDocument(const TCurFile&, TInfo2Item&, QIODevice&) override { return false; }
};

IServerItems& ServerItems();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IServerItems> SetServerItems(std::unique_ptr<IServerItems> items);

} // namespace sv
