#pragma once

#include "storage/cloud/CloudStorage.h"
#include "tests/peers/cloudmock/CloudMock.h"
#include "tests/peers/cloudmock/ScriptedSignInBrowser.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestPki.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace sv::test {

// The tests' certificates, made once for the program and trusted alone.
inline const TTestPki& CloudPki()
{
    static TempDir folder;
    static TTestPki pki(folder.Path());
    static const bool trusted = [] {
        setenv("SSL_CERT_FILE", pki.CaFile().toLocal8Bit().constData(), 1);
        setenv("SSL_CERT_DIR", folder.Path().toLocal8Bit().constData(), 1);
        return true;
    }();
    (void)trusted;
    return pki;
}

inline TCannedReply Canned(const QByteArray& statusLine, const QByteArray& body)
{
    TCannedReply reply;
    reply.StatusLine = statusLine;
    reply.Body = body;
    return reply;
}

// "name/" for a folder, "name:size" for a file.
inline QStringList Names(const TCloudItem* folder)
{
    QStringList names;
    for (int at = 0; at < folder->SubItems()->Count(); ++at) {
        const TCloudItem* item = folder->SubItems()->Items(at);
        names << (item->IsFolder() ? item->Name + QLatin1Char('/')
                                   : QStringLiteral("%1:%2").arg(item->Name).arg(item->Size));
    }
    return names;
}

// A fresh mock for each test and the scripted sign-in browser installed; requests run in a worker as in
// the program.
class CloudFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCoreApplication();
        const TTestPki& pki = CloudPki();
        m_mock =
            std::make_unique<TCloudMock>(pki.CertFile(QStringLiteral("leaf")), pki.KeyFile(QStringLiteral("leaf")));
        m_log = std::make_shared<TScriptedSignInLog>();
        m_previous = SetSignInBrowser(std::make_unique<TScriptedSignInBrowser>(m_log));
    }
    void TearDown() override { SetSignInBrowser(std::move(m_previous)); }

    TCloudMock& Mock() { return *m_mock; }
    // A fault that answers the first request whose method and path start as given, and only that one.
    void FailOnce(const QByteArray& method, const QByteArray& pathPrefix, const TCannedReply& reply)
    {
        auto done = std::make_shared<bool>(false);
        Mock().SetFault([=](const TSeenRequest& request, int) -> std::optional<TCannedReply> {
            if (*done || request.Method != method || !request.Path.startsWith(pathPrefix))
                return std::nullopt;
            *done = true;
            return reply;
        });
    }
    TScriptedSignInLog& Log() { return *m_log; }
    QString Write(const QString& name, const QByteArray& bytes) { return m_files.Write(name, bytes); }
    QString FileIn(const QString& name) const { return m_files.File(name); }
    static QByteArray Read(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // What else lies in the folder of the test's files.
    QStringList FilesBeside() const;
    // The number of requests the mock saw at the path prefix.
    int SeenCount(const QByteArray& prefix) const { return int(m_mock->SeenAt(prefix).size()); }

private:
    std::unique_ptr<TCloudMock> m_mock;
    std::shared_ptr<TScriptedSignInLog> m_log;
    std::unique_ptr<ISignInBrowser> m_previous;
    TempDir m_files;
};

// The fixture with one connector of a kind, made on the mock's settings for it and holding its token.
template <typename TStorage, TCloudProviderSettings (TCloudMock::*Settings)() const>
class ConnectorFixture : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        m_storage = std::make_unique<TStorage>((Mock().*Settings)());
        m_storage->Access_Token = Mock().AccessToken();
    }
    TStorage& Storage() { return *m_storage; }

private:
    std::unique_ptr<TStorage> m_storage;
};

inline QStringList CloudFixture::FilesBeside() const
{
    return QDir(m_files.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace sv::test
