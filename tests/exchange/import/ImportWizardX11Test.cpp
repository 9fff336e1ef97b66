// Pictures of the import wizard's three pages, opened by Tools > Import in the main window on the private
// X server.
#include "tests/exchange/import/ImportWizardWindow.h"

#include "ui_ImportWizard.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

using namespace Qt::Literals::StringLiterals;

class ImportWizardX11 : public ImportWizardWindow
{
protected:
    // The page as the wizard draws it, saved as an artefact.
    static QImage Picture(TfrmImportWizard& wizard, const QString& name)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        QCoreApplication::processEvents();
        const QImage image = wizard.grab().toImage();
        EXPECT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
        EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(name)));
        return image;
    }

    // A blank or unpainted page has one or two colours.
    static int Colours(const QImage& image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        return int(colours.size());
    }
};

TEST_F(ImportWizardX11, ThePagesOfACsvImport)
{
    const QString path = WriteFile("Title;User Name;Password;URL;Notes;Folder\n"
                                   "Bank;anna;b4nk;https://bank.example;two words;Private\\Banking\n"
                                   "Mail;ben;m4il;https://mail.example;;Private\n");
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        EXPECT_GT(Colours(Picture(wizard, u"import-wizard-start"_s)), 20);
        ClickNext(wizard);
        wizard.ui->chkFirstLine->setChecked(true);
        // The folder column goes to the entry path through the list over its cell.
        ASSERT_TRUE(wizard.EditLink().PrepareEdit(5, 2));
        wizard.EditLink().BeginEdit();
        wizard.ui->cbSvField->setCurrentIndex(ifEntryPath);
        EXPECT_GT(Colours(Picture(wizard, u"import-wizard-csv-editing"_s)), 20);
        wizard.EditLink().EndEdit();
        EXPECT_GT(Colours(Picture(wizard, u"import-wizard-csv"_s)), 20);
        ClickNext(wizard);
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"2"_s);
        EXPECT_GT(Colours(Picture(wizard, u"import-wizard-result"_s)), 20);
        ClickNext(wizard);
    });
}

} // namespace
} // namespace sv
