#pragma once

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

namespace sv::test {

// The window of another program, which reports what arrives in its text box (see TextBoxWindowMain.cpp).
class TextBoxWindow
{
public:
    TextBoxWindow(const QPoint& place, const QString& title);
    ~TextBoxWindow();
    TextBoxWindow(const TextBoxWindow&) = delete;
    TextBoxWindow& operator=(const TextBoxWindow&) = delete;

    bool WaitUntilShown();
    // The text box, on the screen.
    QRect Box() const { return m_box; }
    QString Text() const { return m_text; }
    // Mouse presses in the box.
    int Presses() const { return m_presses; }
    // Sends "title <text>" or "clear"; false when no answer came.
    [[nodiscard]] bool Command(const QString& line);

private:
    void ReadLines();

    QProcess m_process;
    QRect m_box;
    QString m_text;
    int m_presses = 0;
    int m_done = 0;
};

} // namespace sv::test
