// A window of another program for the drag tests: a single text box at the place given on the command
// line ("x y"). Once the window manager has shown it, it prints "ready <x> <y> <width> <height>" with the
// box's place on the screen, then "text <text>" after every change of the box, until it is ended.
#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QPoint place(arguments.value(1).toInt(), arguments.value(2).toInt());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Drop target"));
    auto* box = new QLineEdit;
    (new QVBoxLayout(&window))->addWidget(box);
    window.setGeometry(QRect(place, QSize(300, 80)));
    QTextStream out(stdout);
    QObject::connect(box, &QLineEdit::textChanged, [&out](const QString& text) { out << "text " << text << Qt::endl; });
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
