/*
 * Finds clipped or misplaced controls in a window and takes pictures of windows and of the screen.
 * LayoutFaults walks the window's descendants, checks each one's place and passes labels, buttons
 * and group boxes to a text check of their own, where an empty string means no fault. KeepPicture
 * saves its picture first and then expects that list to be empty. GrabScreenWhenDrawn works apart
 * from these, on whatever the primary screen shows.
 */
#include "tests/support/PictureChecks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <utility>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

// Gives the class and object name, such as "QLabel title", or "QLabel (unnamed)" when no name was
// set.
QString Describe(const QWidget& control)
{
    const QString name = control.objectName().isEmpty() ? QStringLiteral("(unnamed)") : control.objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(control.metaObject()->className()), name);
}

// A caption without its mnemonic marks, as it is drawn.
QString DrawnText(const QString& caption)
{
    // Doubled marks are parked as \x01 first, otherwise removing the single ones would take the
    // literal ampersand too: "Save && &Close" becomes "Save & Close".
    QString text = caption;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Scrolled content and the parts of item views lie where the user scrolls them to.
bool InsideScrolledArea(const QWidget& control, const QWidget& window)
{
    // The walk stops before the window, so a window that is a scroll area itself does not exempt
    // its children.
    for (const QWidget* parent = control.parentWidget(); parent && parent != &window; parent = parent->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
    return false;
}

// A caption may hold several lines; the widest one decides the room it needs.
int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Rich text is passed over, since the font metrics of its source would measure the tags as well.
QString LabelFault(const QLabel& label)
{
    if (label.text().isEmpty() || label.textFormat() == Qt::RichText || Qt::mightBeRichText(label.text()))
        return {};
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    // Wrapped text adapts to the width, so only its height can fall short.
    if (label.wordWrap()) {
        const int needed = label.heightForWidth(label.width());
        if (needed > label.height())
            return QStringLiteral("needs %1 pixels of height, has %2").arg(needed).arg(label.height());
        return {};
    }
    const QFontMetrics metrics(label.font());
    const int needed = WidestLine(metrics, DrawnText(label.text()));
    if (needed > room.width())
        return QStringLiteral("text needs %1 pixels, has %2").arg(needed).arg(room.width());
    return {};
}

// Estimates the room left for the text from style metrics for the common button kinds and falls
// back on the size hint for others. Tool buttons that show only an icon are skipped, as their text
// is not drawn.
QString ButtonFault(const QAbstractButton& button)
{
    if (button.text().isEmpty())
        return {};
    if (const auto* tool = qobject_cast<const QToolButton*>(&button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    // Check boxes, radio buttons and push buttons ask for their text's room through the style.
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button) ||
        qobject_cast<const QPushButton*>(&button)) {
        const QFontMetrics metrics(button.font());
        int needed = WidestLine(metrics, DrawnText(button.text()));
        // An icon takes its width and a gap of 4 pixels from the text: a 16-pixel icon adds 20.
        if (!button.icon().isNull())
            needed += button.iconSize().width() + 4;
        QStyleOptionButton option;
        option.initFrom(&button);
        int room = button.width();
        // A push button loses its margin and the frame on both sides: 80 pixels wide with a margin
        // of 8 and a frame of 1 leaves 70. A check box or radio button loses its indicator and the
        // spacing after it.
        if (qobject_cast<const QPushButton*>(&button))
            room -= button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                    2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
        else
            room -= button.style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, &button) +
                    button.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &button);
        if (needed > room)
            return QStringLiteral("text needs %1 pixels, has %2").arg(needed).arg(room);
        return {};
    }
    // One pixel short is tolerated: at a width of 60 a hint of 61 passes and 62 is a fault.
    if (button.sizeHint().width() > button.width() + 1)
        return QStringLiteral("needs %1 pixels, has %2").arg(button.sizeHint().width()).arg(button.width());
    return {};
}

QString GroupBoxFault(const QGroupBox& box)
{
    if (box.title().isEmpty())
        return {};
    const QFontMetrics metrics(box.font());
    // Measured against the full width of the box, with nothing taken off for the frame or a check
    // mark.
    const int needed = metrics.horizontalAdvance(DrawnText(box.title()));
    if (needed > box.width())
        return QStringLiteral("title needs %1 pixels, has %2").arg(needed).arg(box.width());
    return {};
}

} // namespace

QStringList LayoutFaults(const QWidget& window)
{
    QStringList faults;
    const QRect frame = window.rect();
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if the window did, so a window not yet
        // shown can be checked too. Child windows have a frame of their own and are left out.
        if (!control->isVisibleTo(&window) || control->isWindow() || InsideScrolledArea(*control, window))
            continue;
        // A control of one pixel is a stand-in nobody sees, such as a focus catcher kept off the window.
        if (control->width() <= 1 && control->height() <= 1)
            continue;
        // Mapped to the window's coordinates, since a nested control's position is relative to its
        // parent. It must fit completely: at x 190 and 20 wide, it sticks out of a window 200
        // wide.
        const QRect area(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!area.isEmpty() && !frame.contains(area))
            faults << QStringLiteral("%1 lies at (%2,%3 %4x%5), outside the window's %6x%7")
                          .arg(Describe(*control))
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height())
                          .arg(frame.width())
                          .arg(frame.height());
        // Independent of the check above, so one control can add two lines: one for its place and
        // one for its text.
        QString fault;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            fault = LabelFault(*label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            fault = ButtonFault(*button);
        else if (const auto* box = qobject_cast<const QGroupBox*>(control))
            fault = GroupBoxFault(*box);
        if (!fault.isEmpty())
            faults << Describe(*control) + QStringLiteral(": ") + fault;
    }
    return faults;
}

QImage KeepPicture(QWidget& window, const QString& fileName)
{
    if (!window.isVisible()) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            ADD_FAILURE() << fileName.toStdString() << ": the window was never exposed";
            return {};
        }
    }
    // Lets pending layout and paint events run, so that the picture and the checks below see the
    // settled window.
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage();
    EXPECT_FALSE(picture.isNull()) << fileName.toStdString();
    const QString folder = QStringLiteral(SV_ARTIFACT_DIR);
    // mkpath also succeeds when the folder is already there, so later pictures can share it.
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString name = fileName.endsWith(QLatin1String(".png")) ? fileName : fileName + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(folder + u'/' + name)) << name.toStdString();
    // Checked after saving, so the picture of a faulty window is kept to look at. The expectation
    // does not end the function, and the caller still gets the picture.
    EXPECT_EQ(LayoutFaults(window).join(u'\n').toStdString(), std::string()) << name.toStdString();
    return picture;
}

QImage GrabScreenWhenDrawn(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const auto grab = [&] {
        // The server has taken all drawing asked for before this and Qt has served what came back.
        QGuiApplication::sync();
        // Window id 0 stands for the whole screen, so the area counts from the screen's top left
        // corner.
        return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    };
    QImage last = grab();
    // The deadline only bounds the wait; a still screen leaves the loop at the first comparison,
    // after two grabs.
    for (const QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
        QImage next = grab();
        if (next == last)
            break;
        last = std::move(next);
    }
    return last;
}

} // namespace sv::test
