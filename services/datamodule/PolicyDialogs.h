#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace sv {

struct TCurFile;
class TInfo2Item;

// The launch confirmation's answer.
struct TLaunchAnswer
{
    bool Allow = false;
    // "Do not show me the warning for this location again" was ticked when the user answered.
    bool TrustLocation = false;
};

// The questions the policy checks ask. The widgets library registers the real dialogs; tests register
// fakes. Every dialog is modal and bracketed by the modal counter.
class IPolicyDialogs
{
public:
    virtual ~IPolicyDialogs() = default;
    // A task message box titled with kProgramTitle, with the warning, OK and Cancel: true only with OK.
    virtual bool ConfirmWarning(QWidget* parent, const QString& text) = 0;
    // The warning with an agreement check box; its OK button is enabled exactly while the box is ticked.
    virtual bool AgreeToWarning(QWidget* parent, const QString& title, const QString& text,
                                const QString& checkText) = 0;
    // "Allow" or "Do not allow" (the default) for a target from an unknown location.
    virtual TLaunchAnswer ConfirmLaunch(const QString& title, const QString& text, const QString& checkText) = 0;
    // The seal query for the entry; true only when the seal was broken.
    virtual bool ShowSealQuery(TInfo2Item& entry) = 0;
};

// The registered dialogs (nullptr: none) and the ones they replace. Without dialogs every question is
// answered with Cancel, so nothing guarded goes on unconfirmed.
std::unique_ptr<IPolicyDialogs> SetPolicyDialogs(std::unique_ptr<IPolicyDialogs> dialogs);
IPolicyDialogs* PolicyDialogs();

// Shows the seal query; true only when the seal was broken.
bool ShowSealQuery(TInfo2Item& entry);

// The file record of the view that shows the entry, for the server requests of the seal query; the view
// registers it. nullptr when no view shows it.
using TFileRecordOfEntry = std::function<const TCurFile*(const TInfo2Item& entry)>;
void SetFileRecordOfEntry(TFileRecordOfEntry lookup);
const TCurFile* FileRecordOfEntry(const TInfo2Item& entry);

} // namespace sv
