#pragma once

#include "core/common/Keys.h"
#include "core/common/WipingString.h"
#include "tools/core/RandomSource.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmExtKeyGenerator;
}

namespace sv {

class TMatrixBox;

// The key-file generator: 100 characters drawn by mouse movements over the matrix give the 32-byte key,
// which is written as a key file. The key is held in the caller's buffer.
class TfrmExtKeyGenerator : public QDialog
{
    Q_OBJECT

public:
    TfrmExtKeyGenerator(QWidget* owner, TKey256& key, IRandomSource& random = SecureRandomSource());
    ~TfrmExtKeyGenerator() override;

    Ui::TfrmExtKeyGenerator& Form() const { return *ui; }
    TMatrixBox& MatrixGenerator() const { return *m_matrix; }
    // The wait of a mouse movement, in milliseconds; tests make it 0.
    std::function<int()> MovementDelay;
    bool Moving() const noexcept { return m_moving; }
    int Collected() const { return int(SPWD.Text().size()); }

    void btnSaveClick();
    void UpdateActions();

private:
    void MatrixMouseMove();
    void TakeCharacter();
    void ChooseFile();

    std::unique_ptr<Ui::TfrmExtKeyGenerator> ui;
    TKey256& m_key;
    TMatrixBox* m_matrix = nullptr;
    TWipingString SPWD;
    bool m_moving = false;
};

// Where a key file of this name goes: environment references expanded, a relative name taken against the
// data folder; there it gets the extension ".svk".
QString KeyFileTarget(const QString& name);

// Runs the dialog with the key in the given buffer, which is wiped on every way out.
bool ExecuteKeyFileGeneratorWith(QWidget* owner, QString& fileName, TKey256& key, IRandomSource& random);

class IKeyFileGenerator;
std::unique_ptr<IKeyFileGenerator> CreateKeyFileGenerator(IRandomSource& random = SecureRandomSource());

} // namespace sv
