// The icon selector on a working copy of the database's custom icons.
#include "view/images/ImageLstEditor.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/view/images/IconView.h"

#include "core/model/IconItems.h"
#include "services/images/IconImages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Opens the selector on a recording view, with scripted answers to its message boxes. The form's
// changes reach the database only through StoreIcons, so the tests compare what the form lists
// with what the database holds.
class ImageLstEditor : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Has to be set before the application object exists, because Qt chooses its platform
        // then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // Adds an icon straight to the database, so it has to be called before Open for the form to
    // list it. The returned pointer lets a test hide the icon or damage its data.
    TIconItem* AddDatabaseIcon(const QString& name, Qt::GlobalColor color = Qt::darkCyan)
    {
        TIconItem* icon = m_view.Database->IconItems().Add();
        icon->Name = name;
        TPngImage picture;
        picture.Image.loadFromData(test::PngIcon(color), "PNG");
        // Both stored pictures of the icon get the same image, so a test can read or replace
        // either.
        icon->SetIcon(TGraphic(picture), true);
        icon->SetIcon(TGraphic(picture), false);
        return icon;
    }

    // The display name matters to the export, which builds its file names from it: Private.vltd
    // gives Private_ico_1.png.
    std::unique_ptr<TfrmImageLstEditor> Open()
    {
        m_view.File.DisplayFileName = m_files.File(QStringLiteral("Private.vltd"));
        return std::make_unique<TfrmImageLstEditor>(m_view, nullptr, false);
    }

    template <class T>
    static T* Child(const TfrmImageLstEditor& form, const char* name)
    {
        return form.findChild<T*>(QString::fromLatin1(name));
    }

    // The captions of the Custom tab with the icon index of each.
    static QStringList Listed(const TfrmImageLstEditor& form)
    {
        QStringList listed;
        const QListWidget& list = *Child<QListWidget>(form, "lvCustom");
        // The index comes from the row's data and not from its place in the list, because sorting
        // and hidden icons make the two differ: "Gamma=2" can stand in the second row.
        for (int row = 0; row < list.count(); ++row)
            listed
                << QStringLiteral("%1=%2").arg(list.item(row)->text()).arg(list.item(row)->data(Qt::UserRole).toInt());
        return listed;
    }

    test::IconView m_view;
    test::TempDir m_files;
    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(ImageLstEditor, DeletingAnIconHidesItAndTheIconsAfterItKeepTheirIndices)
{
    AddDatabaseIcon(QStringLiteral("Alpha"));
    AddDatabaseIcon(QStringLiteral("Beta"));
    AddDatabaseIcon(QStringLiteral("Gamma"));
    auto form = Open();
    EXPECT_EQ(Listed(*form), (QStringList{"Alpha=0", "Beta=1", "Gamma=2"}));

    // The name differs from the icon's only in case and still selects it.
    form->SelectCurrent({1, true, QStringLiteral("beta")});
    // The answer has to be ready before DeleteSelected asks its question.
    m_boxes.Answer(true);
    form->DeleteSelected();
    // Gamma keeps index 2 and does not move up to 1, because entries refer to custom icons by
    // index and would otherwise show the wrong picture.
    EXPECT_EQ(Listed(*form), (QStringList{"Alpha=0", "Gamma=2"}));
    EXPECT_EQ(m_view.Database->IconItems().Count(), 3) << "the database changes only on OK";
    EXPECT_FALSE(m_view.Database->IconItems()[1]->Hidden);

    form->SelectCurrent({2, true, QStringLiteral("Gamma")});
    // Returns true because the deletion has to be written back; with nothing changed it returns
    // false, as the next test shows.
    EXPECT_TRUE(form->StoreIcons());
    const TEntryIconChoice choice = form->Choice();
    EXPECT_EQ(choice.ImageIndex, 2);
    EXPECT_TRUE(choice.ImageCustom);
    EXPECT_EQ(choice.ImageName, QStringLiteral("Gamma"));
    ASSERT_EQ(m_view.Database->IconItems().Count(), 3);
    // The deleted icon stays in its slot, marked as hidden, so the count is still 3.
    EXPECT_TRUE(m_view.Database->IconItems()[1]->Hidden);
    EXPECT_EQ(m_view.Rebuilds, 1);
    EXPECT_TRUE(m_view.IsModified);
}

TEST_F(ImageLstEditor, ADeleteAnsweredNoChangesNothing)
{
    AddDatabaseIcon(QStringLiteral("Alpha"));
    auto form = Open();
    form->SelectCurrent({0, true, QStringLiteral("Alpha")});
    // No answer was prepared, so the question counts as answered with no.
    form->DeleteSelected();
    EXPECT_EQ(Listed(*form), QStringList{"Alpha=0"});
    EXPECT_FALSE(form->StoreIcons());
}

TEST_F(ImageLstEditor, AnIcoImportDropsItsExtensionAndOthersKeepTheirs)
{
    auto form = Open();
    // The file holds PNG data despite its name and is still imported.
    const QString ico = m_files.Write(QStringLiteral("site.ico"), test::PngIcon());
    const QString png = m_files.Write(QStringLiteral("logo.png"), test::PngIcon(Qt::red));
    form->ImportFiles({ico, png});
    // The indices follow the order of import, site 0 and logo.png 1, while the rows are sorted by
    // caption.
    EXPECT_EQ(Listed(*form), (QStringList{"logo.png=1", "site=0"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(form->NeedRebuild());
}

TEST_F(ImageLstEditor, AFileOver65535BytesIsRefusedWithAnError)
{
    auto form = Open();
    QByteArray large = test::PngIcon();
    // Zero bytes after the picture bring the file to exactly 70000 bytes. It still begins as a
    // valid PNG, so its size is the reason for the refusal.
    large.append(QByteArray(70000 - large.size(), '\0'));
    const QString file = m_files.Write(QStringLiteral("huge.png"), large);
    // This file is fine by itself; it shows that the refusal also stops the files after it.
    const QString after = m_files.Write(QStringLiteral("after.png"), test::PngIcon());
    form->ImportFiles({file, after});
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtError);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.contains(QStringLiteral("huge.png")));
    EXPECT_TRUE(Listed(*form).isEmpty()) << "the import ends at the refused file";
    EXPECT_FALSE(form->NeedRebuild());
}

TEST_F(ImageLstEditor, ExportAllWritesEveryIconHiddenOnesIncluded)
{
    AddDatabaseIcon(QStringLiteral("Alpha"));
    AddDatabaseIcon(QStringLiteral("Beta"))->Hidden = true;
    auto form = Open();
    const QString folder = m_files.File(QStringLiteral("out"));
    // File only gives a path, so the folder has to be made before the export writes into it.
    ASSERT_TRUE(QDir().mkpath(folder));
    form->ExportAll(folder);
    // The numbers start at 1 and count hidden icons, so Alpha is 1 and the hidden Beta is 2.
    for (const char* name : {"Private_ico_1.png", "Private_ico_2.png"}) {
        QImage image;
        EXPECT_TRUE(image.load(folder + QLatin1Char('/') + QLatin1String(name), "PNG")) << name;
        // 32 pixels is the width of the picture stored in the icon, so it was exported unscaled.
        EXPECT_EQ(image.width(), 32) << name;
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Private_ico_3.png")));
}

TEST_F(ImageLstEditor, AnIconThatCannotBeDecodedKeepsItsSlot)
{
    AddDatabaseIcon(QStringLiteral("Alpha"));
    TIconItem* broken = AddDatabaseIcon(QStringLiteral("Broken"));
    // Only one of the two stored pictures is damaged; the other stays readable.
    broken->SetStoredData(false, QByteArray("not a picture"));
    AddDatabaseIcon(QStringLiteral("Gamma"));
    auto form = Open();
    // The unreadable icon still takes a place among the pictures. Without it Gamma's index 2 would
    // point past the end.
    EXPECT_EQ(form->CustomPictureCount(), 3);
    EXPECT_EQ(Listed(*form), (QStringList{"Alpha=0", "Broken=1", "Gamma=2"}));
}

// Drawn when first shown, each picture is the icon's own at the list's size, in both sizes of the view,
// and one that cannot be read is blank.
TEST_F(ImageLstEditor, TheListedPicturesAreTheIconsPicturesAtTheListsSize)
{
    AddDatabaseIcon(QStringLiteral("Alpha"), Qt::red);
    AddDatabaseIcon(QStringLiteral("Beta"), Qt::blue)->SetStoredData(false, QByteArray("not a picture"));
    AddDatabaseIcon(QStringLiteral("Gamma"), Qt::green);
    auto form = Open();
    QListWidget& list = *Child<QListWidget>(*form, "lvCustom");
    auto* sizes = Child<QComboBox>(*form, "cbViewSize");
    for (const int view : {0, 1}) {
        // Changing the view changes the list's icon size, so the size is read after this line.
        sizes->setCurrentIndex(view);
        const int size = list.iconSize().width();
        ASSERT_EQ(list.count(), 3);
        for (int row = 0; row < list.count(); ++row) {
            // Finds the icon through the index kept in the row, so the check doesn't depend on the
            // order of the rows.
            const TIconItem& icon = *m_view.Database->IconItems()[list.item(row)->data(Qt::UserRole).toInt()];
            // Gives no image when the stored bytes cannot be decoded, as with Beta here.
            std::optional<QImage> expected = IconItemToBitmap(icon.StoredData(false), size, size);
            if (!expected) {
                expected = QImage(size, size, QImage::Format_ARGB32);
                // A new QImage has undefined pixels, so the blank picture has to be filled before
                // it is compared.
                expected->fill(Qt::transparent);
            }
            const QIcon shown = list.item(row)->icon();
            // A QIcon may return a smaller pixmap than asked for, so the size is checked on its
            // own.
            EXPECT_EQ(shown.actualSize(QSize(size, size)), QSize(size, size));
            // Images in different formats never compare as equal, so both sides are converted to
            // one format first.
            EXPECT_EQ(shown.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                      expected->convertToFormat(QImage::Format_ARGB32))
                << "view " << view << ", row " << row;
        }
    }
}

TEST_F(ImageLstEditor, TheCurrentIconIsSelectedOnItsTabAndOkNeedsASelection)
{
    AddDatabaseIcon(QStringLiteral("Alpha"));
    auto form = Open();
    // A standard icon: its index refers to the list on the first tab, and no name is needed.
    form->SelectCurrent({7, false, QString()});
    EXPECT_EQ(Child<QTabWidget>(*form, "PageControlXP1")->currentWidget(), Child<QWidget>(*form, "TabSheetXP1"));
    EXPECT_EQ(form->Choice().ImageIndex, 7);
    EXPECT_FALSE(form->Choice().ImageCustom);
    EXPECT_TRUE(Child<QPushButton>(*form, "bbnOk")->isEnabled());

    // The custom flag alone opens the Custom tab, though neither index 5 nor the name matches the
    // only icon there.
    form->SelectCurrent({5, true, QStringLiteral("missing")});
    EXPECT_EQ(Child<QTabWidget>(*form, "PageControlXP1")->currentWidget(), Child<QWidget>(*form, "TabSheetXP2"));
    EXPECT_FALSE(Child<QPushButton>(*form, "bbnOk")->isEnabled()) << "nothing matches, nothing is selected";
    EXPECT_FALSE(form->fromFile1()->isVisible());
}

TEST_F(ImageLstEditor, FromUrlStartsFromTheSiteOfTheEntrysAddress)
{
    struct TCase
    {
        const char* entryAddress;
        const char* proposed;
    };
    // The first address has no scheme and gets https, and its host keeps three labels because of
    // co.uk. The second keeps its http but loses the spaces, user, port and path, and
    // shop.example.org becomes example.org. An entry without an address proposes nothing.
    for (const TCase& c : {TCase{"www.example.co.uk/login?next=1", "https://example.co.uk"},
                           TCase{"  http://user@shop.example.org:8080/cart ", "http://example.org"}, TCase{"", ""}}) {
        m_view.File.DisplayFileName = m_files.File(QStringLiteral("Private.vltd"));
        TfrmImageLstEditor form(m_view, nullptr, false, QString::fromUtf8(c.entryAddress));
        // Tells a prompt that never opened from one that opened empty, which is what the third
        // case expects.
        QString offered = QStringLiteral("<no prompt>");
        // The prompt runs its own event loop inside trigger(), so the call that reads and closes
        // it has to be queued beforehand.
        QTimer::singleShot(0, [&] {
            if (auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                offered = prompt->textValue();
                prompt->reject();
            }
        });
        form.fromURL1()->trigger();
        EXPECT_EQ(offered, QString::fromUtf8(c.proposed)) << c.entryAddress;
    }
    EXPECT_TRUE(m_boxes.Shown().empty()) << "a cancelled prompt downloads nothing";
}

// Through the dialogs' seam, as the entry and database dialogs open the selector.
TEST_F(ImageLstEditor, TheSeamHidesTheCustomTabWhenAskedAndHandsTheAddressOn)
{
    AddDatabaseIcon(QStringLiteral("Alpha"));
    m_view.File.DisplayFileName = m_files.File(QStringLiteral("Private.vltd"));
    test::TScopedInstall<IEntryIconSelector> installed(SetEntryIconSelector,
                                                       std::make_unique<TViewEntryIconSelector>());
    for (const bool hide : {true, false}) {
        // Starts as the opposite of what is expected, so the check fails if the queued call never
        // finds the form.
        bool customTabShown = !hide;
        QString proposed;
        // SelectEntryIcon returns only when the dialog closes, so the dialog is operated from this
        // queued call.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TfrmImageLstEditor*>(QApplication::activeModalWidget());
            if (form == nullptr)
                return;
            // indexOf gives -1 for a page that was taken out of the tab control.
            customTabShown =
                Child<QTabWidget>(*form, "PageControlXP1")->indexOf(Child<QWidget>(*form, "TabSheetXP2")) >= 0;
            proposed = form->ProposedAddress();
            // Row 5 is picked in both rounds, but it becomes the choice only in the round that
            // hides the Custom tab.
            Child<QListWidget>(*form, "lvDefault")->setCurrentRow(5);
            Child<QPushButton>(*form, "bbnOk")->click();
        });
        // The current icon is custom: with the tab hidden nothing of it is taken for a standard one.
        TEntryIconChoice choice{0, true, QStringLiteral("Alpha")};
        // Starts as true, so the false expected below has to come from the call.
        bool listsChanged = true;
        const bool chosen = SelectEntryIcon(nullptr, m_view, choice, listsChanged, hide,
                                            QStringLiteral("https://www.example.org/login"));
        EXPECT_EQ(customTabShown, !hide);
        EXPECT_EQ(proposed, "https://example.org");
        if (hide) {
            EXPECT_TRUE(chosen);
            EXPECT_EQ(choice.ImageIndex, 5);
            EXPECT_FALSE(choice.ImageCustom);
            EXPECT_TRUE(choice.ImageName.isEmpty());
        } else {
            // The custom icon stays selected on its tab; the standard row picked behind it is not the choice.
            EXPECT_TRUE(chosen);
            EXPECT_TRUE(choice.ImageCustom);
            EXPECT_EQ(choice.ImageName, "Alpha");
        }
        // Picking an icon leaves the database's icons as they were, so the caller has no lists to
        // rebuild.
        EXPECT_FALSE(listsChanged);
    }
}

} // namespace
} // namespace sv
