/*
 * Asks a web service how often a password occurs in known breaches. LookUpBreaches sends only the
 * prefix made by MakeBreachQuery and searches the returned range for the suffix on this machine,
 * so the password itself does not leave it. The address comes from the user's option or, if that
 * is empty, from the deployment setup, which a mutex guards. Failures come back as values in
 * TBreachLookup, and Reason turns them into text.
 */
#include "services/passwordtools/BreachLookup.h"

#include "core/common/Exceptions.h"
#include "services/globals/ProgramTitle.h"
#include "services/net/TransferRunner.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/PasswordTools.h"

#include <QUrl>

#include <mutex>

namespace sv {
namespace {

// The mutex is not recursive: code that holds it must not call BreachServiceSetup or
// SetBreachServiceSetup.
std::mutex& SetupMutex()
{
    static std::mutex mutex;
    return mutex;
}

TBreachServiceSetup& Setup()
{
    static TBreachServiceSetup setup;
    return setup;
}

TBreachLookup Failed(TBreachFailure failure, QString detail = {})
{
    TBreachLookup lookup;
    lookup.Failure = failure;
    lookup.Detail = std::move(detail);
    return lookup;
}

TBreachFailure BreachFailureOf(TTransferFailure failure)
{
    switch (failure) {
    case TTransferFailure::Unreachable:
        return TBreachFailure::Unreachable;
    case TTransferFailure::TimedOut:
        return TBreachFailure::TimedOut;
    // A reply above the size limit counts as unreadable, not as a connection problem.
    case TTransferFailure::TooLarge:
        return TBreachFailure::BadReply;
    case TTransferFailure::Other:
        break;
    }
    return TBreachFailure::Other;
}

} // namespace

QString TBreachLookup::Reason() const
{
    switch (Failure) {
    case TBreachFailure::None:
        return {};
    case TBreachFailure::NotConfigured:
        return QStringLiteral("No breach service is configured.");
    case TBreachFailure::Unreachable:
        return QStringLiteral("The service could not be reached (%1).").arg(Detail);
    case TBreachFailure::TimedOut:
        return QStringLiteral("The service did not answer in time.");
    case TBreachFailure::Status:
        return QStringLiteral("The service answered status %1.").arg(Status);
    case TBreachFailure::BadReply:
        return QStringLiteral("The service's reply could not be read.");
    case TBreachFailure::Other:
        break;
    }
    // For Other the detail text is the whole message.
    return Detail;
}

TBreachServiceSetup BreachServiceSetup()
{
    // Returns a copy made under the lock, so the caller can use it while another thread sets a new
    // one.
    std::lock_guard lock(SetupMutex());
    return Setup();
}

void SetBreachServiceSetup(const TBreachServiceSetup& setup)
{
    std::lock_guard lock(SetupMutex());
    Setup() = setup;
}

QString BreachServiceAddress()
{
    const QString option = ProgramOptions.BreachServiceURL.trimmed();
    // An option of blanks only counts as empty and gives way to the deployment's address.
    return option.isEmpty() ? BreachServiceSetup().DeploymentAddress.trimmed() : option;
}

bool BreachServiceConfigured()
{
    const QUrl address(BreachServiceAddress(), QUrl::StrictMode);
    return address.isValid() && address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !address.host().isEmpty();
}

TBreachLookup LookUpBreaches(const QString& password, const std::atomic<bool>* cancelled)
{
    if (!BreachServiceConfigured())
        return Failed(TBreachFailure::NotConfigured);
    const TBreachServiceSetup setup = BreachServiceSetup();
    QString base = BreachServiceAddress();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const TBreachQuery query = MakeBreachQuery(password);

    TTransferRequest request;
    request.Url = base + QStringLiteral("/range/") + QString::fromLatin1(query.Prefix);
    // Only TLS, no redirect, and a range is some tens of kilobytes.
    request.Protocols = "https";
    request.FollowRedirects = false;
    // The limit is 4,194,304 bytes.
    request.ReplyLimit = 4 * 1024 * 1024;
    request.UserAgent = kProgramTitle.toUtf8();
    const QString key = ProgramOptions.BreachApiKey.trimmed();
    if (!key.isEmpty())
        request.Headers.append("hibp-api-key: " + key.toUtf8());
    request.ConnectTimeoutMs = setup.ConnectTimeoutMs;
    request.TotalTimeoutMs = setup.TotalTimeoutMs;
    request.CaFile = QString::fromLocal8Bit(setup.ExtraCaFile);
    request.Cancelled = cancelled;

    QByteArray body;
    try {
        TTransferReply reply = RunTransfer(request);
        // Since redirects are not followed, a 301 or 302 also ends here as a Status failure.
        if (reply.Status != 200) {
            TBreachLookup lookup = Failed(TBreachFailure::Status);
            lookup.Status = reply.Status;
            return lookup;
        }
        body = std::move(reply.Body);
    } catch (const ETransferFailure& error) {
        return Failed(BreachFailureOf(error.Failure()), error.Message());
    } catch (const Exception& error) {
        return Failed(TBreachFailure::Other, error.Message());
    }
    TBreachLookup lookup;
    lookup.Count = BreachCountInRange(body, query.Suffix);
    // A negative count means that the range could not be read. Zero is a valid answer: the suffix
    // is not in the range.
    if (lookup.Count < 0)
        lookup.Failure = TBreachFailure::BadReply;
    // The bytes are overwritten only after the count has been taken from them.
    body.fill('\0');
    return lookup;
}

int GetBreachCount(const QString& password)
{
    // The reason for a failure is dropped here; callers that need it must use LookUpBreaches.
    return LookUpBreaches(password).Count;
}

} // namespace sv
