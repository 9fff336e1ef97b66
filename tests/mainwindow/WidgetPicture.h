#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace sv::test {

// The widget as drawn once it is exposed, kept as "<name>.png" among the build's pictures.
inline void KeepWidgetPicture(QWidget& widget, const char* name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(QLatin1StringView(name))));
}

} // namespace sv::test
