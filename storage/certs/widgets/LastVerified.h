#pragma once

#include <QString>

class QWidget;

namespace sv {

class TSVCertChainEngine;

// The certificate the engine checked last, accepted or refused, in the viewer over parent until the user
// closes it (title: the viewer's own when empty). False without a last certificate or on any error.
bool ViewCertLastVerified(const TSVCertChainEngine& engine, QWidget* parent, const QString& title = {});

} // namespace sv
