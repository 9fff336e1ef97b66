#pragma once

#include "services/neighbours/VirtualKeyboard.h"
#include "tools/widgets/KeyboardServices.h"

#include <QPointer>

#include <functional>

namespace sv {

class TfrmVirtualKbd;

// The program's one keyboard window behind the keyboard seam: made on the first show, only hidden by its
// "Close", released by CloseVirtualKeyboard and made anew by the next show.
class TOnScreenKeyboard : public IVirtualKeyboard
{
public:
    using TServicesFactory = std::function<TVirtualKeyboardServices()>;
    explicit TOnScreenKeyboard(TServicesFactory services);
    ~TOnScreenKeyboard() override;

    void Show(QWidget* dialog, QWidget* editBox) override;
    void Close() override;
    bool Visible() const override;

    // The window while one exists.
    TfrmVirtualKbd* Form() const;

private:
    TServicesFactory m_services;
    QPointer<TfrmVirtualKbd> m_form;
    QMetaObject::Connection m_quitConnection;
};

// The program's keyboard: key events into our widgets, the program's settings file, the desktop's XKB state.
std::unique_ptr<TOnScreenKeyboard> CreateProgramKeyboard();

} // namespace sv
