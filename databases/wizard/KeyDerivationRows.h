#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TKeyDerivationRows;
}

namespace sv {

struct TCurFile;

// The key-derivation and cipher rows that the new-database wizard and the change of protection share:
// the KDF list with its benchmark button, the PBKDF2 iterations or the Argon2id costs, and the cipher
// with its note. The owner connects the benchmark button.
class TKeyDerivationRows : public QWidget
{
public:
    explicit TKeyDerivationRows(QWidget* parent = nullptr);
    ~TKeyDerivationRows() override;

    Ui::TKeyDerivationRows& Form() const { return *ui; }

    // Shows the record's cipher (none selected for one other than AES-CBC and AES-GCM) and its
    // derivation: Argon2id as it is, every other one as PBKDF2 with the stored iterations.
    void Load(const TCurFile& file);
    // Writes the chosen cipher and derivation into the record (the Argon2id memory raised to 16 KiB
    // per lane first); raises "Unsupported encryption algorithm." or "Unsupported KDF type." without a
    // choice. The salt is left as it is.
    void Store(TCurFile& file);

    void cbKDFTypeChange();
    void cbAlgorithmChange();

private:
    std::unique_ptr<Ui::TKeyDerivationRows> ui;
};

} // namespace sv
