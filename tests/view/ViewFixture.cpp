/*
 * Builds main views under one tab widget from records of files written to the temporary folder;
 * only OpenView loads a database, a new one unless given one.
 */
#include "tests/view/ViewFixture.h"

#include "core/model/PassFile.h"
#include "tests/support/TestApplication.h"

namespace sv::test {

void ViewFixture::SetUpTestSuite()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureWidgetsApplication();
}

void ViewFixture::TearDown()
{
    // Deleted here, while the host and the module the views work with still exist as members.
    delete m_tab;
}

TCurFile ViewFixture::LocalFile(const QString& name, const QByteArray& content)
{
    TCurFile file;
    file.DisplayFileName = m_dir.Write(name, content);
    file.LocalFileName = file.DisplayFileName;
    file.FileType = ftVLTD;
    return file;
}

TMainView& ViewFixture::View(const TCurFile& file)
{
    m_view = new TMainView(m_tab, file, m_host);
    return *m_view;
}

TMainView& ViewFixture::OpenView(const TCurFile& file, std::unique_ptr<TPassFile> database)
{
    TMainView& view = View(file);
    if (!database)
        database = std::make_unique<TPassFile>();
    view.LoadWorkingFile(file, database);
    return view;
}

} // namespace sv::test
