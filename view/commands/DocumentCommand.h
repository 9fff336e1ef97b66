#pragma once

#include "view/commands/CommandGroup.h"

#include <QString>

#include <functional>

class QWidget;

namespace sv {

// Chooses the file of a new document entry; an empty name when the user cancelled. Tests replace the
// file dialog; an empty chooser puts it back. Returns the one replaced.
using TDocumentFileChooser = std::function<QString(QWidget* owner)>;
TDocumentFileChooser SetDocumentFileChooser(TDocumentFileChooser chooser);

// Add document: a document entry in the listed folder. A plain database is first converted, with the
// user's consent, to a container beside it, which becomes the database's file.
class TDocumentCommand : public TViewCommandGroup
{
public:
    explicit TDocumentCommand(const TViewCommandContext& context);

    void acAddDocumentExecute();

    // Binds the group's rows of the action table.
    void BindCommands();
};

// fileName with the extension ".vlte", made unique in its folder by " (2)", " (3)", ... before the extension.
QString UniqueContainerName(const QString& fileName);

} // namespace sv
