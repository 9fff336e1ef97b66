#pragma once

#include <QString>
#include <QStringView>

#include <openssl/crypto.h>

#include <utility>

namespace sv {

// Holds a password or other secret text and overwrites its characters when it lets go of them.
// Copies taken out with Text() share the buffer until either side changes; the wipe then detaches
// first, so only this holder's characters are overwritten.
class TWipingString
{
public:
    TWipingString() = default;
    explicit TWipingString(QString text) : m_text(std::move(text)) {}
    TWipingString(const TWipingString& other) = default;
    TWipingString(TWipingString&& other) noexcept = default;
    TWipingString& operator=(const TWipingString& other)
    {
        if (this != &other)
            Assign(other.m_text);
        return *this;
    }
    TWipingString& operator=(TWipingString&& other) noexcept
    {
        if (this != &other) {
            Wipe();
            m_text = std::move(other.m_text);
        }
        return *this;
    }
    ~TWipingString() { Wipe(); }

    const QString& Text() const noexcept { return m_text; }
    operator QStringView() const noexcept { return m_text; }
    bool IsEmpty() const noexcept { return m_text.isEmpty(); }

    void Assign(QString text)
    {
        Wipe();
        m_text = std::move(text);
    }

    void Wipe() noexcept
    {
        if (!m_text.isEmpty())
            OPENSSL_cleanse(m_text.data(), static_cast<std::size_t>(m_text.size()) * sizeof(QChar));
        m_text.clear();
    }

private:
    QString m_text;
};

} // namespace sv
