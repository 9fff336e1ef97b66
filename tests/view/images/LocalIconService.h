#pragma once

#include "services/folders/DataFolder.h"
#include "services/net/Favicon.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/view/images/IconView.h"

#include <QString>

namespace sv::test {

// A favicon service of the test's that serves one PNG, and a data folder of its own for the icon cache;
// both are put back as they were when it goes.
class LocalIconService
{
public:
    LocalIconService() : m_savedDataFolder(DataFolder), m_savedService(FaviconServiceBase())
    {
        DataFolder = Data.Path();
        SetFaviconServiceBase(QString::fromLatin1(Server.BaseAddress()));
    }
    ~LocalIconService()
    {
        SetFaviconServiceBase(m_savedService);
        DataFolder = m_savedDataFolder;
    }
    LocalIconService(const LocalIconService&) = delete;
    LocalIconService& operator=(const LocalIconService&) = delete;

    TempDir Data;
    LocalHttpServer Server{"HTTP/1.1 200 OK", PngIcon()};

private:
    QString m_savedDataFolder;
    QString m_savedService;
};

} // namespace sv::test
