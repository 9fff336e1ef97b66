/*
 * Puts a main view into a real window on an X server and writes pictures of it to disk. The
 * application member is declared first in the class, so its constructor runs before any widget is
 * made. The constructor then prepares file, images and view, Show loads a database and waits for
 * the window, and failures come back as assertion results for the test to report.
 */
#include "tests/view/ScreenshotView.h"

#include "services/options/ProgramOptions.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace sv::test {

ScreenshotView::XcbApplication::XcbApplication()
{
    // Qt reads this variable when the application object is made, so it has to be set before the
    // next call.
    qputenv("QT_QPA_PLATFORM", "xcb");
    EnsureWidgetsApplication();
}

ScreenshotView::ScreenshotView()
{
    ProgramOptions.GroupMode = 0;
    m_file.LocalFileName = m_file.DisplayFileName = m_dir.Write(QStringLiteral("Home.vlte"), "db");
    m_images.InitImageLists(1.0F);
    m_images.LoadImageLists(FolderSvgReader(), false);
    m_view = new TMainView(m_tab.get(), m_file, m_host);
    m_view->SetSharedImages(&m_images);
}

void ScreenshotView::Load(std::unique_ptr<TPassFile> database)
{
    m_view->LoadWorkingFile(m_file, database);
}

::testing::AssertionResult ScreenshotView::Show(std::unique_ptr<TPassFile> database, QSize size)
{
    Load(std::move(database));
    m_tab->resize(size);
    m_tab->show();
    if (!QTest::qWaitForWindowExposed(m_tab.get()))
        return ::testing::AssertionFailure() << "the window was never shown";
    // The X server may answer the first exposure with a size of its own; the size is asked for again until
    // it holds.
    const bool sized = QTest::qWaitFor(
        [&] {
            if (m_tab->size() == size)
                return true;
            m_tab->resize(size);
            return false;
        },
        10000);
    if (!sized)
        return ::testing::AssertionFailure()
               << "the window never got its size: it is " << m_tab->width() << "x" << m_tab->height();
    // Handles what the last resize left in the queue, so that a picture taken next shows the
    // settled layout.
    QCoreApplication::processEvents();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenshotView::SaveArtifact(const QImage& picture, const char* name)
{
    const QString folder = QStringLiteral(SV_ARTIFACT_DIR);
    if (!QDir().mkpath(folder))
        return ::testing::AssertionFailure() << "cannot make " << folder.toStdString();
    // QImage takes the format from the file name's suffix, so the name needs one such as ".png".
    if (!picture.save(folder + u'/' + QString::fromLatin1(name)))
        return ::testing::AssertionFailure() << "cannot write " << name;
    return ::testing::AssertionSuccess();
}

} // namespace sv::test
