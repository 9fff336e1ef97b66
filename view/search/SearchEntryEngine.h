#pragma once

#include "core/common/DateTimes.h"

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace sv {

class TInfo2Item;
class TSearchTexts;

enum TQOperator { qoAND, qoOR, qoNOT };
enum TQRelation { qrContain, qrLess, qrGreater, qrIn };
enum TQType { qtText, qtCDate, qtEDate, qtSize, qtType };

// The words that "type:" looks for, one per entry type; folders answer to "folder".
inline constexpr std::array<QLatin1StringView, 14> SearchTypeNames{
    QLatin1StringView("Password"),      QLatin1StringView("CreditCard"),  QLatin1StringView("License"),
    QLatin1StringView("Identity"),      QLatin1StringView("Information"), QLatin1StringView("Banking"),
    QLatin1StringView("EncryptedFile"), QLatin1StringView("Document"),    QLatin1StringView("RDP"),
    QLatin1StringView("PuTTy"),         QLatin1StringView("TeamViewer"),  QLatin1StringView("Certificate"),
    QLatin1StringView("Custom"),        QLatin1StringView("Passkey"),
};

// The quick search: terms separated by blanks, combined with AND (implied), OR and NOT, where AND
// and NOT bind tighter than OR. A term is a word or quoted phrase searched in an entry's texts, or a
// comparison of its change time ("date:"), expiry ("edate:"), attachment size ("size:") or type ("type:").
class TSearchEntryEngine
{
public:
    class TQTerm
    {
    public:
        TQOperator FQOperator = qoAND;
        TQRelation FQRelation = qrContain;
        TQType FQType = qtText;
        QString FData1;
        QString FData2;

        // With the term's own NOT applied; a bound that is no date or number gives false, never inverted.
        // Texts are looked up in the session's copies when there are some.
        bool EvaluateTerm(const TInfo2Item& item, TSearchTexts* texts = nullptr) const;

    private:
        friend class TSearchEntryEngine;
        // The bounds as numbers, read once when the term is made: the search asks every entry.
        void ReadBounds();
        bool CompareBounds(double value) const;
        // The text searched for, folded once for the session's copies; empty when they cannot answer.
        void FoldNeedle();

        QString m_foldedNeedle;

        bool m_boundsValid = false;
        double m_bound1 = 0;
        double m_bound2 = 0;
    };

    // With texts, the terms look in the search session's copies of the entries' texts instead of
    // deciphering them again; the answers are the same.
    explicit TSearchEntryEngine(const QString& query = {}, TSearchTexts* texts = nullptr);

    void Parse(const QString& query);
    // A query without terms matches nothing.
    bool IsMatch(const TInfo2Item& item) const;

    const std::vector<TQTerm>& Terms() const noexcept { return FQTerms; }

private:
    std::vector<TQTerm> FQTerms;
    TSearchTexts* m_texts = nullptr;
};

// A bound of a date term: the user's short date (and time) format, or ISO 8601 ("2025-03-05",
// "2025-03-05 14:07"); none for anything else.
std::optional<TDateTime> ReadSearchDate(const QString& text);

} // namespace sv
