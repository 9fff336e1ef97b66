#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// A string list kept sorted by locale-aware comparison ignoring case, where a string that equals
// one already held (ignoring case) is not added again.
class TSortedStrings
{
public:
    TSortedStrings() = default;

    qsizetype Count() const noexcept { return m_items.size(); }
    bool IsEmpty() const noexcept { return m_items.isEmpty(); }
    const QString& operator[](qsizetype index) const { return m_items.at(index); }
    const QStringList& Items() const noexcept { return m_items; }

    // Index of the added or already present string.
    qsizetype Add(const QString& text);
    qsizetype IndexOf(const QString& text) const;
    void Delete(qsizetype index) { m_items.removeAt(index); }
    void Clear() { m_items.clear(); }
    void Assign(const QStringList& items);

    // Every line followed by CR LF; setting it splits the text again.
    QString Text() const;
    void SetText(QStringView text);

    auto begin() const noexcept { return m_items.begin(); }
    auto end() const noexcept { return m_items.end(); }

private:
    // The position where text belongs, and whether an equal string stands there.
    qsizetype Find(const QString& text, bool& found) const;

    QStringList m_items;
};

} // namespace sv
