#pragma once

#include "services/datamodule/PolicyDialogs.h"

namespace sv {

// The policy checks' questions as message boxes, each bracketed by the modal counter.
class TWidgetPolicyDialogs : public IPolicyDialogs
{
public:
    bool ConfirmWarning(QWidget* parent, const QString& text) override;
    bool AgreeToWarning(QWidget* parent, const QString& title, const QString& text, const QString& checkText) override;
    TLaunchAnswer ConfirmLaunch(const QString& title, const QString& text, const QString& checkText) override;
    bool ShowSealQuery(TInfo2Item& entry) override;
};

// Installs TWidgetPolicyDialogs as the program's policy dialogs.
void InstallWidgetPolicyDialogs();

} // namespace sv
