#pragma once

#include "core/common/WipingString.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>

namespace sv {

class IDatabaseView;

// What the captured web forms use of the main window.
struct TWebFormWindow
{
    // The current view; none without one.
    std::function<IDatabaseView*()> CurrentView;
    // Posts the message that turns the kept form into an entry (WM_ADD_WEBFORM).
    std::function<void()> PostAddWebForm;
    std::function<void(const std::exception& error)> AppException;
};

// The form the browser extension captured, kept until the message turns it into an entry of the current view.
class TSubmittedWebForm
{
public:
    explicit TSubmittedWebForm(TWebFormWindow window);

    // The form's whole request as JSON text.
    void DoPostWebForm(const QString& requestJson);
    void AddSubmittedWebForm();

private:
    TWebFormWindow m_window;
    TWipingString FAddonJSON;
    QString FLastSubmitURL;
    std::uint32_t FLastSubmitTick = 0;
};

} // namespace sv
