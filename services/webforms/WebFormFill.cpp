/*
 * Fills a web form description, held as XML text, from a password entry. FillWebFormData parses
 * the text and first writes values by input identifier through SetFormFieldValue. When that leaves
 * the user name, the password or the first field unplaced, it walks the entry's token sequence and
 * hands each value to a TCandidateCursor, which gives it to the next suitable input. Both passes
 * edit the same tree, which is finally written back over the caller's text.
 */
#include "services/webforms/WebFormFill.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "core/xml/XmlParser.h"

#include <vector>

namespace sv {

namespace {

bool SameType(const QString& type, QLatin1StringView wanted)
{
    return type.compare(wanted, Qt::CaseInsensitive) == 0;
}

template <class Visit>
void ForEachInput(TXmlNode& root, Visit visit)
{
    for (const auto& form : root.ChildNodes()) {
        TXmlNode* inputs = form->GetChildNode(u"fields");
        if (!inputs)
            continue;
        for (const auto& input : inputs->ChildNodes())
            visit(*input);
    }
}

// The inputs the sequence pass may fill, in document order, walked by one cursor.
class TCandidateCursor
{
public:
    // Keeps plain pointers into the tree, so the nodes must stay in place while the cursor lives.
    // The accepted types differ from those of IsTextInputType: number is taken, tel and url are
    // not.
    explicit TCandidateCursor(TXmlNode& root)
    {
        ForEachInput(root, [this](TXmlNode& input) {
            const QString type = input.GetAttribute(u"type");
            if (SameType(type, QLatin1StringView("text")) || SameType(type, QLatin1StringView("email")) ||
                SameType(type, QLatin1StringView("password")) || SameType(type, QLatin1StringView("number")))
                m_inputs.push_back(&input);
        });
    }

    // Every input looked at is passed, taken or not; a value without a suitable input is dropped.
    void Place(const QString& value, bool wantPassword)
    {
        // The cursor never goes back. With the inputs password, text, a user name passes the
        // password input and takes the text one, so a password placed afterwards finds nothing
        // left.
        while (m_next < m_inputs.size()) {
            TXmlNode* input = m_inputs[m_next++];
            if (SameType(input->GetAttribute(u"type"), QLatin1StringView("password")) == wantPassword) {
                input->Value = value;
                return;
            }
        }
    }

private:
    std::vector<TXmlNode*> m_inputs;
    std::size_t m_next = 0;
};

// Splits at line breaks and where one token's closing bracket touches the next one's opening
// bracket; two tokens with a space between them stay one.
QStringList SequenceTokens(QString sequence)
{
    sequence.replace(QLatin1StringView("><"), QLatin1StringView(">\n<"));
    QStringList tokens;
    for (const QString& line : sequence.split(QLatin1Char('\n'))) {
        const QString token = line.trimmed();
        if (!token.isEmpty())
            tokens << token;
    }
    return tokens;
}

// Drops the first and last character without looking at them, so a five-character token is looked
// up by its middle three. Key tokens such as TAB end here too and give nothing unless a field has
// that name.
QString FieldValueOfToken(const TInfo2Item& entry, const QString& token)
{
    if (token.size() < 2)
        return {};
    const TPswField* field = entry.GetFields().Find(token.mid(1, token.size() - 2));
    return field ? field->GetValue() : QString();
}

} // namespace

bool IsTextInputType(const QString& type)
{
    for (const char* textType : {"text", "email", "password", "tel", "url"})
        if (SameType(type, QLatin1StringView(textType)))
            return true;
    return false;
}

// Goes on after a match, so inputs of the same name in several forms all get the value. An empty
// value is written too and counts as placed.
bool SetFormFieldValue(TXmlNode& root, const QString& inputName, const QString& value)
{
    bool placed = false;
    ForEachInput(root, [&](TXmlNode& input) {
        if (SameType(input.GetAttribute(u"type"), QLatin1StringView("hidden")))
            return;
        if (input.GetAttribute(u"name").compare(inputName, Qt::CaseInsensitive) != 0)
            return;
        input.Value = value;
        placed = true;
    });
    return placed;
}

void FillWebFormData(const TInfo2Item& entry, QString& formText)
{
    const QString sequence = entry.Template.isEmpty() ? QString(kDefaultSequence) : entry.Template;
    TXmlParser document;
    document.LoadText(formText);
    TXmlNode& root = *document.Root();

    const TWipingString userName(entry.GetLogin());
    const TWipingString password(entry.GetPass());
    const bool userPlaced = !entry.LoginId.isEmpty() && SetFormFieldValue(root, entry.LoginId, userName.Text());
    const bool passwordPlaced = !entry.PassId.isEmpty() && SetFormFieldValue(root, entry.PassId, password.Text());

    const TPswFields& fields = entry.GetFields();
    bool firstFieldPlaced = false;
    for (qsizetype i = 0; i < fields.Count(); ++i) {
        const TPswField& field = *fields[i];
        if (field.InputId.isEmpty())
            continue;
        const TWipingString value(field.GetValue());
        const bool placed = SetFormFieldValue(root, field.InputId, value.Text());
        if (i == 0)
            firstFieldPlaced = placed;
    }

    // Only the first field takes part in this decision; the others are placed by identifier or not at all.
    const bool runSequence = !(userPlaced && passwordPlaced) || (fields.Count() > 0 && !firstFieldPlaced);
    // Even with user name and password placed, a first field without an InputId leaves
    // firstFieldPlaced false and so starts the sequence.
    if (runSequence) {
        TCandidateCursor cursor(root);
        for (const QString& token : SequenceTokens(sequence)) {
            bool isPassword = false;
            TWipingString value;
            if (!userPlaced && token.compare(u"<USER>", Qt::CaseInsensitive) == 0) {
                value.Assign(userName.Text());
            } else if (!passwordPlaced && token.compare(u"<PASS>", Qt::CaseInsensitive) == 0) {
                value.Assign(password.Text());
                isPassword = true;
            } else if (token.compare(u"<TOTP>", Qt::CaseInsensitive) == 0) {
                value.Assign(entry.GetOTP());
            } else {
                value.Assign(FieldValueOfToken(entry, token));
            }
            // An empty value must not reach the cursor, which would use up an input for it.
            if (!value.IsEmpty())
                cursor.Place(value.Text(), isPassword);
        }
    }

    formText = document.GetText().replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    document.SecureClear();
}

} // namespace sv
