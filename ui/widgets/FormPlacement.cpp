/*
 * Writes a window's state and its normal rectangle to a settings section and reads them back. The
 * rectangle is the one the window has when neither minimised nor maximised, so a maximised window
 * keeps a size to return to. On restoring, a missing key falls back to the window's current value.
 */
#include "ui/widgets/FormPlacement.h"

#include "core/common/Exceptions.h"
#include "services/desktop/WindowPlacement.h"
#include "services/globals/MessageBoxes.h"
#include "services/options/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>

namespace sv {

namespace {

const QString kShowCmd = QStringLiteral("ShowCmd");
const QString kPosLeft = QStringLiteral("PosLeft");
const QString kPosTop = QStringLiteral("PosTop");
const QString kPosWidth = QStringLiteral("PosRight");   // holds the width
const QString kPosHeight = QStringLiteral("PosBottom"); // holds the height

int ShowCmdOf(const QWidget& form)
{
    // Tested first because a window can carry both flags: one minimised from the maximised state
    // counts as minimised.
    if (form.windowState() & Qt::WindowMinimized)
        return kShowMinimized;
    if (form.windowState() & Qt::WindowMaximized)
        return kShowMaximized;
    return kShowNormal;
}

QRect NormalRectOf(const QWidget& form)
{
    const QRect normal = form.normalGeometry();
    // An empty normal rectangle means that none is known yet, so the current geometry is used
    // instead.
    return ShowCmdOf(form) == kShowNormal || normal.isEmpty() ? form.geometry() : normal;
}

QList<QRect> WorkAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

void SaveFormPlacement(const QWidget& form, const QString& section, TSVIniFile& settings)
{
    const QRect normal = NormalRectOf(form);
    settings.WriteInteger(section, kShowCmd, ShowCmdOf(form));
    settings.WriteInteger(section, kPosLeft, normal.left());
    settings.WriteInteger(section, kPosTop, normal.top());
    settings.WriteInteger(section, kPosWidth, normal.width());
    settings.WriteInteger(section, kPosHeight, normal.height());
}

void RestoreFormPlacement(QWidget& form, const QString& section, const TSVIniFile& settings)
{
    try {
        const QRect current = NormalRectOf(form);
        // Despite the key names these are sizes: PosLeft 100 with PosRight 800 covers x from 100
        // to 899.
        const QRect saved(settings.ReadInteger(section, kPosLeft, current.left()),
                          settings.ReadInteger(section, kPosTop, current.top()),
                          settings.ReadInteger(section, kPosWidth, current.width()),
                          settings.ReadInteger(section, kPosHeight, current.height()));
        // Set before the state, so that a window maximised next has this rectangle to return to.
        form.setGeometry(FitOntoNearestWorkArea(saved, WorkAreas()));
        const int showCmd = settings.ReadInteger(section, kShowCmd, ShowCmdOf(form));
        form.setWindowState(showCmd == kShowMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   QStringLiteral("RestoreFormSettings (%1): %2").arg(section, ExceptionText(error)));
    }
}

} // namespace sv
