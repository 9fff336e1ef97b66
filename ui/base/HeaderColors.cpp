#include "ui/base/HeaderColors.h"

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

} // namespace sv
