/*
 * Checks that the program's sound names map to events of the freedesktop sound theme, and that the
 * player stays quiet instead of failing when it has no sound device or does not know the name.
 */
#include "services/desktop/DesktopSounds.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TSoundCase
{
    const char* SoundName;
    const char* Event;
};

class DesktopSounds : public ::testing::TestWithParam<TSoundCase>
{};

TEST_P(DesktopSounds, AProgramSoundIsAnEventOfTheInstalledTheme)
{
    const QString event = SoundThemeEvent(QString::fromLatin1(GetParam().SoundName));
    EXPECT_EQ(event, QString::fromLatin1(GetParam().Event));
    // Needs the theme on the machine that runs the test; "message" is looked for as message.oga in
    // its stereo folder.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/usr/share/sounds/freedesktop/stereo/%1.oga").arg(event)))
        << "the freedesktop sound theme lacks " << event.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sounds, DesktopSounds,
                         ::testing::Values(TSoundCase{kSoundBalloon, "message"},
                                           TSoundCase{kSoundWarning, "dialog-warning"}));

TEST(DesktopSoundPlayer, WithoutASoundServerNothingPlaysAndNothingFails)
{
    // Both variables are set before the player is created, so that it finds neither a sound server
    // nor an ALSA configuration.
    qputenv("PULSE_SERVER", "unix:/nonexistent/sentrova-test-socket");
    qputenv("ALSA_CONFIG_PATH", "/nonexistent/sentrova-test-alsa.conf");
    const std::unique_ptr<ISoundPlayer> player = CreateDesktopSoundPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_NO_THROW(player->Play(QString::fromLatin1(kSoundBalloon)));
    EXPECT_NO_THROW(player->Play(QString::fromLatin1(kSoundWarning)));
    EXPECT_NO_THROW(player->Play(QStringLiteral("NO SUCH SOUND")));
    // An unknown name has no event, and the call to Play above accepts it without an error.
    EXPECT_EQ(SoundThemeEvent(QStringLiteral("NO SUCH SOUND")), QString());
}

} // namespace
} // namespace sv
