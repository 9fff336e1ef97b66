#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace sv {

// One recurring warning: its texts and the user's choice not to see it again.
struct TWarningEntry
{
    QString FTitle;
    QString FCheckBoxText;
    bool FShowCheckBox = false;
    int FHelpContext = 0;
    QString FText;
    bool FChecked = false; // switched off by the user
    int FDelay = 0;
    int FImageIndex = 0;
    QString FLearnMoreText;
    QString FDescription;

    // Copies everything but the description, which names the entry in the options.
    void Assign(const TWarningEntry& source);
    QString GetDisplayName() const;
};

class TWarnings
{
public:
    int Count() const { return int(m_items.size()); }
    TWarningEntry& GetItem(int index) { return m_items.at(std::size_t(index)); }
    const TWarningEntry& GetItem(int index) const { return m_items.at(std::size_t(index)); }
    void SetItem(int index, const TWarningEntry& entry) { GetItem(index).Assign(entry); }
    TWarningEntry& operator[](int index) { return GetItem(index); }
    const TWarningEntry& operator[](int index) const { return GetItem(index); }
    void Add(TWarningEntry entry) { m_items.push_back(std::move(entry)); }

private:
    std::vector<TWarningEntry> m_items;
};

// The catalogue of the program's recurring warnings, indexed 0 to 12.
class TWarningStorage
{
public:
    TWarningStorage();

    TWarnings Warnings;

    // Replaces every entry's title, text, learn-more text and description by its translation (given the
    // English text); the switches stay as they are.
    void RetranslateTexts(const std::function<QString(const QString&)>& translate);
};

// The program's one catalogue.
TWarningStorage& WarningStorage();

} // namespace sv
