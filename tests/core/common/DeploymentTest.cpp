#include "core/common/Deployment.h"

#include "core/common/Exceptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

const QByteArray kGoodFile = "[FileFormat]\n"
                             "BuiltInKey=000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                             "StringCipherKey=ffeeddccbbaa99887766554433221100\n";

TEST(DeploymentSettings, ReadsBothKeys)
{
    test::TempDir dir;
    const auto settings = LoadDeploymentSettings(dir.Write(QStringLiteral("deployment.ini"), kGoodFile));
    EXPECT_EQ(settings.BuiltInKey[0], 0x00);
    EXPECT_EQ(settings.BuiltInKey[31], 0x1F);
    EXPECT_EQ(settings.StringCipherKey[0], 0xFF);
    EXPECT_EQ(settings.StringCipherKey[15], 0x00);
}

std::string LoadError(const QString& fileName)
{
    try {
        LoadDeploymentSettings(fileName);
    } catch (const ESVException& e) {
        return e.Message().toStdString();
    }
    return "no exception";
}

TEST(DeploymentSettings, MissingFileIsNamed)
{
    test::TempDir dir;
    const QString missing = dir.File(QStringLiteral("deployment.ini"));
    EXPECT_EQ(LoadError(missing),
              "The deployment settings file \"" + missing.toStdString() + "\" is missing or cannot be read.");
}

class MalformedDeployment : public ::testing::TestWithParam<const char*>
{};

TEST_P(MalformedDeployment, IsRefusedNamingTheFile)
{
    test::TempDir dir;
    const QString path = dir.Write(QStringLiteral("deployment.ini"), GetParam());
    const std::string message = LoadError(path);
    EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("malformed"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedDeployment,
    ::testing::Values("", "[FileFormat]\nStringCipherKey=ffeeddccbbaa99887766554433221100\n",
                      "[FileFormat]\nBuiltInKey=0001\nStringCipherKey=ffeeddccbbaa99887766554433221100\n",
                      "[FileFormat]\nBuiltInKey=zz0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                      "StringCipherKey=ffeeddccbbaa99887766554433221100\n",
                      "[FileFormat]\nBuiltInKey=000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"));

TEST(DeploymentSettings, TheShippedFileSitsBesideTheProgram)
{
    EXPECT_TRUE(DeploymentFileName().endsWith(QStringLiteral("/deployment.ini")));
    EXPECT_NO_THROW(Deployment());
}

} // namespace
} // namespace sv
