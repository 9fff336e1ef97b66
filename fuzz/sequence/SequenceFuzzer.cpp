// The auto-complete sequence tokeniser on any sequence and values. The input is UTF-8 texts cut at
// NUL: the sequence, the user name, the password, then field names and values in turn. Which steps
// press keys, pause or clear must follow from the sequence and the field names alone, never from a
// value: the same sequence with every value replaced gives the same actions.
#include "entries/core/SequenceSteps.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<sv::TSequenceStepKind> Actions(const std::vector<sv::TSequenceStep>& steps)
{
    std::vector<sv::TSequenceStepKind> actions;
    for (const sv::TSequenceStep& step : steps)
        if (step.Kind != sv::TSequenceStepKind::Text)
            actions.push_back(step.Kind);
    return actions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Sequences are short texts; a longer input only slows the search down.
    if (size > 4096)
        return 0;
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const QString sequence = QString::fromUtf8(parts.value(0));
    sv::TSequenceValues values;
    sv::TSequenceValues others;
    values.UserName.Assign(QString::fromUtf8(parts.value(1)));
    values.Password.Assign(QString::fromUtf8(parts.value(2)));
    others.UserName.Assign(QStringLiteral("u"));
    others.Password.Assign(QStringLiteral("p"));
    for (qsizetype i = 3; i + 1 < parts.size(); i += 2) {
        sv::TSequenceField& field = values.Fields.emplace_back();
        field.Name = QString::fromUtf8(parts[i]);
        field.Value.Assign(QString::fromUtf8(parts[i + 1]));
        sv::TSequenceField& other = others.Fields.emplace_back();
        other.Name = field.Name;
        other.Value.Assign(QStringLiteral("v"));
    }
    const std::vector<sv::TSequenceStep> steps = sv::SplitSequence(sequence, values);
    for (const sv::TSequenceStep& step : steps)
        if (step.Kind == sv::TSequenceStepKind::Key && (step.Key == nullptr || step.KeySym == 0))
            std::abort();
    if (Actions(steps) != Actions(sv::SplitSequence(sequence, others)))
        std::abort();
    sv::SequenceEditorSteps(sequence);
    return 0;
}
