#include "databases/wizard/KeyDerivationRows.h"

#include "databases/wizard/WizardTexts.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace sv {
namespace {

enum { kKdfPbkdf2, kKdfArgon2id };
enum { kCipherCbc, kCipherGcm };

QSpinBox* NumberBox(int minimum, int maximum, int value, int step)
{
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSingleStep(step);
    box->setGroupSeparatorShown(true);
    return box;
}

QWidget* Rows(QFormLayout*& layout)
{
    auto* panel = new QWidget;
    layout = new QFormLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

int ClampedValue(const QSpinBox* box, qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, box->minimum(), box->maximum()));
}

} // namespace

TKeyDerivationRows::TKeyDerivationRows(QWidget* parent) : QWidget(parent)
{
    auto* rows = new QFormLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addRow(new QLabel(QStringLiteral("KEY DERIVATION FUNCTION (KDF)")));
    cbKDFType = new QComboBox;
    cbKDFType->setObjectName(QStringLiteral("cbKDFType"));
    cbKDFType->addItems({QStringLiteral("PBKDF2-HMAC-SHA1"), QStringLiteral("Argon2id")});
    btnBenchmark = new QPushButton(QStringLiteral("Benchmark"));
    btnBenchmark->setObjectName(QStringLiteral("btnBenchmark"));
    auto* kdfRow = new QHBoxLayout;
    kdfRow->addWidget(cbKDFType, 1);
    kdfRow->addWidget(btnBenchmark);
    rows->addRow(QStringLiteral("KDF algorithm:"), kdfRow);
    QFormLayout* section = nullptr;
    pnlIterations = Rows(section);
    nbIterations = NumberBox(10000, 1000000, 600000, 10000);
    nbIterations->setObjectName(QStringLiteral("nbIterations"));
    section->addRow(QStringLiteral("Iterations:"), nbIterations);
    section->addRow(QString(), new QLabel(QStringLiteral("Minimum recommended: 600,000.")));
    rows->addRow(pnlIterations);
    pnlArgon = Rows(section);
    edArgonMemory = NumberBox(8192, 1048576, 65536, 1024);
    edArgonTimeCost = NumberBox(1, 32, 3, 1);
    edArgonParallelism = NumberBox(1, 16, 4, 1);
    edArgonMemory->setObjectName(QStringLiteral("edArgonMemory"));
    edArgonTimeCost->setObjectName(QStringLiteral("edArgonTimeCost"));
    edArgonParallelism->setObjectName(QStringLiteral("edArgonParallelism"));
    section->addRow(QStringLiteral("Memory (KB):"), edArgonMemory);
    section->addRow(QString(), new QLabel(QStringLiteral("Recommended: 65536 KB (64 MB) or higher.")));
    section->addRow(QStringLiteral("Iterations (time cost):"), edArgonTimeCost);
    section->addRow(QString(), new QLabel(QStringLiteral("Minimum recommended: 3.")));
    section->addRow(QStringLiteral("Parallelism:"), edArgonParallelism);
    section->addRow(QString(), new QLabel(QStringLiteral("Number of lanes (threads). Typical value: 4.")));
    rows->addRow(pnlArgon);
    rows->addRow(new QLabel(QStringLiteral("ENCRYPTION ALGORITHM")));
    cbAlgorithm = new QComboBox;
    cbAlgorithm->setObjectName(QStringLiteral("cbAlgorithm"));
    cbAlgorithm->addItems({QStringLiteral("AES-CBC"), QStringLiteral("AES-GCM")});
    lblAlgorithm = new QLabel;
    rows->addRow(QStringLiteral("Algorithm / Mode:"), cbAlgorithm);
    rows->addRow(QString(), lblAlgorithm);

    connect(cbKDFType, &QComboBox::currentIndexChanged, this, [this] { cbKDFTypeChange(); });
    connect(cbAlgorithm, &QComboBox::currentIndexChanged, this, [this] { cbAlgorithmChange(); });
    cbAlgorithm->setCurrentIndex(kCipherGcm);
    cbKDFType->setCurrentIndex(kKdfPbkdf2);
    cbAlgorithmChange();
    cbKDFTypeChange();
}

void TKeyDerivationRows::cbKDFTypeChange()
{
    pnlIterations->setVisible(cbKDFType->currentIndex() == kKdfPbkdf2);
    pnlArgon->setVisible(cbKDFType->currentIndex() == kKdfArgon2id);
}

void TKeyDerivationRows::cbAlgorithmChange()
{
    switch (cbAlgorithm->currentIndex()) {
    case kCipherCbc:
        lblAlgorithm->setText(kCipherCbcNote);
        break;
    case kCipherGcm:
        lblAlgorithm->setText(kCipherGcmNote);
        break;
    default:
        lblAlgorithm->setText(kUnsupportedCipher);
    }
}

void TKeyDerivationRows::Load(const TCurFile& file)
{
    cbAlgorithm->setCurrentIndex(file.EncType == etAES_CBC ? kCipherCbc : file.EncType == etAES_GCM ? kCipherGcm : -1);
    cbAlgorithmChange();
    nbIterations->setValue(ClampedValue(nbIterations, file.KDFIterations));
    edArgonMemory->setValue(ClampedValue(edArgonMemory, file.KDFMemoryCost));
    edArgonTimeCost->setValue(ClampedValue(edArgonTimeCost, file.KDFTimeCost));
    edArgonParallelism->setValue(ClampedValue(edArgonParallelism, file.KDFParallelism));
    cbKDFType->setCurrentIndex(file.KDFType == kdfArgon2id ? kKdfArgon2id : kKdfPbkdf2);
    cbKDFTypeChange();
}

void TKeyDerivationRows::Store(TCurFile& file)
{
    switch (cbAlgorithm->currentIndex()) {
    case kCipherCbc:
        file.EncType = etAES_CBC;
        break;
    case kCipherGcm:
        file.EncType = etAES_GCM;
        break;
    default:
        throw ESVException(kUnsupportedCipher);
    }
    switch (cbKDFType->currentIndex()) {
    case kKdfPbkdf2:
        file.KDFType = kdfPBKDF2;
        file.KDFIterations = nbIterations->value();
        break;
    case kKdfArgon2id:
        // Argon2 needs at least 8 KiB per lane.
        if (edArgonMemory->value() < 16 * edArgonParallelism->value())
            edArgonMemory->setValue(16 * edArgonParallelism->value());
        file.KDFType = kdfArgon2id;
        file.KDFMemoryCost = static_cast<quint32>(edArgonMemory->value());
        file.KDFTimeCost = static_cast<quint32>(edArgonTimeCost->value());
        file.KDFParallelism = static_cast<quint32>(edArgonParallelism->value());
        break;
    default:
        throw ESVException(kUnsupportedKdf);
    }
}

} // namespace sv
