#pragma once

#include "ui_SecurityCheck.h"

#include "tests/services/instance/QStringPrinting.h"
#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "entries/PasswordToolDialogs.h"
#include "services/passwordtools/BreachLookup.h"
#include "tests/support/ModelItems.h"
#include "tools/SecurityCheck.h"
#include "tools/SecurityCheckLists.h"

#include <QTreeWidget>

#include <atomic>
#include <functional>

namespace sv::test {

// The estimate of the fake tools with a lookup the test may script; the lookups are counted.
class TSecurityCheckTools : public FakePasswordTools
{
public:
    std::function<TBreachLookup(const QString&, const std::atomic<bool>*)> Lookup;
    int Lookups = 0;

    TBreachLookup LookUpBreachCount(const QString& password, const std::atomic<bool>* cancelled) override
    {
        ++Lookups;
        return Lookup ? Lookup(password, cancelled) : IPasswordTools::LookUpBreachCount(password, cancelled);
    }
};

// A view listing the entries the test names, whose editor runs the test's edit.
class TSecurityCheckView : public TFakeEditorView
{
public:
    std::vector<TInfo2Item*> Listed;
    std::vector<TInfo2Item*> ListedEntries() const override { return Listed; }
};

class TSecurityCheckToolsView : public IPasswordToolsView
{
public:
    explicit TSecurityCheckToolsView(TSecurityCheckView& view) : m_view(view) {}
    TInfo2Items* Folder = nullptr;
    std::function<bool(TInfo2Item&)> Edit;

    TPassFile* ToolsDatabase() const override { return &m_view.Database; }
    TInfo2Items* ToolsFolder() const override { return Folder ? Folder : &m_view.Database.Passwords(); }
    TInfo2Item* ToolsEntry() const override { return nullptr; }
    IEntryEditorView* ToolsEditorView() const override { return &m_view; }
    const ICustomIcons* ToolsCustomIcons() const override { return nullptr; }
    bool ToolsEditEntry(QWidget*, TInfo2Item& entry) override { return Edit && Edit(entry); }

private:
    TSecurityCheckView& m_view;
};

// A database of scored entries before a security check with a fake breach source, no pause, and a
// configured (never reached) service.
class SecurityCheckTest : public GeneratorTest
{
protected:
    SecurityCheckTest();
    ~SecurityCheckTest() override;

    // An entry whose password the fake estimates with these bits and no dictionary share.
    TInfo2Item* AddScored(TInfo2Items& collection, const QString& title, const QString& password, int bits,
                          TInfoClass infoClass = icPassword);
    struct TScored
    {
        const char* Title;
        const char* Password;
        int Bits;
    };
    // Entries of the top level, in this order.
    void AddScoredEntries(std::initializer_list<TScored> entries);
    // Lists the range of the password with this count.
    void Breached(const QString& password, int count);

    std::unique_ptr<TfrmSecurityCheck> Open();
    // Next from the first page: the analysis.
    static void Analyze(TfrmSecurityCheck& form);
    // The results as "description|bits|breaches|strength|length" in the list's order, hidden rows left out.
    static QStringList Results(TfrmSecurityCheck& form);

    TSecurityCheckTools* m_checkTools = nullptr;
    TSecurityCheckView m_checkView;
    TSecurityCheckToolsView m_toolsView{m_checkView};
    TBreachServiceSetup m_savedSetup;
    std::optional<TScopedInstall<IPasswordTools>> m_checkToolsInstall;
};

} // namespace sv::test
