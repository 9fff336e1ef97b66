#include "tests/entries/webform/WebEngineTest.h"

#include "tests/support/TestApplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <memory>

namespace sv::test {

namespace {

// Before the application exists: the tests run as root, where the browser's sandbox cannot start, and the
// private X server has no GPU.
const bool kBrowserFlags = [] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

int Colours(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    return int(colours.size());
}

} // namespace

WebEngineTest::WebEngineTest()
{
    (void)kBrowserFlags;
    EnsureWidgetsApplication();
}

WebEngineTest::~WebEngineTest() = default;

QVariant WebEngineTest::Evaluate(QWebEnginePage& page, const char* script)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    page.runJavaScript(QString::fromUtf8(script), QWebEngineScript::ApplicationWorld,
                       [result, &loop](const QVariant& value) {
                           *result = value;
                           loop.quit();
                       });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!result->has_value())
        loop.exec();
    EXPECT_TRUE(result->has_value()) << "no answer to " << script;
    return result->value_or(QVariant());
}

void WebEngineTest::KeepPicture(QWidget& window, QWidget& browser, const QString& name)
{
    window.raise();
    window.activateWindow();
    // The browser puts its frames on the screen on its own time: wait until the page shows text, and then
    // for the frame after the one first seen, which may still be the page before it was filled.
    const QRect area = window.frameGeometry();
    const QRect page(browser.mapTo(&window, QPoint(0, 0)) + (window.geometry().topLeft() - area.topLeft()),
                     browser.size());
    const auto grab = [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    };
    QImage picture = grab();
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && Colours(picture.copy(page)) < 20)
        picture = grab();
    const QImage first = picture.copy(page);
    deadline.setRemainingTime(3000);
    while (!deadline.hasExpired() && picture.copy(page) == first)
        picture = grab();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(picture.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(name)));
}

} // namespace sv::test
