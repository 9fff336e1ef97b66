/*
 * Drives the virtual keyboard by clicking its keys and reads the result from the captions, the
 * modifier states and the edit it types into. A simulated desktop, m_world, supplies the current
 * and installed layouts and Caps Lock, and counts the beeps and Caps Lock toggles, so it has to be
 * set before the keyboard is shown or before a sync. One group runs the same checks over a table
 * of layouts, the next follows single behaviours such as modifiers and missing targets, and the
 * last tests the key maps, the language list and the XKB layouts without a form.
 */
#include "tests/tools/widgets/KeyboardFixture.h"

#include "tools/widgets/KeyboardMaps.h"
#include "tools/widgets/LayoutLanguage.h"
#include "tools/widgets/XkbLayout.h"

#include <QBuffer>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv::test {
namespace {

// What one layout shows at chosen keys, as UTF-8. The places in the comments are row and position,
// both counted from 1 as for KeyAt and Click.
struct TLayoutCase
{
    const char* Layout;
    const char* Abbrev;
    const char* RightOfT;     // 2/7
    const char* ThirdOfRow4;  // 4/3
    const char* FourthOfRow5; // 5/4
    const char* ShiftedQ;     // 2/2 with Shift
    const char* ShiftedTwo;   // 1/3 with Shift
    // A dead key of the layout and the accent it shows and types; a plain key where it has none.
    int DeadRow;
    int DeadPosition;
    const char* Accent;
};

// Lets GoogleTest name the layout in a failure message instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& stream, const TLayoutCase& c)
{
    return stream << c.Layout;
}

// KeyboardTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class KeyLayouts : public KeyboardTest, public ::testing::WithParamInterface<TLayoutCase>
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        // The desktop is set up before the keyboard opens, so the form starts in the layout under
        // test instead of switching to it.
        m_world.Current = QString::fromUtf8(GetParam().Layout);
        m_world.Installed = {m_world.Current, QStringLiteral("us")};
        m_dialog.show();
        ShowVirtualKeyboard(&m_dialog, &m_edit);
    }

    QString Caption(int row, int position) { return Form().KeyCaption(KeyAt(row, position)); }

    QDialog m_dialog;
    // Declared after the dialog so that it is destroyed first and leaves its parent; the other way
    // round the dialog would delete a member as its child.
    QLineEdit m_edit{&m_dialog};
};

TEST_P(KeyLayouts, TheArrangementFollowsTheLayoutsLanguage)
{
    const TLayoutCase& c = GetParam();
    EXPECT_EQ(Form().LocaleID(), QString::fromUtf8(c.Layout));
    EXPECT_EQ(Part<QLabel>(Form(), "lblLangId").text(), QString::fromUtf8(c.Abbrev));
    EXPECT_EQ(Caption(2, 7), QString::fromUtf8(c.RightOfT));
    EXPECT_EQ(Caption(4, 3), QString::fromUtf8(c.ThirdOfRow4));
    EXPECT_EQ(Caption(5, 4), QString::fromUtf8(c.FourthOfRow5));
    EXPECT_EQ(Caption(1, 14), QStringLiteral("\u27F5"));
    EXPECT_EQ(Caption(2, 1), QStringLiteral("Tab"));
    EXPECT_EQ(Caption(3, 14), QStringLiteral("PgDn"));
    EXPECT_EQ(Caption(5, 10), QStringLiteral("End"));
    EXPECT_EQ(Caption(5, 3), QStringLiteral(" "));
}

TEST_P(KeyLayouts, ShiftRelabelsTheKeysAndIsReleasedByTheShiftedCharacterItTypes)
{
    const TLayoutCase& c = GetParam();
    // Shift holds for one character: the click relabels the keys, the next typed character uses
    // the shifted label, and with it both the state and the labels go back.
    Click(4, 1);
    EXPECT_TRUE(Form().ShiftDown());
    EXPECT_TRUE(Key(4, 1).isChecked());
    EXPECT_EQ(Caption(2, 2), QString::fromUtf8(c.ShiftedQ));
    EXPECT_EQ(Caption(1, 3), QString::fromUtf8(c.ShiftedTwo));
    Click(1, 3);
    EXPECT_EQ(m_edit.text(), QString::fromUtf8(c.ShiftedTwo));
    EXPECT_FALSE(Form().ShiftDown());
    EXPECT_FALSE(Key(4, 1).isChecked());
    EXPECT_NE(Caption(1, 3), QString::fromUtf8(c.ShiftedTwo));
}

TEST_P(KeyLayouts, ADeadKeyShowsAndTypesItsAccentAndLeavesNothingPending)
{
    const TLayoutCase& c = GetParam();
    EXPECT_EQ(Caption(c.DeadRow, c.DeadPosition), QString::fromUtf8(c.Accent));
    Click(c.DeadRow, c.DeadPosition);
    Click(2, 4); // e
    // Read from the form because this place holds another letter in the Russian layout. A dead key
    // left pending would have merged with the letter, giving "ê" where "^e" is expected.
    const QString e = Caption(2, 4);
    EXPECT_EQ(m_edit.text(), QString::fromUtf8(c.Accent) + e);
}

TEST_P(KeyLayouts, CapsLockOnTheKeyboardTogglesTheDesktopsAndCapitalisesTheLetters)
{
    // Taken before the click, since the letter at 2/2 depends on the layout: a in French, q in
    // German.
    const QString lower = Caption(2, 2);
    Click(3, 1);
    EXPECT_EQ(m_world.CapsToggles, 1);
    EXPECT_TRUE(Form().CapsDown());
    EXPECT_TRUE(Key(3, 1).isChecked());
    EXPECT_EQ(Caption(2, 2), lower.toUpper());
    Click(3, 1);
    EXPECT_EQ(Caption(2, 2), lower);
}

// Chosen by the letter in place of Y: none of these layouts has the German or Swiss arrangement.
const TLayoutCase kLayoutCases[] = {
    {"us", "EN", "y", "z", "Alt", "Q", "@", 1, 1, "`"},
    {"de", "DE", "z", "y", "Alt Gr", "Q", "\"", 1, 1, "^"},
    {"ch", "DE", "z", "y", "Alt Gr", "Q", "\"", 1, 13, "^"},
    {"fr", "FR", "y", "w", "Alt Gr", "A", "2", 2, 12, "^"},
    {"ru", "RU", "\u043D", "\u044F", "Alt", "\u0419", "\"", 1, 1, "\u0451"},
    {"nl", "NL", "y", "z", "Alt", "Q", "\"", 3, 12, "\u00B4"},
};
// The layout names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, KeyLayouts, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.Layout); });

class KeyTyping : public KeyboardTest
{
protected:
    // A separate step rather than part of SetUp, so that a test can prepare m_world first, as the
    // one with two layouts of a language does with Installed.
    void Open(const char* layout)
    {
        m_world.Current = QString::fromUtf8(layout);
        m_dialog.show();
        ShowVirtualKeyboard(&m_dialog, &m_edit);
    }

    QDialog m_dialog;
    QLineEdit m_edit{&m_dialog};
};

TEST_F(KeyTyping, GermanAltGrAndQTypesAnAtSign)
{
    Open("de");
    // AltGr has no state of its own: its key sets Ctrl and Alt together, and the character typed
    // with them releases both.
    Click(5, 4);
    EXPECT_TRUE(Form().CtrlDown());
    EXPECT_TRUE(Form().AltDown());
    EXPECT_EQ(Form().KeyCaption(KeyAt(2, 2)), QStringLiteral("@"));
    Click(2, 2);
    EXPECT_EQ(m_edit.text(), QStringLiteral("@"));
    EXPECT_FALSE(Form().CtrlDown() || Form().AltDown());
    // Ctrl and Alt clicked one after the other stand for AltGr as well.
    Click(5, 1);
    Click(5, 2);
    Click(2, 2);
    EXPECT_EQ(m_edit.text(), QStringLiteral("@@"));
}

TEST_F(KeyTyping, TheModifiersClearEachOtherAsTheirKeysSay)
{
    Open("de");
    Click(5, 1); // Ctrl
    Click(5, 2); // Alt
    EXPECT_TRUE(Form().CtrlDown() && Form().AltDown());
    Click(4, 1); // Shift clears both
    EXPECT_TRUE(Form().ShiftDown());
    EXPECT_FALSE(Form().CtrlDown() || Form().AltDown());
    Click(4, 13); // the other Shift turns it off
    EXPECT_FALSE(Form().ShiftDown());
    Click(5, 2);
    Click(5, 5);
    Click(5, 5); // Ctrl off takes Alt with it
    EXPECT_FALSE(Form().CtrlDown() || Form().AltDown());
    Click(5, 4);
    Click(5, 4); // AltGr toggles both
    EXPECT_FALSE(Form().CtrlDown() || Form().AltDown());
    EXPECT_FALSE(Key(5, 4).isChecked());
}

TEST_F(KeyTyping, AnAmpersandShowsOnceAndTypesOnce)
{
    Open("fr");
    // Qt reads a single & in a button's text as a shortcut mark, so the text holds it twice, while
    // the character typed stays single.
    EXPECT_EQ(Key(1, 2).text(), QStringLiteral("&&"));
    Click(1, 2);
    EXPECT_EQ(m_edit.text(), QStringLiteral("&"));
}

TEST_F(KeyTyping, AReadOnlyEditBeepsAndStaysUnchanged)
{
    Open("us");
    m_edit.setText(QStringLiteral("kept"));
    m_edit.setReadOnly(true);
    Click(2, 2);
    EXPECT_EQ(m_edit.text(), QStringLiteral("kept"));
    EXPECT_EQ(m_world.Beeps, 1);
}

TEST_F(KeyTyping, AKeyThatTypesNothingBeeps)
{
    Open("us");
    Click(5, 1); // Ctrl alone gives no characters
    Click(2, 2);
    EXPECT_TRUE(m_edit.text().isEmpty());
    EXPECT_EQ(m_world.Beeps, 1);
    EXPECT_FALSE(Form().CtrlDown()) << "released after the key";
}

TEST_F(KeyTyping, BackspaceDeleteAndTheArrowsEditTheTargetBox)
{
    Open("us");
    m_edit.setFocus();
    m_edit.setText(QStringLiteral("abc"));
    m_edit.setCursorPosition(3);
    Click(1, 14); // Backspace
    EXPECT_EQ(m_edit.text(), QStringLiteral("ab"));
    // After Backspace the cursor stands behind "ab"; Left moves it between the two letters, so
    // Delete takes the b.
    Click(5, 6);  // Left
    Click(1, 15); // Delete
    EXPECT_EQ(m_edit.text(), QStringLiteral("a"));
    Click(4, 1);
    Click(5, 9); // Down keeps Shift: the modifiers go neither with these keys nor away by them
    EXPECT_TRUE(Form().ShiftDown());
}

TEST_F(KeyTyping, WithoutATargetEditOnlyTabEnterAndCapsLockAct)
{
    m_world.Current = QStringLiteral("us");
    auto* layout = new QVBoxLayout(&m_dialog);
    auto* first = new QPushButton(QStringLiteral("First"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    // Adding the widgets to the dialog's layout makes the dialog the parent of both buttons, which
    // deletes them in the end.
    layout->addWidget(&m_edit);
    layout->addWidget(first);
    layout->addWidget(ok);
    ok->setDefault(true);
    int accepted = 0;
    QObject::connect(ok, &QPushButton::clicked, &m_dialog, &QDialog::accept);
    QObject::connect(&m_dialog, &QDialog::accepted, [&accepted] { ++accepted; });
    m_dialog.show();
    first->setFocus();
    ShowVirtualKeyboard(&m_dialog, nullptr);
    ASSERT_EQ(Form().TargetEdit(), nullptr);
    Click(4, 1);
    Click(2, 2);
    EXPECT_TRUE(m_edit.text().isEmpty());
    EXPECT_FALSE(Form().ShiftDown()) << "a key that cannot act releases the modifiers";
    // A missing target stays silent, unlike a read-only one, which beeps.
    EXPECT_EQ(m_world.Beeps, 0);
    Click(2, 1); // Tab
    EXPECT_EQ(m_dialog.focusWidget(), ok);
    Click(3, 1);
    EXPECT_EQ(m_world.CapsToggles, 1);
    // The focus is on ok, which is also the default button, so Enter clicks it and the dialog is
    // accepted once.
    Click(2, 14); // Enter
    EXPECT_EQ(accepted, 1);
}

// A sync adopts the desktop's layout only if it has changed since the last one: us to de is a
// change, a second sync at de is none and leaves the picked us in place, and fr is a change again
// and overrides the pick.
TEST_F(KeyTyping, TheSyncFollowsTheDesktopButKeepsAPickedLayoutWhileTheDesktopsStays)
{
    Open("us");
    m_world.Current = QStringLiteral("de");
    Form().SyncKeyboardState();
    EXPECT_EQ(Form().LocaleID(), QStringLiteral("de"));
    EXPECT_EQ(Part<QLabel>(Form(), "lblLangId").text(), QStringLiteral("DE"));
    EXPECT_EQ(Form().KeyCaption(KeyAt(2, 7)), QStringLiteral("z"));

    QList<QAction*> items = Part<QMenu>(Form(), "popLangs").actions();
    ASSERT_EQ(items.size(), 2);
    const auto us = std::find_if(items.begin(), items.end(),
                                 [](QAction* item) { return item->data().toString() == QStringLiteral("us"); });
    ASSERT_NE(us, items.end());
    EXPECT_EQ((*us)->text(), QStringLiteral("American English"));
    (*us)->trigger();
    EXPECT_EQ(Form().LocaleID(), QStringLiteral("us"));
    EXPECT_TRUE((*us)->isChecked());
    Form().SyncKeyboardState();
    EXPECT_EQ(Form().LocaleID(), QStringLiteral("us")) << "the desktop's layout has not changed";
    EXPECT_EQ(m_world.Current, QStringLiteral("de")) << "the desktop's layout is never switched";

    // Caps Lock comes over with the same sync even though the layout stays as picked.
    m_world.CapsLock = true;
    Form().SyncKeyboardState();
    EXPECT_TRUE(Form().CapsDown());
    EXPECT_TRUE(Key(3, 1).isChecked());
    EXPECT_EQ(Form().KeyCaption(KeyAt(2, 2)), QStringLiteral("Q"));
    m_world.Current = QStringLiteral("fr");
    Form().SyncKeyboardState();
    EXPECT_EQ(Form().LocaleID(), QStringLiteral("fr"));
    EXPECT_EQ(Part<QLabel>(Form(), "lblLangId").text(), QStringLiteral("FR"));
}

// The layout is added in brackets only where two captions would otherwise be equal, so Deutsch
// stays bare.
TEST_F(KeyTyping, TwoLayoutsOfOneLanguageAreToldApartInTheMenu)
{
    m_world.Installed = {QStringLiteral("us"), QStringLiteral("us(intl)"), QStringLiteral("de")};
    Open("us");
    QStringList captions;
    for (QAction* item : Part<QMenu>(Form(), "popLangs").actions())
        captions << item->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("American English (us)"),
                                     QStringLiteral("American English (us(intl))"), QStringLiteral("Deutsch")}));
}

TEST(LayoutMaps, EveryMapHasTheKeysOfTheGridAndTheActionKeysInTheirPlaces)
{
    // This relies on ids that run from 0 without gaps and on Japanese being the last; a map added
    // behind it would go unchecked.
    for (int id = 0; id <= static_cast<int>(TKeyboardMapId::Japanese); ++id) {
        const TKeyboardMap& map = KeyboardMap(static_cast<TKeyboardMapId>(id));
        for (int row = 0; row < kKeyboardRows; ++row) {
            const auto used = std::count_if(map[row].begin(), map[row].end(), [](auto code) { return code != 0; });
            EXPECT_EQ(used, kKeysInRow[static_cast<std::size_t>(row)]) << "map " << id << " row " << row + 1;
        }
        // Indexes start at 0 here, so [0][13] is the key that the other tests call 1/14. A code of
        // 0 marks a place without a key.
        EXPECT_EQ(map[0][13], kVkBackspace);
        EXPECT_EQ(map[1][13], kVkEnter);
        EXPECT_EQ(map[2][0], kVkCapsLock);
    }
    // A variant in brackets does not affect the choice of map, and an unknown layout gets the
    // English one.
    EXPECT_EQ(KeyboardMapForLayout(QStringLiteral("by")), TKeyboardMapId::Cyrillic);
    EXPECT_EQ(KeyboardMapForLayout(QStringLiteral("de(nodeadkeys)")), TKeyboardMapId::German);
    EXPECT_EQ(KeyboardMapForLayout(QStringLiteral("xx")), TKeyboardMapId::English);
    EXPECT_EQ(KeyboardMap(TKeyboardMapId::Italian), KeyboardMap(TKeyboardMapId::Spanish));
}

TEST(LayoutLanguages, TheRulesListGivesEachLayoutItsLanguageAndAVariantItsOwn)
{
    // QBuffer works on this array itself and not on a copy, so the array has to outlive the
    // buffer.
    QByteArray xml = R"(<xkbConfigRegistry><layoutList>
      <layout><configItem><name>de</name><languageList><iso639Id>deu</iso639Id></languageList></configItem>
        <variantList><variant><configItem><name>dsb</name><languageList><iso639Id>dsb</iso639Id></languageList>
        </configItem></variant></variantList></layout>
      <layout><configItem><name>xx</name></configItem></layout>
    </layoutList></xkbConfigRegistry>)";
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    const TRulesLanguages languages = ReadRulesLanguages(buffer);
    EXPECT_EQ(RulesLanguageCode(languages, QStringLiteral("de")), QStringLiteral("deu"));
    // A variant with a language of its own takes that one; nodeadkeys is not in the list and falls
    // back to the layout's deu, and xx names no language and gives an empty code.
    EXPECT_EQ(RulesLanguageCode(languages, QStringLiteral("de(dsb)")), QStringLiteral("dsb"));
    EXPECT_EQ(RulesLanguageCode(languages, QStringLiteral("de(nodeadkeys)")), QStringLiteral("deu"));
    EXPECT_TRUE(RulesLanguageCode(languages, QStringLiteral("xx")).isEmpty());
    QByteArray broken = "<xkbConfigRegistry><layoutList><layout><configItem><name>de";
    QBuffer truncated(&broken);
    truncated.open(QIODevice::ReadOnly);
    // A document that breaks off yields an empty list, not an exception, so callers have to cope
    // with having no codes.
    EXPECT_TRUE(ReadRulesLanguages(truncated).Codes.empty());
    EXPECT_EQ(LayoutLanguage(QStringLiteral("de")).Name, QStringLiteral("Deutsch"));
    EXPECT_EQ(LayoutLanguage(QStringLiteral("ru")).Abbrev, QStringLiteral("RU"));
}

TEST(XkbLayouts, AnUnknownLayoutTypesNothing)
{
    const TXkbLayout layout(QStringLiteral("no-such-layout"));
    EXPECT_FALSE(layout.IsValid());
    // AD01 is the XKB name for the first key of the top letter row. An invalid layout answers with
    // an empty string, so asking it for a character needs no check of IsValid beforehand.
    EXPECT_TRUE(layout.Character("AD01", {}).isEmpty());
}

} // namespace
} // namespace sv::test
