/*
 * Holds the header colours in variables shared by the whole program. The setters only store a
 * colour and notify nobody, so a widget that copied the old one keeps it.
 */
#include "ui/base/HeaderColors.h"

#include "services/globals/Theme.h"

namespace sv {

namespace {
QColor headerColor(13, 78, 136);
QColor secondHeaderColor(29, 69, 106);
} // namespace

QColor HeaderColor()
{
    return headerColor;
}

void SetHeaderColor(const QColor& color)
{
    headerColor = color;
}

QColor SecondHeaderColor()
{
    return secondHeaderColor;
}

void SetSecondHeaderColor(const QColor& color)
{
    secondHeaderColor = color;
}

QColor AccentColor()
{
    return ActiveStyleName() == kDarkStyleName ? QColor(217, 106, 43) : QColor(185, 78, 31);
}

} // namespace sv
