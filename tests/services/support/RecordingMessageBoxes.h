#pragma once

#include "services/globals/MessageBoxes.h"
#include "tests/support/ScopedInstall.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace sv::test {

struct TShownMessage
{
    TMsgDlgType Type;
    QString Caption;
    QString Text;
    QString CheckBoxText;
};

// Installed for its lifetime in place of the program's message boxes: keeps what was shown and answers
// questions from a script (No when the script is empty), ticking the check box as scripted.
class TRecordingMessageBoxes
{
public:
    struct TAnswer
    {
        bool Yes = false;
        bool Checked = false;
    };

    TRecordingMessageBoxes();
    TRecordingMessageBoxes(const TRecordingMessageBoxes&) = delete;
    TRecordingMessageBoxes& operator=(const TRecordingMessageBoxes&) = delete;
    ~TRecordingMessageBoxes();

    const std::vector<TShownMessage>& Shown() const noexcept { return m_shown; }
    // The texts alone, in the order shown.
    QStringList Texts() const;
    void Clear() { m_shown.clear(); }
    void Answer(bool yes, bool checked = false) { m_answers.push_back({yes, checked}); }

private:
    class TBoxes;
    std::vector<TShownMessage> m_shown;
    std::deque<TAnswer> m_answers;
    TScopedInstall<IMessageBoxes> m_install;
};

} // namespace sv::test
