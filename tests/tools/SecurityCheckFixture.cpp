/*
 * Prepares a security check whose estimates and breach counts come from a fake, and reads its
 * results back as text. The constructor installs the fake and a changed breach service setup,
 * which the destructor puts back. Tests fill m_checkTools and the database first, then call Open,
 * Analyze and Results in that order.
 */
#include "tests/tools/SecurityCheckFixture.h"

#include "services/passwordtools/PasswordTools.h"

#include <QPushButton>

namespace sv::test {

// The plain pointer is taken before the move, as ownership then passes to the installation. The
// old setup is saved before it is replaced.
SecurityCheckTest::SecurityCheckTest()
{
    auto tools = std::make_unique<TSecurityCheckTools>();
    m_checkTools = tools.get();
    m_checkToolsInstall.emplace(SetPasswordTools, std::move(tools));
    m_savedSetup = BreachServiceSetup();
    TBreachServiceSetup setup = m_savedSetup;
    setup.DeploymentAddress = QStringLiteral("https://127.0.0.1:9");
    SetBreachServiceSetup(setup);
}

SecurityCheckTest::~SecurityCheckTest()
{
    SetBreachServiceSetup(m_savedSetup);
}

// Estimates are kept by password, not by entry: two entries with the same password share the
// estimate added last.
TInfo2Item* SecurityCheckTest::AddScored(TInfo2Items& collection, const QString& title, const QString& password,
                                         int bits, TInfoClass infoClass)
{
    TInfo2Item* entry = AddEntry(collection, title, infoClass);
    entry->SetPass(password);
    m_checkTools->Estimates[password] = {double(bits), 0};
    return entry;
}

void SecurityCheckTest::AddScoredEntries(std::initializer_list<TScored> entries)
{
    for (const TScored& entry : entries)
        AddScored(m_checkView.Database.Passwords(), QString::fromUtf8(entry.Title), QString::fromUtf8(entry.Password),
                  entry.Bits);
}

// Builds the reply for the password's prefix as suffix, colon, count. A count of 0 still gives a
// reply, so the lookup does not fail.
void SecurityCheckTest::Breached(const QString& password, int count)
{
    const TBreachQuery query = MakeBreachQuery(password);
    m_checkTools->Ranges[query.Prefix] = query.Suffix + ':' + QByteArray::number(count) + "\r\n";
}

std::unique_ptr<TfrmSecurityCheck> SecurityCheckTest::Open()
{
    auto form = std::make_unique<TfrmSecurityCheck>(nullptr, m_toolsView);
    form->FPauseMs = 0;
    form->SetupCheck();
    return form;
}

void SecurityCheckTest::Analyze(TfrmSecurityCheck& form)
{
    form.Form().btnNext->click();
}

// Bits are read from the row's data, the other parts from the shown text, as in
// "Mail|40|-1|Weak|9".
QStringList SecurityCheckTest::Results(TfrmSecurityCheck& form)
{
    QStringList lines;
    QTreeWidget& list = *form.Form().vtResults;
    for (QTreeWidgetItem* item = list.topLevelItem(0); item != nullptr; item = list.itemBelow(item))
        if (!item->isHidden())
            lines << QStringList{item->text(scDescription),
                                 QString::number(TfrmSecurityCheck::ResultOf(item)->Row().Bits), item->text(scBreaches),
                                 item->text(scStrength), item->text(scLength)}
                         .join(u'|');
    return lines;
}

} // namespace sv::test
