#include "services/desktop/DesktopSounds.h"

#include "services/globals/ProgramTitle.h"

#include <canberra.h>

namespace sv {

namespace {

struct TContextDeleter
{
    void operator()(ca_context* context) const noexcept { ca_context_destroy(context); }
};

class TCanberraSoundPlayer : public ISoundPlayer
{
public:
    void Play(const QString& soundName) override
    {
        const QByteArray event = SoundThemeEvent(soundName).toUtf8();
        if (event.isEmpty() || !Open())
            return;
        // Asynchronous; a missing sound or a busy device is no error of the program's.
        ca_context_play(m_context.get(), 0, CA_PROP_EVENT_ID, event.constData(), nullptr);
    }

private:
    // Connects on first use, so that a program that never plays a sound never reaches for the sound server;
    // a failed attempt is not repeated.
    bool Open()
    {
        if (m_opened)
            return m_context != nullptr;
        m_opened = true;
        ca_context* context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS)
            return false;
        m_context.reset(context);
        const QByteArray name = kProgramTitle.toUtf8();
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        if (ca_context_open(context) != CA_SUCCESS)
            m_context.reset();
        return m_context != nullptr;
    }

    std::unique_ptr<ca_context, TContextDeleter> m_context;
    bool m_opened = false;
};

} // namespace

QString SoundThemeEvent(const QString& soundName)
{
    if (soundName == QLatin1String(kSoundBalloon))
        return QStringLiteral("message");
    if (soundName == QLatin1String(kSoundWarning))
        return QStringLiteral("dialog-warning");
    return {};
}

std::unique_ptr<ISoundPlayer> CreateDesktopSoundPlayer()
{
    return std::make_unique<TCanberraSoundPlayer>();
}

} // namespace sv
