/*
 * Runs the text box program as a child process and mirrors what it prints: complete output lines
 * update the box, the text and two counters. The waiting methods serve the event loop until those
 * fields change, so they need an application object.
 */
#include "tests/support/TextBoxWindow.h"

#include <QStringList>
#include <QTest>

namespace sv::test {

TextBoxWindow::TextBoxWindow(const QPoint& place, const QString& title)
{
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { ReadLines(); });
    m_process.start(QStringLiteral(SV_TEXT_BOX_WINDOW), {QString::number(place.x()), QString::number(place.y()), title});
}

TextBoxWindow::~TextBoxWindow()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool TextBoxWindow::WaitUntilShown()
{
    return QTest::qWaitFor([this] { return !m_box.isEmpty(); }, 10000);
}

bool TextBoxWindow::Command(const QString& line)
{
    // Taken before the write, so the wait ends on a "done" counted after this point.
    const int before = m_done;
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    const bool answered = QTest::qWaitFor([this, before] { return m_done > before; }, 5000);
    QTest::qWait(100);
    return answered;
}

void TextBoxWindow::ReadLines()
{
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
        if (line.startsWith(QLatin1String("ready "))) {
            // "ready 10 20 280 30" becomes a box at (10, 20), 280 wide and 30 high; WaitUntilShown
            // waits for it to be non-empty.
            const QStringList at = line.mid(6).split(u' ');
            m_box = QRect(at.value(0).toInt(), at.value(1).toInt(), at.value(2).toInt(), at.value(3).toInt());
        } else if (line.startsWith(QLatin1String("text "))) {
            m_text = line.mid(5);
        } else if (line == QLatin1String("text")) {
            m_text.clear();
        } else if (line == QLatin1String("press")) {
            ++m_presses;
        } else if (line == QLatin1String("done")) {
            ++m_done;
        }
    }
}

} // namespace sv::test
