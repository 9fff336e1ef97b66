#pragma once

#include "tools/core/Passphrases.h"
#include "tools/core/PasswordGenerator.h"
#include "tools/core/RandomSource.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmRandPass;
}

class QMenu;

namespace sv {

class IEntryEditorView;
class TGenTemplate;
class TInfo2Item;
class TMatrixBox;
class TPassFile;

// The password generator: the Standard page draws characters by mouse movements over the matrix, the
// Advanced page generates from weighted classes and templates, the Passphrase page joins words.
// view is the database the policy box and the templates come from (none: no database).
class TfrmRandPass : public QDialog
{
    Q_OBJECT

public:
    TfrmRandPass(QWidget* owner, bool ownerGiven, IEntryEditorView* view, TInfo2Item* entry, const QString& password,
                 IRandomSource& random = SecureRandomSource());
    ~TfrmRandPass() override;

    enum TPage { pgStandard, pgAdvanced, pgPassphrase };

    Ui::TfrmRandPass& Form() const { return *ui; }
    // Where the Passphrase page reads its word lists (the files beside the program by default).
    using TWordListLoader = std::function<const QStringList&(const QString& fileName)>;
    void SetWordListLoader(TWordListLoader loader) { m_loadWordList = std::move(loader); }
    TMatrixBox& MatrixGenerator() const { return *m_matrix; }
    QMenu& RoundsMenu() const { return *m_roundsMenu; }
    int Rounds() const noexcept { return FRounds; }
    void SetRounds(int rounds) { FRounds = rounds; }
    // The wait of a mouse movement, in milliseconds; tests make it 0.
    std::function<int()> MovementDelay;

    // The page options from the program options and the template entry chosen at the start.
    void Prepare();
    // The password of the active page.
    QString ResultPassword() const;
    // Stores the active page's options as program options (and the entry's template choice).
    void StoreOptions();
    int ActivePage() const;
    QString HelpKeyword() const { return m_helpKeyword; }

    void PopulateTemplates();
    void cbTemplateChange();
    TGeneratorOptions AdvancedOptions() const;
    void SetAdvancedOptions(const TGeneratorOptions& options);
    void btnSaveTemplateClick();
    void btnDeleteTemplateClick();
    void btnGenerateClick();
    void btnGenPhraseClick();
    void CheckBoxClick();
    void chkSPClick();
    void UpdateButtons();
    bool Moving() const noexcept { return m_moving; }

private:
    void InitPages();
    void SelectInitialTemplate();
    void MatrixMouseMove();
    void TakeMatrixCharacter();
    void MaxCharEdChange();
    void trCaseChange(int sender);
    void RefreshAdvancedEnabling();
    void ShowQuality();
    void ShowQuality2();
    void ToggleShow(int which);
    void Copy(const QString& text);
    TPassFile* Database() const;
    bool CanModifyDatabase() const;
    bool SaveToServer(TGenTemplate& stored, bool added);

    std::unique_ptr<Ui::TfrmRandPass> ui;
    IEntryEditorView* m_view;
    TInfo2Item* FItem;
    QString FPassword;
    IRandomSource& m_random;
    TWordListLoader m_loadWordList = [](const QString& fileName) -> const QStringList& {
        return LoadWordList(fileName);
    };
    TMatrixBox* m_matrix = nullptr;
    QMenu* m_roundsMenu = nullptr;
    int FRounds = 10;
    TWeightKeeper m_weights;
    bool FWeighting = false;
    bool m_moving = false;
    bool m_ownerGiven;
    QString m_helpKeyword = QStringLiteral("password-generator");
};

// The generator behind the program's seam, drawing from the given source.
class IPasswordGenerator;
std::unique_ptr<IPasswordGenerator> CreatePasswordGenerator(IRandomSource& random = SecureRandomSource());

} // namespace sv
