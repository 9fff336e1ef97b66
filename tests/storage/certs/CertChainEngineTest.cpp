#include "storage/certs/CertChainEngine.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestPki.h"

#include <QFile>

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace sv {
namespace {

struct TX509Free
{
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(STACK_OF(X509) * chain) const { sk_X509_free(chain); }
};

// Every certificate of a PEM file, the leaf first.
std::vector<std::unique_ptr<X509, TX509Free>> ReadAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())), BIO_free);
    std::vector<std::unique_ptr<X509, TX509Free>> all;
    while (X509* one = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        all.emplace_back(one);
    return all;
}

// The test CA is the only trust, as the servers' tests set it.
class CertChainEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir;
        s_pki = new test::TTestPki(s_dir->Path());
        setenv("SSL_CERT_FILE", s_pki->CaFile().toLocal8Bit().constData(), 1);
        setenv("SSL_CERT_DIR", s_dir->Path().toLocal8Bit().constData(), 1);
    }
    static void TearDownTestSuite()
    {
        delete s_pki;
        delete s_dir;
    }

    bool Verify(const QString& name, const QString& serverName, bool sendIntermediate = false)
    {
        auto all = ReadAll(s_pki->CertFile(name));
        std::unique_ptr<STACK_OF(X509), TX509Free> sent(sk_X509_new_null());
        if (sendIntermediate)
            for (std::size_t at = 1; at < all.size(); ++at)
                sk_X509_push(sent.get(), all[at].get());
        m_engine.FServerName = serverName;
        return m_engine.VerifyCert(all.at(0).get(), m_status, reinterpret_cast<STACK_OF_X509*>(sent.get()));
    }

    static test::TempDir* s_dir;
    static test::TTestPki* s_pki;
    TSVCertChainEngine m_engine;
    std::uint32_t m_status = 0xDEAD;
};
test::TempDir* CertChainEngineTest::s_dir = nullptr;
test::TTestPki* CertChainEngineTest::s_pki = nullptr;

TEST_F(CertChainEngineTest, ATrustedLeafForTheHostIsAccepted)
{
    EXPECT_TRUE(Verify(QStringLiteral("leaf"), QStringLiteral("localhost"))) << m_engine.FLastError.toStdString();
    EXPECT_EQ(m_status, 0u);
    EXPECT_TRUE(Verify(QStringLiteral("leaf"), QStringLiteral("127.0.0.1"))) << m_engine.FLastError.toStdString();
}

TEST_F(CertChainEngineTest, AnotherHostsLeafIsRefusedByNameOnlyWhenANameIsSet)
{
    EXPECT_FALSE(Verify(QStringLiteral("otherhost"), QStringLiteral("localhost")));
    EXPECT_EQ(m_status, 0u);
    EXPECT_EQ(m_engine.FLastError, QStringLiteral("The certificate's CN name does not match the passed value."));
    EXPECT_TRUE(Verify(QStringLiteral("otherhost"), QString())) << m_engine.FLastError.toStdString();
}

TEST_F(CertChainEngineTest, ASelfSignedLeafIsAnUntrustedRootAndCanBeViewedAfterwards)
{
    EXPECT_FALSE(Verify(QStringLiteral("selfsigned"), QStringLiteral("localhost")));
    EXPECT_EQ(m_status, certstatus::kUntrustedRoot);
    EXPECT_EQ(m_engine.FLastError, QStringLiteral("Error Code: 0x00000020"));
    ASSERT_TRUE(m_engine.CurCertCtx().has_value());
    const auto kept = m_engine.CurCertCtx()->Certificate();
    ASSERT_TRUE(kept.has_value());
    auto all = ReadAll(s_pki->CertFile(QStringLiteral("selfsigned")));
    EXPECT_EQ(X509_cmp(kept->Get(), all.at(0).get()), 0);
}

TEST_F(CertChainEngineTest, AnExpiredLeafHasTheTimeBit)
{
    EXPECT_FALSE(Verify(QStringLiteral("expired"), QStringLiteral("localhost")));
    EXPECT_NE(m_status & certstatus::kTimeNotValid, 0u);
    EXPECT_TRUE(m_engine.FLastError.startsWith(QStringLiteral("Error Code: 0x")));
}

TEST_F(CertChainEngineTest, ALeafBehindAnIntermediateNeedsThePeerToSendIt)
{
    EXPECT_TRUE(Verify(QStringLiteral("chained"), QStringLiteral("localhost"), true))
        << m_engine.FLastError.toStdString();
    EXPECT_FALSE(Verify(QStringLiteral("chained"), QStringLiteral("localhost"), false));
    EXPECT_NE(m_status & certstatus::kPartialChain, 0u);
    EXPECT_EQ(m_engine.FLastError,
              QStringLiteral("Error Code: 0x") + QString::number(m_status, 16).rightJustified(8, '0').toUpper());
}

TEST_F(CertChainEngineTest, NoCertificateIsAFailureNotAnError)
{
    EXPECT_FALSE(m_engine.VerifyCert(nullptr, m_status));
    EXPECT_FALSE(m_engine.FLastError.isEmpty());
    EXPECT_FALSE(m_engine.CurCertCtx().has_value());
}

} // namespace
} // namespace sv
