/*
 * Keeps a panel of cipher and key-derivation inputs in step with a file record. Load copies a
 * record into the boxes, Store copies the boxes back, and the two change handlers show the cost
 * inputs and the cipher note that fit the current selection. Combo box rows are translated to and
 * from the record's own enums, so a new choice needs a row constant as well as branches in Load,
 * Store and the handlers.
 */
#include "databases/wizard/KeyDerivationRows.h"

#include "ui_KeyDerivationRows.h"

#include "databases/wizard/WizardTexts.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace sv {
namespace {

// Row numbers of the two combo boxes; they must follow the order of the entries in the form.
enum { kKdfPbkdf2, kKdfArgon2id };
enum { kCipherCbc, kCipherGcm };

// Clamps in 64 bits before narrowing, so a stored cost above 2147483647 ends at the box's maximum
// instead of turning negative in the cast.
int ClampedValue(const QSpinBox* box, qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, box->minimum(), box->maximum()));
}

} // namespace

TKeyDerivationRows::TKeyDerivationRows(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TKeyDerivationRows>())
{
    ui->setupUi(this);
    connect(ui->cbKDFType, &QComboBox::currentIndexChanged, this, [this] { cbKDFTypeChange(); });
    connect(ui->cbAlgorithm, &QComboBox::currentIndexChanged, this, [this] { cbAlgorithmChange(); });
    ui->cbAlgorithm->setCurrentIndex(kCipherGcm);
    ui->cbKDFType->setCurrentIndex(kKdfPbkdf2);
    // currentIndexChanged fires only when the index really changes, so the handlers are called
    // directly in case the form already stood on these rows. Load does the same.
    cbAlgorithmChange();
    cbKDFTypeChange();
}

TKeyDerivationRows::~TKeyDerivationRows() = default;

void TKeyDerivationRows::cbKDFTypeChange()
{
    ui->pnlIterations->setVisible(ui->cbKDFType->currentIndex() == kKdfPbkdf2);
    ui->pnlArgon->setVisible(ui->cbKDFType->currentIndex() == kKdfArgon2id);
}

void TKeyDerivationRows::cbAlgorithmChange()
{
    switch (ui->cbAlgorithm->currentIndex()) {
    case kCipherCbc:
        ui->lblAlgorithm->setText(kCipherCbcNote);
        break;
    case kCipherGcm:
        ui->lblAlgorithm->setText(kCipherGcmNote);
        break;
    default:
        ui->lblAlgorithm->setText(kUnsupportedCipher);
    }
}

void TKeyDerivationRows::Load(const TCurFile& file)
{
    // Row -1 leaves the box without a choice, and Store then throws until the user picks a cipher.
    ui->cbAlgorithm->setCurrentIndex(file.EncType == etAES_CBC   ? kCipherCbc
                                     : file.EncType == etAES_GCM ? kCipherGcm
                                                                 : -1);
    cbAlgorithmChange();
    ui->nbIterations->setValue(ClampedValue(ui->nbIterations, file.KDFIterations));
    ui->edArgonMemory->setValue(ClampedValue(ui->edArgonMemory, file.KDFMemoryCost));
    ui->edArgonTimeCost->setValue(ClampedValue(ui->edArgonTimeCost, file.KDFTimeCost));
    ui->edArgonParallelism->setValue(ClampedValue(ui->edArgonParallelism, file.KDFParallelism));
    ui->cbKDFType->setCurrentIndex(file.KDFType == kdfArgon2id ? kKdfArgon2id : kKdfPbkdf2);
    cbKDFTypeChange();
}

void TKeyDerivationRows::Store(TCurFile& file)
{
    switch (ui->cbAlgorithm->currentIndex()) {
    case kCipherCbc:
        file.EncType = etAES_CBC;
        break;
    case kCipherGcm:
        file.EncType = etAES_GCM;
        break;
    default:
        throw ESVException(kUnsupportedCipher);
    }
    // The cipher is already written here, so an exception from this switch leaves the record with
    // the new cipher and its old derivation.
    switch (ui->cbKDFType->currentIndex()) {
    case kKdfPbkdf2:
        file.KDFType = kdfPBKDF2;
        file.KDFIterations = ui->nbIterations->value();
        break;
    // The memory box itself is raised, and the record then takes its value from there: 4 lanes
    // with 32 typed become 16 * 4 = 64.
    case kKdfArgon2id:
        // Argon2 needs at least 8 KiB per lane.
        if (ui->edArgonMemory->value() < 16 * ui->edArgonParallelism->value())
            ui->edArgonMemory->setValue(16 * ui->edArgonParallelism->value());
        file.KDFType = kdfArgon2id;
        file.KDFMemoryCost = static_cast<quint32>(ui->edArgonMemory->value());
        file.KDFTimeCost = static_cast<quint32>(ui->edArgonTimeCost->value());
        file.KDFParallelism = static_cast<quint32>(ui->edArgonParallelism->value());
        break;
    default:
        throw ESVException(kUnsupportedKdf);
    }
}

} // namespace sv
