/*
 * Turns message boxes into entries of a list, so that tests run without a user. TBoxes is the
 * installed implementation and keeps no state: it appends to the owner's m_shown and takes replies
 * from the front of m_answers, so it must not outlive the owner.
 */
#include "tests/services/support/RecordingMessageBoxes.h"

namespace sv::test {

class TRecordingMessageBoxes::TBoxes : public IMessageBoxes
{
public:
    explicit TBoxes(TRecordingMessageBoxes& owner) : m_owner(owner) {}

    void ShowMessage(TMsgDlgType type, const QString& caption, const QString& text) override
    {
        m_owner.m_shown.push_back({type, caption, text, {}});
    }

    bool AskWarningQuestion(const QString& caption, const QString& text, const QString& checkBoxText,
                            bool* checked) override
    {
        // The question is recorded before the script is looked at, so an unanswered one is listed
        // too.
        m_owner.m_shown.push_back({mtWarning, caption, text, checkBoxText});
        if (m_owner.m_answers.empty())
            return false;
        const TAnswer answer = m_owner.m_answers.front();
        m_owner.m_answers.pop_front();
        // Without a check box text there is no box to tick, and the caller's flag keeps its value.
        if (checked != nullptr && !checkBoxText.isEmpty())
            *checked = answer.Checked;
        return answer.Yes;
    }

private:
    TRecordingMessageBoxes& m_owner;
};

TRecordingMessageBoxes::TRecordingMessageBoxes() : m_install(SetMessageBoxes, std::make_unique<TBoxes>(*this)) {}

QStringList TRecordingMessageBoxes::Texts() const
{
    QStringList texts;
    for (const TShownMessage& shown : m_shown)
        texts.append(shown.Text);
    return texts;
}

TRecordingMessageBoxes::~TRecordingMessageBoxes() = default;

} // namespace sv::test
