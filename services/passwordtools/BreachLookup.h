#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace sv {

// Why a lookup gave no count.
enum class TBreachFailure {
    None,
    NotConfigured, // no https address of a range service
    Unreachable,   // no network, the name unknown, the connection refused
    TimedOut,
    Status,   // an answer other than 200
    BadReply, // too large or not readable
    Other,    // TLS and the rest
};

struct TBreachLookup
{
    int Count = -1; // as GetBreachCount
    TBreachFailure Failure = TBreachFailure::None;
    long Status = 0;
    QString Detail; // the client's own words, for the failures that have them
    // One line for the user; empty when the lookup gave a count.
    QString Reason() const;
    // Failed without an answer of the service: going on would only fail again.
    bool Offline() const { return Failure == TBreachFailure::Unreachable || Failure == TBreachFailure::TimedOut; }
};

// Where the lookup goes: the deployment's address (the option BreachServiceURL wins when set), the
// time-outs, and an authority trusted besides the system's, which only tests set.
struct TBreachServiceSetup
{
    QString DeploymentAddress;
    QByteArray ExtraCaFile;
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
};
TBreachServiceSetup BreachServiceSetup();
void SetBreachServiceSetup(const TBreachServiceSetup& setup);

// The base address the lookup uses: the option when it is set, otherwise the deployment's.
QString BreachServiceAddress();
// True when that address is an https one.
bool BreachServiceConfigured();

// Asks the range service for the password's prefix and reads the count. Any thread; a new client per
// call. A cancel gives -1 with the failure Other.
TBreachLookup LookUpBreaches(const QString& password, const std::atomic<bool>* cancelled = nullptr);
// The count alone: 0 when not listed, -1 on any failure.
int GetBreachCount(const QString& password);

} // namespace sv
