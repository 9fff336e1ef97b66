#include "core/common/Fingerprint.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(NewFingerprint, IsAnUpperCaseGuidWithoutBracesAndNewEachTime)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = NewFingerprint();
    const QString second = NewFingerprint();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

} // namespace
} // namespace sv
