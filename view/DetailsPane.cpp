/*
 * Builds a framed panel as a Qt child of the given parent, with autofill on so that the Base role
 * is painted.
 */
#include "view/DetailsPane.h"

#include <QFrame>

namespace sv {

TDetailsPane::TDetailsPane(QWidget* parent)
{
    auto* details = new QFrame(parent);
    details->setFrameShape(QFrame::StyledPanel);
    details->setBackgroundRole(QPalette::Base);
    details->setAutoFillBackground(true);
    pnlDetails = details;
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
}

void TDetailsPane::ShowDetails() {}

} // namespace sv
