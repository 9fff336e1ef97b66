/*
 * Keeps two pictures of the comparison report, one with the mask on and one with it off, for a
 * pair of entries that differ in plain, secret and nested values. The checks prove that a picture
 * was taken; what it shows is left to the person looking at it.
 */
#include "ui_CompareDetails.h"

#include "tests/support/PictureChecks.h"
#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "tools/CompareDetails.h"

#include <QCheckBox>

namespace sv {
namespace {

// The comparison report as the user sees it on the private X server, masked and not.
class CompareScreenshotTest : public test::GeneratorTest
{
protected:
    static void SetUpTestSuite()
    {
        // Set before the application object is created, because Qt reads the platform at that
        // moment. This function hides the fixture's own, which would choose "offscreen".
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(CompareScreenshotTest, MaskedAndUnmasked)
{
    TInfo2Item* first = m_view.Database.Passwords().AddNewItem(icPassword);
    first->ID = QStringLiteral("Online banking");
    first->SetLogin(QStringLiteral("anna.berg"));
    first->SetPass(QStringLiteral("first horse"));
    first->Secret = QStringLiteral("JBSWY3DP");
    TPswField* pin = first->OwnFields().Add();
    pin->Name = QStringLiteral("PIN");
    pin->SetValue(QStringLiteral("2468"));
    TInfo2Item* second = m_view.Database.Passwords().AddNewItem(icPassword);
    first->CopyPropsTo(*second);
    second->SetLogin(QStringLiteral("Anna.Berg"));
    second->SetPass(QStringLiteral("correct horse battery"));
    second->Category = QStringLiteral("Finance");
    second->Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    // Index 0 is the PIN field that came over with CopyPropsTo, so the copy must precede this
    // line.
    second->OwnFields()[0]->SetValue(QStringLiteral("1357"));
    TTANItem* tan = second->TANs().Add();
    tan->SetValue(QStringLiteral("555111"));
    second->URLs.Add(QStringLiteral("*bank.example*"));
    TfrmCompareDetails form(nullptr, m_view.Icons, m_view.Icons);
    form.FItem1 = first;
    form.FItem2 = second;
    form.BuildReport();
    // Set explicitly, so the picture does not depend on the state the form starts with.
    form.Form().CheckBox1->setChecked(true);
    EXPECT_FALSE(test::KeepPicture(form, QStringLiteral("compare-details-masked.png")).isNull());
    form.Form().CheckBox1->setChecked(false);
    EXPECT_FALSE(test::KeepPicture(form, QStringLiteral("compare-details-unmasked.png")).isNull());
}

} // namespace
} // namespace sv
