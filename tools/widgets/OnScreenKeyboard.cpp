/*
 * Manages the lifetime of the program's single keyboard window. Show makes the window from a fresh
 * set of services when there is none, and Close or the end of the program releases it. The window
 * is held by a QPointer, which turns null by itself if the window is deleted elsewhere.
 */
#include "tools/widgets/OnScreenKeyboard.h"

#include "services/datamodule/DmStorage.h"
#include "tools/widgets/DesktopKeyboards.h"
#include "tools/widgets/IniKeyboardSettings.h"
#include "tools/widgets/VirtualKbd.h"
#include "tools/widgets/WidgetKeySender.h"

#include <QApplication>

namespace sv {

TOnScreenKeyboard::TOnScreenKeyboard(TServicesFactory services) : m_services(std::move(services)) {}

TOnScreenKeyboard::~TOnScreenKeyboard()
{
    QObject::disconnect(m_quitConnection);
    // Widgets must not be destroyed once the application object is gone, so the window is left
    // alone then.
    if (m_form && QCoreApplication::instance())
        delete m_form.data();
}

void TOnScreenKeyboard::Show(QWidget* dialog, QWidget* editBox)
{
    if (!m_form) {
        m_form = new TfrmVirtualKbd(m_services ? m_services() : TVirtualKeyboardServices{});
        // Its settings are written while the settings file is still there.
        QObject::disconnect(m_quitConnection);
        m_quitConnection = QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_form, [this] {
            if (m_form)
                delete m_form.data();
        });
    }
    m_form->ShowFor(dialog, editBox);
}

void TOnScreenKeyboard::Close()
{
    TfrmVirtualKbd* form = m_form;
    // Cleared before hiding, because hide() notifies other widgets: one that asks Visible()
    // meanwhile gets false, and one that calls Show() gets a new window.
    m_form = nullptr;
    QObject::disconnect(m_quitConnection);
    if (!form)
        return;
    try {
        form->hide();
    } catch (const std::exception&) {
        // Released all the same.
    }
    // Deferred, so that Close can be called from within the window's own event handling.
    form->deleteLater();
}

TfrmVirtualKbd* TOnScreenKeyboard::Form() const
{
    return m_form;
}

bool TOnScreenKeyboard::Visible() const
{
    return m_form && m_form->isVisible();
}

std::unique_ptr<TOnScreenKeyboard> CreateProgramKeyboard()
{
    return std::make_unique<TOnScreenKeyboard>([] {
        TVirtualKeyboardServices services;
        services.Sender = std::make_unique<TWidgetKeySender>();
        services.Settings =
            std::make_unique<TIniKeyboardSettings>([]() -> TSVIniFile* { return &dmStorage().SettingsFile(); });
        services.Desktop = CreateDesktopKeyboard();
        services.Beep = [] { QApplication::beep(); };
        return services;
    });
}

} // namespace sv
