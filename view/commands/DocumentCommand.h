#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace sv {

// Chooses the file of a new document entry; an empty name when the user cancelled. Tests replace the
// file dialog; an empty chooser puts it back. Returns the one replaced.
using TDocumentFileChooser = std::function<QString(QWidget* owner)>;
TDocumentFileChooser SetDocumentFileChooser(TDocumentFileChooser chooser);

// fileName with the extension ".vlte", made unique in its folder by " (2)", " (3)", ... before the extension.
QString UniqueContainerName(const QString& fileName);

} // namespace sv
