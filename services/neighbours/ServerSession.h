#pragma once

#include "services/neighbours/FeatureNotAvailable.h"

#include <QString>

#include <vector>

namespace sv {

// One database of the enterprise server's database list.
struct TServerDatabase
{
    QString Name;
    QString FingerPrint;
};

// The Home page's side of the enterprise server: its connection and its sign-in frame.
class IServerSession
{
public:
    virtual ~IServerSession() = default;
    // False for the stand-in: the settings of the server connection then have nothing to steer.
    virtual bool ClientAvailable() const { return true; }
    virtual bool Connected() const = 0;
    virtual bool Offline() const = 0;
    // The user signed in to the server, with its domain, and the connection's status for the header.
    virtual QString UserName() const { return {}; }
    virtual QString StatusText() const { return {}; }
    // Writes host and port into the server sign-in frame and selects the server location.
    virtual void FillSignIn(const QString& host, int port) = 0;
    virtual void PressSignIn() = 0;
    // The shared links to open once the connection comes up; each is kept once.
    virtual void AddLinkToOpen(const QString& link) = 0;
    virtual void RemoveLinkToOpen(const QString& link) = 0;
    // "open" or "approve" of a shared link on the connected server.
    virtual void RunSharedLinkAction(const QString& action, const QString& identifier) = 0;
    // The Home page's sign-out, as Lock all ends every session.
    virtual void SignOut() {}
    // Selects the enterprise server's node of the Home page, for the user to connect.
    virtual void ShowServerView() { ShowFeatureNotAvailable(); }
    // The connection's server, and the databases it offers while signed in.
    virtual QString Host() const { return {}; }
    virtual int Port() const { return 0; }
    virtual std::vector<TServerDatabase> Databases() const { return {}; }
};

// Without a server client: never connected; signing in answers that it is not available.
class TUnavailableServerSession : public IServerSession
{
public:
    bool ClientAvailable() const override { return false; }
    bool Connected() const override { return false; }
    bool Offline() const override { return false; }
    void FillSignIn(const QString&, int) override {}
    void PressSignIn() override { throw EFeatureNotAvailable(); }
    void AddLinkToOpen(const QString&) override {}
    void RemoveLinkToOpen(const QString&) override {}
    void RunSharedLinkAction(const QString&, const QString&) override { throw EFeatureNotAvailable(); }
};

} // namespace sv
