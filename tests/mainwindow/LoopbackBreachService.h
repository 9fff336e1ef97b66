/*
 * Starts a local TLS server with the caller's script, names it in a deployment address file and
 * installs a breach lookup setup that points at it.
 */
#pragma once

#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/passwordtools/BreachLookup.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPki.h"

#include <memory>

namespace sv::test {

// Our range service over TLS on 127.0.0.1 as the deployment's breach address, with the test's own
// authority trusted; the program's lookup setup comes back when it goes.
class TLoopbackBreachService
{
public:
    explicit TLoopbackBreachService(TCannedScript script)
    {
        // Read before SetBreachServiceSetup below replaces it; the destructor puts this copy back.
        m_saved = BreachServiceSetup();
        m_server = std::make_unique<LocalHttpServer>(std::move(script), &m_tls);
        // The address can only be written once the server exists, as BaseAddress comes from it.
        const QString addresses = m_dir.Write(QStringLiteral("addresses.ini"),
                                              "[Addresses]\nBreachService=" + m_server->BaseAddress() + "\n");
        SetDeploymentAddressFile(addresses);
        TBreachServiceSetup setup;
        setup.DeploymentAddress = QString::fromUtf8(m_server->BaseAddress());
        setup.ExtraCaFile = m_pki.CaFile().toUtf8();
        SetBreachServiceSetup(setup);
    }
    ~TLoopbackBreachService() { SetBreachServiceSetup(m_saved); }
    TLoopbackBreachService(const TLoopbackBreachService&) = delete;
    TLoopbackBreachService& operator=(const TLoopbackBreachService&) = delete;

    LocalHttpServer& Server() const { return *m_server; }

private:
    // The order matters: members are made from the top down, so the folder exists before the
    // certificates, and these before m_tls. On the way out m_server goes before m_tls, whose
    // address it was given.
    TempDir m_dir;
    TTestPki m_pki{m_dir.Path()};
    TServerTls m_tls{m_pki.CertFile(QStringLiteral("leaf")), m_pki.KeyFile(QStringLiteral("leaf"))};
    std::unique_ptr<LocalHttpServer> m_server;
    TBreachServiceSetup m_saved;
};

} // namespace sv::test
