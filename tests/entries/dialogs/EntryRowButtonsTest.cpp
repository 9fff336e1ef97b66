/*
 * Exercises the buttons at the end of the entry dialog's rows: one suite triggers the browse
 * action, the other calls the row handlers directly and counts who gets asked. The file chooser is
 * replaced in both, and the handler suite also installs a password generator, an icon selector and
 * a process starter that only decline or record. The fixture constructors put these in place, so
 * they are ready before Modify opens a dialog. The records live in the fixture and are compared
 * once the dialog is done.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "entries/EntryIconSelector.h"
#include "entries/dialogs/SelectEntry.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tests/services/support/FakeNeighbours.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

#include <map>

namespace sv {
namespace {

using test::EntryDialogTest;

struct TBrowseCase
{
    TInfoClass Type;
    const char* Row;
};

// Keeps the start path of each chooser request, so a test sees both which path was proposed and
// how often the chooser was asked.
class BrowseButton : public EntryDialogTest, public ::testing::WithParamInterface<TBrowseCase>
{
protected:
    BrowseButton()
    {
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool save, const QString&, const QString& start) {
            m_starts << start;
            EXPECT_FALSE(save);
            return std::optional<TFileChoice>(TFileChoice{m_chosen, 1});
        };
        // Created on disk, though empty, so that the row can hold the path of a file that exists.
        m_existing = m_sandbox.Path(QStringLiteral("old.ppk"));
        QFile file(m_existing);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The row's browse button: the box's trailing action.
    static QAction* Browse(QLineEdit& box)
    {
        // The match is on the action's data, not its position. An action without data reads as 0
        // and is passed over.
        for (QAction* action : box.actions())
            if (action->data().toInt() == 25)
                return action;
        return nullptr;
    }

    QString m_existing;
    QString m_chosen = QStringLiteral("/home/anna/keys/server.ppk");
    QStringList m_starts;
};

TEST_P(BrowseButton, PutsTheChosenFileIntoTheRowAndDoesNothingReadOnly)
{
    TInfo2Item* entry = AddEntry(GetParam().Type);
    QStringList texts;
    // The same entry is opened twice, editable and then read-only. setText works on a read-only
    // box too, so both rounds begin with m_existing, and the second does not depend on what the
    // first left behind.
    for (const bool readOnly : {false, true})
        Modify(
            *entry,
            [&](TfrmNewModPasswd& form) {
                auto* box = Find<QLineEdit>(form, GetParam().Row);
                ASSERT_NE(box, nullptr);
                box->setText(m_existing);
                QAction* browse = Browse(*box);
                ASSERT_NE(browse, nullptr);
                browse->trigger();
                texts << box->text();
            },
            readOnly);
    // The editable round ends with m_chosen, the read-only one still shows m_existing. A single
    // recorded start path proves that the second round never reached the chooser.
    EXPECT_EQ(texts, (QStringList{m_chosen, m_existing}));
    EXPECT_EQ(m_starts, QStringList{m_existing}) << "started on the row's file, once";
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, BrowseButton,
                         ::testing::Values(TBrowseCase{icPassword, "edtURL"}, TBrowseCase{icPuTTy, "edtPuTTyKeyFile"}));

// Where a row button's press goes: the seam that answers it, or the dialog itself.
enum class TAnswer { Dialog, FileChooser, Generator, IconSelector, EntryPicker, Starter };

// One handler with the control it is called for and the one place that must answer.
struct THandlerCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    TRowHandler Handler;
    TInfoClass Type;
    const char* Control;
    TAnswer AnsweredBy;
};

// Counts how often each replacement is asked. They all decline, so a press ends there without a
// result to apply.
class RowHandlers : public EntryDialogTest, public ::testing::WithParamInterface<THandlerCase>
{
protected:
    class TDecliningGenerator : public IPasswordGenerator
    {
    public:
        explicit TDecliningGenerator(int& asked) : m_asked(asked) {}
        // The comma counts the request first and then yields false as the result.
        bool Execute(QWidget*, TWipingString&, TInfo2Item*) override { return ++m_asked, false; }

    private:
        int& m_asked;
    };
    class TDecliningIconSelector : public IEntryIconSelector
    {
    public:
        explicit TDecliningIconSelector(int& asked) : m_asked(asked) {}
        bool SelectEntryIcon(QWidget*, IEntryEditorView&, TEntryIconChoice&, bool& listsChanged, bool,
                             const QString&) override
        {
            listsChanged = false;
            return ++m_asked, false;
        }

    private:
        int& m_asked;
    };

    RowHandlers()
    {
        // Zeroing the counters up front lets the final loop check the ones nobody touched as well.
        // Dialog has no counter: for such a case no key matches, so all five must stay 0.
        for (const TAnswer answer :
             {TAnswer::FileChooser, TAnswer::Generator, TAnswer::IconSelector, TAnswer::EntryPicker, TAnswer::Starter})
            m_asked[answer] = 0;
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool, const QString&, const QString&) {
            ++m_asked[TAnswer::FileChooser];
            // An empty optional stands for a cancelled chooser.
            return std::optional<TFileChoice>();
        };
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        // Taken before the move, which leaves the unique_ptr empty.
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        // The generator keeps a reference into the map. That holds because std::map does not move
        // its elements when others are added.
        m_generatorInstall.emplace(SetPasswordGenerator,
                                   std::make_unique<TDecliningGenerator>(m_asked[TAnswer::Generator]));
        m_selectorInstall.emplace(SetEntryIconSelector,
                                  std::make_unique<TDecliningIconSelector>(m_asked[TAnswer::IconSelector]));
    }

    // Declared before the installs, so it is destroyed after them and the references held by the
    // fakes do not outlive it.
    std::map<TAnswer, int> m_asked;
    test::RecordingProcessStarter* m_starter = nullptr;
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
    std::optional<test::TScopedInstall<IPasswordGenerator>> m_generatorInstall;
    std::optional<test::TScopedInstall<IEntryIconSelector>> m_selectorInstall;
};

// Every button a row can carry has its own answer: none ends in the stand-in's "not available" text.
TEST_P(RowHandlers, AnswerThemselvesAndNeverSayTheFeatureIsNotAvailable)
{
    const THandlerCase& c = GetParam();
    TInfo2Item* target = AddEntry(icPassword, QStringLiteral("Target"));
    TInfo2Item* entry = AddEntry(c.Type, QStringLiteral("Pressed"));
    entry->SetURL(QStringLiteral("https://shop.example/"));
    // This case presses the button of edtLinkedItem, so the entry is made a link to Target before
    // the dialog opens.
    if (c.Handler == TRowHandler::SelectEntryClick) {
        entry->IsLink = true;
        entry->LinkedItem = target->FingerPrint;
    }
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        QWidget* control = Find<QWidget>(form, c.Control);
        ASSERT_NE(control, nullptr) << c.Control;
        // Has to be arranged before the handler runs, since a modal picker holds up the call until
        // it is closed; reject() lets it return.
        if (c.AnsweredBy == TAnswer::EntryPicker)
            test::WhenModalOpens<TfrmSelectEntry>([this](TfrmSelectEntry& picker) {
                ++m_asked[TAnswer::EntryPicker];
                picker.reject();
            });
        form.RowHandler(c.Handler, control);
    });
    // The starter keeps a list instead of a counter, so its length is copied in before the
    // comparison. OpenURL must give 1, the other cases 0.
    m_asked[TAnswer::Starter] = static_cast<int>(m_starter->Started.size());
    EXPECT_FALSE(m_boxes.Texts().contains(kFeatureNotAvailable)) << m_boxes.Texts().join(u'\n').toStdString();
    for (const auto& [answer, asked] : m_asked)
        EXPECT_EQ(asked, answer == c.AnsweredBy ? 1 : 0) << "answer " << static_cast<int>(answer);
}

// The four Dialog cases expect none of the replacements to be asked. SaveKeyFile is one of them:
// on this new certificate entry it must not bring up the file chooser.
INSTANTIATE_TEST_SUITE_P(
    Buttons, RowHandlers,
    ::testing::Values(
        THandlerCase{"HidePassword", TRowHandler::HidePasswordClick, icPassword, "edtPassword", TAnswer::Dialog},
        THandlerCase{"OpenFile", TRowHandler::OpenFileClick, icPassword, "edtURL", TAnswer::FileChooser},
        THandlerCase{"SelectEntry", TRowHandler::SelectEntryClick, icPassword, "edtLinkedItem", TAnswer::EntryPicker},
        THandlerCase{"PassGen", TRowHandler::PassGenClick, icPassword, "edtPassword", TAnswer::Generator},
        THandlerCase{"LoadKeyFile", TRowHandler::LoadKeyFileClick, icCertificate, "edtCertificatePublic",
                     TAnswer::FileChooser},
        THandlerCase{"OpenCertificate", TRowHandler::OpenCertificateClick, icCertificate, "edtCertificatePublic",
                     TAnswer::Dialog},
        THandlerCase{"SaveKeyFile", TRowHandler::SaveKeyFileClick, icCertificate, "edtCertificatePublic",
                     TAnswer::Dialog},
        THandlerCase{"OpenURL", TRowHandler::OpenURLClick, icPassword, "edtURL", TAnswer::Starter},
        THandlerCase{"InsertExpire", TRowHandler::InsertExpireClick, icPassword, "edtPassword", TAnswer::Dialog},
        THandlerCase{"SelectIcon", TRowHandler::acSelectIconExecute, icPassword, "edtPassword", TAnswer::IconSelector}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
