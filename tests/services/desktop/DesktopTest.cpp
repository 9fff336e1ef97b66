#include "services/desktop/Clipboard.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/desktop/Sounds.h"
#include "services/desktop/WindowPlacement.h"

#include "services/options/ProgramOptions.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(HtmlClipboardData, HeaderOffsetsPointAtThePageAndTheFragment)
{
    const QString anchor = QStringLiteral("<a href=\"https://xyz.test/\">xyz.test</a>");
    // The offsets below are worked out from these 40 bytes, so another anchor would need other
    // numbers.
    ASSERT_EQ(anchor.toUtf8().size(), 40);
    const QByteArray data = BuildHTMLClipboardData(anchor);

    const QByteArray header = data.left(99);
    EXPECT_TRUE(header.endsWith("\r\n\r\n"));
    EXPECT_TRUE(header.contains("StartHTML:00000099\r\n"));
    // The header takes 99 bytes and the opening markup 36, so the fragment starts at 135 and ends
    // at 135 + 40 = 175.
    EXPECT_TRUE(header.contains("StartFragment:00000135\r\n"));
    EXPECT_TRUE(header.contains("EndFragment:00000175\r\n"));
    // Numbers are padded to eight digits, which keeps the header at 99 bytes whatever the offsets
    // are. Without that, writing an offset could shift the offsets themselves.
    EXPECT_TRUE(header.contains(QByteArray("EndHTML:") + QByteArray::number(data.size()).rightJustified(8, '0')));
    EXPECT_EQ(data.mid(99, 6), "<html>");
    EXPECT_EQ(data.mid(135, 40), anchor.toUtf8());
    EXPECT_EQ(data.mid(175, 18), "<!--EndFragment-->");
    EXPECT_TRUE(data.endsWith("</html>"));
}

TEST(HtmlClipboardData, OffsetsCountBytesNotCharacters)
{
    const QByteArray data = BuildHTMLClipboardData(QStringLiteral("\u00e9\u20ac"));
    // The two characters take 2 and 3 bytes in UTF-8, so the end is 135 + 5 = 140; counting
    // characters would give 137.
    EXPECT_TRUE(data.contains("EndFragment:00000140\r\n")) << data.constData();
}

struct TLinkCase
{
    const char* Link;
    int ServerPort;
    const char* Expected;
};

class SharedLinkAddresses : public ::testing::TestWithParam<TLinkCase>
{};

TEST_P(SharedLinkAddresses, OpenThroughTheWebPort)
{
    EXPECT_EQ(SharedLinkWebAddress(GetParam().Link, GetParam().ServerPort), GetParam().Expected);
}

// Only a port equal to the server's is exchanged for 8714. Port 4000 stays, 250190 merely begins
// with the same digits, and the 25019 at the end of a path is no port. The scheme is recognised in
// any case.
INSTANTIATE_TEST_SUITE_P(
    Links, SharedLinkAddresses,
    ::testing::Values(TLinkCase{"sv-server://srv:25019/shared/open/ID", 25019, "https://srv:8714/shared/open/ID"},
                      TLinkCase{"SV-Server://srv:25019/shared/open/ID", 25019, "https://srv:8714/shared/open/ID"},
                      TLinkCase{"sv-server://srv:4000/shared/open/ID", 25019, "https://srv:4000/shared/open/ID"},
                      TLinkCase{"sv-server://srv:250190/x", 25019, "https://srv:250190/x"},
                      TLinkCase{"sv-server://srv/shared/open/25019", 25019, "https://srv/shared/open/25019"},
                      TLinkCase{"sv-server://srv:25019", 25019, "https://srv:8714"}));

class Clipboard : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(Clipboard, SecretsCarryThePasswordManagerHint)
{
    CopyTextToClipboard(QStringLiteral("p\u00e4ss"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("p\u00e4ss"));
    // This extra format asks clipboard managers that know it not to keep the text in their
    // history.
    EXPECT_EQ(data->data(kPasswordManagerHintType), "secret");
    EXPECT_FALSE(data->hasHtml());
}

TEST_F(Clipboard, SharedLinksGoAsTextAndAsAnAnchorToTheWebAddress)
{
    // The ampersand and the quotes are there to test the escaping: unescaped, a quote would end
    // the href attribute early.
    const QString link = QStringLiteral("sv-server://srv:25019/shared/open/ID?a=1&b=\"2\"");
    const std::unique_ptr<QMimeData> data = MakeSharedLinkMimeData(link, 25019);
    // The plain text keeps the link as it was, neither escaped nor turned into a web address.
    EXPECT_EQ(data->text(), link);
    EXPECT_FALSE(data->hasFormat(kPasswordManagerHintType));
    const QString anchor = QStringLiteral("<a href=\"https://srv:8714/shared/open/ID?a=1&amp;b=&quot;2&quot;\">"
                                          "sv-server://srv:25019/shared/open/ID?a=1&amp;b=&quot;2&quot;</a>");
    EXPECT_TRUE(data->html().contains(anchor)) << data->html().toStdString();
    const QByteArray htmlFormat = data->data(kHtmlFormatType);
    // Equal headers mean equal offsets, so the fragment has the length of the expected anchor.
    EXPECT_EQ(htmlFormat.left(99), BuildHTMLClipboardData(anchor).left(99));
    // "</html>" has seven characters; the length of 8 takes in the literal's closing zero byte.
    EXPECT_TRUE(htmlFormat.endsWith(QByteArray("</html>", 8))) << "ends with a terminating zero byte";

    // This function takes no port and reads it from the options, so the test has to set it first.
    ProgramOptions.ServerPort = 25019;
    CopySharedLinkToClipboard(QStringLiteral("sv-server://srv:25019/s"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(u"https://srv:8714/s"));
}

// Records the calls in order.
class TRecordingRegistrar : public IHotKeyRegistrar
{
public:
    bool RegisterGlobalHotKey(std::uint16_t shortcut, int identifier) override
    {
        Registered.emplace_back(identifier, shortcut);
        // The call is recorded before it is refused, so a refused key still shows up in the list.
        return identifier != Refused;
    }
    bool UnregisterGlobalHotKey(int identifier) override
    {
        Released.push_back(identifier);
        return true;
    }

    int Refused = -1;
    std::vector<std::pair<int, std::uint16_t>> Registered;
    std::vector<int> Released;
};

TEST(MainWindowHotKeys, RegisterInTheirOrderAndSkipEmptyShortcuts)
{
    TProgramOptions options;
    // A shortcut of 0 means that none is assigned, and such a key must not reach the registrar.
    options.GlobalTopbar = 0;
    options.GlobalAutoSelected = 0;
    TRecordingRegistrar registrar;
    registrar.Refused = 219;
    const std::array<bool, 10> registered = RegisterMainWindowHotKeys(options, registrar);

    std::vector<int> order;
    for (const auto& [identifier, shortcut] : registrar.Registered)
        order.push_back(identifier);
    // 215 and 228 are absent because their shortcuts are empty. 219 was tried and refused, and the
    // keys after it were still registered.
    EXPECT_EQ(order, (std::vector<int>{214, 216, 217, 219, 218, 226, 227, 229}));
    EXPECT_EQ(registrar.Registered.front().second, options.GlobalHotkey);
    // The results follow the order of the release list below: false at index 1 for 215, at 4 for
    // the refused 219 and at 9 for 228.
    EXPECT_EQ(registered, (std::array<bool, 10>{true, false, true, true, false, true, true, true, true, false}));

    UnregisterMainWindowHotKeys(registrar);
    // All ten are released, including those that were skipped or refused, so the caller need not
    // remember what was registered.
    EXPECT_EQ(registrar.Released, (std::vector<int>{214, 215, 216, 217, 219, 218, 226, 227, 229, 228}));
}

class TRecordingPlayer : public ISoundPlayer
{
public:
    explicit TRecordingPlayer(QStringList& played) : m_played(played) {}
    void Play(const QString& soundName) override { m_played << soundName; }

private:
    QStringList& m_played;
};

TEST(ProgramSounds, PlayOnlyWhenSoundsAreOn)
{
    QStringList played;
    {
        // Installed for the inner block only; the list is declared outside, so it outlives the
        // player that writes to it.
        test::TScopedInstall player(SetSoundPlayer, std::make_unique<TRecordingPlayer>(played));
        ProgramOptions.NoSounds = true;
        PlayProgramSound(kSoundBalloon);
        ProgramOptions.NoSounds = false;
        PlayProgramSound(kSoundWarning);
        // The options are shared by the process, so the sounds are switched off again before the
        // test ends.
        ProgramOptions.NoSounds = true;
    }
    PlayProgramSound(kSoundWarning);
    EXPECT_EQ(played, QStringList{kSoundWarning});
}

struct TFitCase
{
    // Shown when a row fails. It contains spaces, which a test name may not, so the tests are
    // named by the row's index.
    const char* Behaviour;
    QRect Saved;
    QRect Expected;
};

// Two screens side by side; the taskbar takes 40 pixels at the bottom of each.
const QList<QRect> kWorkAreas{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};

class PlacementFit : public ::testing::TestWithParam<TFitCase>
{};

TEST_P(PlacementFit, LandsInsideAnExistingWorkArea)
{
    EXPECT_EQ(FitOntoNearestWorkArea(GetParam().Saved, kWorkAreas), GetParam().Expected) << GetParam().Behaviour;
}

// The removed third screen: the work areas end at 1920 + 1280 = 3200, so a window 800 wide moves
// to x = 2400. Over the right edge: x becomes 1920 - 800 = 1120 and y becomes 1040 - 600 = 440. In
// the last row 120 pixels of the width lie on the first screen and 280 on the second, so the
// second wins.
INSTANTIATE_TEST_SUITE_P(
    Rects, PlacementFit,
    ::testing::Values(
        TFitCase{"inside stays", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        TFitCase{"on a removed third screen to the right", QRect(3400, 200, 800, 600), QRect(2400, 200, 800, 600)},
        TFitCase{"on a removed screen above", QRect(300, -1200, 800, 600), QRect(300, 0, 800, 600)},
        TFitCase{"larger than the screen shrinks", QRect(2000, 10, 1600, 1200), QRect(1920, 0, 1280, 984)},
        TFitCase{"over the right edge moves in", QRect(1500, 500, 800, 600), QRect(1120, 440, 800, 600)},
        TFitCase{"most overlap wins", QRect(1800, 100, 400, 300), QRect(1920, 100, 400, 300)}),
    [](const ::testing::TestParamInfo<TFitCase>& info) { return std::to_string(info.index); });

TEST(PlacementFit, WithoutScreensTheRectangleStays)
{
    // With no work area to fit into, the saved rectangle is returned as it is.
    EXPECT_EQ(FitOntoNearestWorkArea(QRect(5, 5, 10, 10), {}), QRect(5, 5, 10, 10));
}

} // namespace
} // namespace sv
