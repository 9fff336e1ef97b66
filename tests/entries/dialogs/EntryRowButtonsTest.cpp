#include "tests/entries/dialogs/DialogFixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

namespace sv {
namespace {

using test::EntryDialogTest;

struct TBrowseCase
{
    TInfoClass Type;
    const char* Row;
};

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
        m_existing = m_sandbox.Path(QStringLiteral("old.ppk"));
        QFile file(m_existing);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The row's browse button: the box's trailing action.
    static QAction* Browse(QLineEdit& box)
    {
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
    EXPECT_EQ(texts, (QStringList{m_chosen, m_existing}));
    EXPECT_EQ(m_starts, QStringList{m_existing}) << "started on the row's file, once";
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, BrowseButton,
                         ::testing::Values(TBrowseCase{icPassword, "edtURL"}, TBrowseCase{icPuTTy, "edtPuTTyKeyFile"}));

} // namespace
} // namespace sv
