#include "ui/base/LongWorkWindow.h"

#include <QDialog>
#include <QVBoxLayout>

namespace sv {

QVBoxLayout& SetUpLongWorkWindow(QDialog& window, int clientWidth, int clientHeight)
{
    window.setModal(false);
    // A window of passing work: it never keeps the program running after the main window closed.
    window.setAttribute(Qt::WA_QuitOnClose, false);
    window.resize(clientWidth, clientHeight);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return *layout;
}

} // namespace sv
