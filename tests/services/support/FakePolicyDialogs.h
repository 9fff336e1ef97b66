/*
 * Stands in for the policy dialogs in tests: each call appends one tagged entry to Asked and
 * returns a preset answer at once. No window opens, and a test can check the wording and the order
 * of the questions afterwards.
 */
#pragma once

#include "services/datamodule/PolicyDialogs.h"

#include <QStringList>

namespace sv::test {

// Answers the policy checks' questions as the test says and notes each one: "warning:<text>",
// "agree:<title>|<text>|<check text>", "launch:<text>", "seal:<fingerprint>".
class FakePolicyDialogs : public IPolicyDialogs
{
public:
    bool WarningAnswer = true;
    bool AgreeAnswer = true;
    TLaunchAnswer LaunchAnswer{true, false};
    bool SealAnswer = false;
    QStringList Asked;

    bool ConfirmWarning(QWidget*, const QString& text) override
    {
        Asked.append(QStringLiteral("warning:") + text);
        return WarningAnswer;
    }
    bool AgreeToWarning(QWidget*, const QString& title, const QString& text, const QString& checkText) override
    {
        Asked.append(QStringLiteral("agree:") + title + u'|' + text + u'|' + checkText);
        return AgreeAnswer;
    }
    TLaunchAnswer ConfirmLaunch(const QString&, const QString& text, const QString&) override
    {
        // Trimmed, so that a test can compare the text without blanks or line breaks around it.
        Asked.append(QStringLiteral("launch:") + text.trimmed());
        return LaunchAnswer;
    }
    bool ShowSealQuery(TInfo2Item& entry) override;
};

} // namespace sv::test
