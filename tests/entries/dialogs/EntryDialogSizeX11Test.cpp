// The entry dialog as the view's Add commands open it on the private X server, with the program's entry
// dialogs installed: every row whole on a fresh settings file, at 96 dpi and once more at 144 dpi in a
// program of its own (the scale is fixed when the application starts).
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"

#include "tests/support/ModalDialogs.h"
#include "tests/view/ScreenshotView.h"

#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/options/IniFile.h"
#include "view/ViewActions.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

#ifndef SV_DIALOG_SCALE
#define SV_DIALOG_SCALE 1
#endif

namespace sv {
namespace {

constexpr double kScale = SV_DIALOG_SCALE == 1 ? 1.0 : SV_DIALOG_SCALE / 100.0;

// Starts the application on the X server at the program's scale before the view makes it.
struct ScaledApplication
{
    ScaledApplication()
    {
        if (kScale != 1.0)
            qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    }
};

class EntryDialogSize : public ::testing::Test
{
protected:
    EntryDialogSize()
    {
        EXPECT_EQ(m_screen.View().screen()->devicePixelRatio(), kScale);
        InstallEntryDialogs();
    }
    ~EntryDialogSize() override
    {
        SetClosingModalDialogs(false);
        SetEntryDialogs(nullptr);
    }

    void SetUp() override
    {
        ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
        // The commands as the main window's database tab makes them.
        CreateDatabaseActions(m_screen.View());
        ASSERT_TRUE(m_screen.Show(std::make_unique<TPassFile>(), QSize(700, 500)));
    }

    // Runs the view's command and hands the entry dialog it opens, once shown, to check; then closes it
    // as the lock does, so that nothing is asked and nothing kept.
    void WithDialogOf(const char* command, const std::function<void(TfrmNewModPasswd&)>& check)
    {
        bool opened = false;
        test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& form) {
            opened = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            QCoreApplication::processEvents();
            check(form);
            SetClosingModalDialogs(true);
            form.reject();
        });
        QAction* add = m_screen.View().ViewAction(command);
        ASSERT_NE(add, nullptr);
        add->trigger();
        SetClosingModalDialogs(false);
        EXPECT_TRUE(opened);
    }

    ScaledApplication m_application;
    test::ScreenshotView m_screen;
};

// Whether the widget lies whole inside the scroll box's visible part and inside the dialog.
::testing::AssertionResult ShownWhole(const QWidget& widget, const QAbstractScrollArea& box, const QWidget& form)
{
    const QRect inBox(widget.mapTo(box.viewport(), QPoint(0, 0)), widget.size());
    const QRect inForm(widget.mapTo(&form, QPoint(0, 0)), widget.size());
    if (!box.viewport()->rect().contains(inBox) || !form.rect().contains(inForm))
        return ::testing::AssertionFailure()
               << widget.objectName().toStdString() << " lies at " << inForm.x() << ".." << inForm.right()
               << " of a dialog " << form.width() << " wide, a box showing 0.." << box.viewport()->width() - 1;
    return ::testing::AssertionSuccess();
}

// The password row's box, with its eye button at the right end, and the generator button beside it lie
// whole inside the General page's visible part.
void ExpectPasswordRowWhole(const TfrmNewModPasswd& form)
{
    ASSERT_NE(form.edtPassword, nullptr);
    const auto* box = form.findChild<QAbstractScrollArea*>(QStringLiteral("lbGeneral"));
    ASSERT_NE(box, nullptr);
    const QToolButton* generator = nullptr;
    for (const auto* button : form.edtPassword->parentWidget()->findChildren<QToolButton*>())
        if (button->property("imageIndex").toInt() == 48)
            generator = button;
    ASSERT_NE(generator, nullptr);
    ASSERT_EQ(form.edtPassword->actions().size(), 1) << "the eye";

    EXPECT_TRUE(ShownWhole(*form.edtPassword, *box, form));
    EXPECT_TRUE(ShownWhole(*generator, *box, form));
    // Four fifths of the work area, unless the rows need more (at 144 dpi on this screen they do).
    const QRect area = form.screen()->availableGeometry();
    EXPECT_LE(form.width(), std::max(qRound(0.8 * area.width()), form.minimumSizeHint().width()));
    EXPECT_LE(form.height(), qRound(0.8 * area.height()));
}

class PasswordRowsOfEveryKind : public EntryDialogSize, public ::testing::WithParamInterface<const char*>
{};

TEST_P(PasswordRowsOfEveryKind, OpenWithTheEyeAndTheGeneratorInsideTheWindow)
{
    WithDialogOf(GetParam(), [](TfrmNewModPasswd& form) {
        ExpectPasswordRowWhole(form);
        if (QString::fromLatin1(GetParam()) == QLatin1String("acAddPassword")) {
            EXPECT_TRUE(test::ScreenshotView::SaveArtifact(form.grab().toImage(),
                                                           kScale == 1.0 ? "entry-dialog-new-password.png"
                                                                         : "entry-dialog-new-password-144dpi.png"));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(PasswordRemoteDesktopAndRemoteSupport, PasswordRowsOfEveryKind,
                         ::testing::Values("acAddPassword", "acAddRDP", "acAddTeamViewer"));

TEST_F(EntryDialogSize, AStoredSizeTooSmallForTheRowsGrowsToThem)
{
    TSVIniFile& settings = dmStorage().SettingsFile();
    settings.WriteInteger(QStringLiteral("PropsDlg"), QStringLiteral("w%1").arg(int(icPassword)), 200);
    settings.WriteInteger(QStringLiteral("PropsDlg"), QStringLiteral("h%1").arg(int(icPassword)), 150);
    WithDialogOf("acAddPassword", [](TfrmNewModPasswd& form) {
        ExpectPasswordRowWhole(form);
        EXPECT_GE(form.width(), form.minimumSizeHint().width());
    });
}

TEST_F(EntryDialogSize, TheInformationCounterShowsTheLimitWhole)
{
    WithDialogOf("acAddInformation", [](TfrmNewModPasswd& form) {
        ASSERT_NE(form.edtInformationText, nullptr);
        form.edtInformationText->setPlainText(QString(16384, QLatin1Char('x')));
        QCoreApplication::processEvents();
        const auto labels =
            form.edtInformationText->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(labels.isEmpty());
        for (const QLabel* label : labels) {
            EXPECT_EQ(label->text(), QStringLiteral("Content:\n[16384 / 16384]"));
            const QSize needed = label->fontMetrics().size(0, label->text());
            EXPECT_LE(needed.width(), label->contentsRect().width()) << label->text().toStdString();
            EXPECT_LE(needed.height(), label->contentsRect().height());
        }
        EXPECT_TRUE(test::ScreenshotView::SaveArtifact(form.grab().toImage(),
                                                       kScale == 1.0 ? "entry-dialog-information-counter.png"
                                                                     : "entry-dialog-information-counter-144dpi.png"));
    });
}

} // namespace
} // namespace sv
