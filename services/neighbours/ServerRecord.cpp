/*
 * Keeps one sign-in record and one secret for the whole program and fills both from a passkey
 * assertion. ApplyPasskeyAssertion parses the answer, replaces the secret, then decodes the client
 * data nested in it to set the record's RpId.
 */
#include "services/neighbours/ServerRecord.h"

#include "core/common/Exceptions.h"
#include "core/common/Json.h"

namespace sv {
namespace {

// A missing member and one that is not a string both give an empty text, so callers cannot tell
// them apart.
QString JsonText(const TJson& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

TCurFile& FServerInfo()
{
    static TCurFile record;
    return record;
}

TWipingString& FServerPassword()
{
    static TWipingString secret;
    return secret;
}

void ApplyPasskeyAssertion(const QByteArray& responseJson)
{
    const TJson response =
        TJson::parse(responseJson.constData(), responseJson.constData() + responseJson.size(), nullptr, false);
    // The parse runs with exceptions off, so malformed text gives a value that is no object and is
    // stopped here, before the secret changes.
    if (!response.is_object() || !response.contains("response") || !response["response"].is_object())
        throw ESVException(QStringLiteral("The passkey answer could not be read."));
    const TJson& inner = response["response"];
    FServerPassword() = TWipingString(JsonText(response, "id") + JsonText(inner, "userHandle"));

    // Authenticators answer in the URL-safe alphabet; accept the standard one as well.
    QByteArray encoded = JsonText(inner, "clientDataJSON").toLatin1();
    encoded.replace('+', '-').replace('/', '_');
    const QByteArray clientData = QByteArray::fromBase64(encoded, QByteArray::Base64UrlEncoding);
    const TJson client =
        TJson::parse(clientData.constData(), clientData.constData() + clientData.size(), nullptr, false);
    if (client.is_object()) {
        QString origin = JsonText(client, "origin");
        const qsizetype scheme = origin.indexOf(QLatin1String("://"));
        if (scheme >= 0)
            origin.remove(0, scheme + 3);
        FServerInfo().RpId = origin;
    }
}

} // namespace sv
