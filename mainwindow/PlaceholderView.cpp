/*
 * Fills a tab with a single centred label in place of a database view: at first the file's display
 * name, and after PasswordPrompt the name followed by the notice that the feature is not
 * available.
 */
#include "PlaceholderView.h"

#include "neighbours/NotAvailable.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sv {

TPlaceholderView::TPlaceholderView(const TCurFile& file, QWidget* parent)
    : m_widget(new QWidget(parent)), m_label(new QLabel(m_widget)), m_file(file)
{
    auto* layout = new QVBoxLayout(m_widget);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    m_label->setText(file.DisplayFileName);
}

QWidget* TPlaceholderView::Widget()
{
    return m_widget;
}

void TPlaceholderView::PasswordPrompt(const TCurFile& file)
{
    m_file = file;
    // Showing the notice counts as the initialization.
    m_initializationRequired = false;
    m_label->setText(file.DisplayFileName + QStringLiteral("\n\n") + kFeatureNotAvailableText);
}

} // namespace sv
