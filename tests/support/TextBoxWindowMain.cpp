// Another program's window for the drag and fill tests: one text box, placed at "x y" and titled as the
// command line says. Once the window manager has shown it, it prints "ready <x> <y> <width> <height>" with
// the box's place on the screen; then "press" for every mouse press in the box and "text <text>" after every
// change of it. On standard input "title <text>" retitles the window and "clear" empties the box; each is
// answered with "done". TextBoxWindow runs it and reads what it says.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace {

class PressReporter : public QObject
{
public:
    explicit PressReporter(QTextStream& out) : m_out(out) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_out << "press" << Qt::endl;
        return false;
    }

private:
    QTextStream& m_out;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QPoint place(arguments.value(1).toInt(), arguments.value(2).toInt());

    QWidget window;
    window.setWindowTitle(arguments.value(3, QStringLiteral("Text box")));
    auto* box = new QLineEdit;
    (new QVBoxLayout(&window))->addWidget(box);
    window.setGeometry(QRect(place, QSize(300, 80)));
    QTextStream out(stdout);
    PressReporter presses(out);
    box->installEventFilter(&presses);
    QObject::connect(box, &QLineEdit::textChanged, [&out](const QString& text) { out << "text " << text << Qt::endl; });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("title ")))
            window.setWindowTitle(line.mid(6));
        else if (line == QLatin1String("clear"))
            box->clear();
        else if (line.isNull())
            input.setEnabled(false);
        out << "done" << Qt::endl;
    });
    window.show();

    QTimer waitForShown;
    QObject::connect(&waitForShown, &QTimer::timeout, [&] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
            return;
        waitForShown.stop();
        const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
        out << "ready " << at.x() << ' ' << at.y() << ' ' << at.width() << ' ' << at.height() << Qt::endl;
    });
    waitForShown.start(50);
    return QApplication::exec();
}
