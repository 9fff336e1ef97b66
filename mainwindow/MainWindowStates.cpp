#include "mainwindow/MainWindow.h"

#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "services/globals/Globals.h"
#include "services/globals/ProgramTitle.h"
#include "ui/base/HeaderColors.h"
#include "ui/base/OwnerDrawnTabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sv {

void TfrmMain::BuildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pnlHeader"));
    m_header->setAutoFillBackground(true);
    m_header->setFixedHeight(56);
    auto* layout = new QHBoxLayout(m_header);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* logo = new QLabel(QStringLiteral("\u25C6"), m_header);
    auto* name = new QLabel(kProgramTitle, m_header);
    name->setObjectName(QStringLiteral("lblProductName"));
    for (QLabel* label : {logo, name}) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 1.5);
        label->setFont(font);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    UpdateStyleColors(IsDarkMode());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_pageControl = new TMainPageControl(central);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(m_pageControl, 1);
    setCentralWidget(central);
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        if (!m_restoringSession)
            PageControl1Change();
    });
}

void TfrmMain::UpdateStyleColors(bool)
{
    SetHeaderColor(QColor(13, 78, 136));
    SetSecondHeaderColor(QColor(29, 69, 106));
    if (!m_header)
        return;
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, HeaderColor());
    palette.setColor(QPalette::WindowText, Qt::white);
    m_header->setPalette(palette);
}

void TfrmMain::InitTitleBar() {}

void TfrmMain::BuildStatusBar()
{
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(statusBar());
        m_statusPanels.push_back(panel);
        statusBar()->addWidget(panel, i == 0 ? 1 : 0);
    }
}

QLabel* TfrmMain::StatusPanel(int index) const
{
    return index >= 0 && index < int(m_statusPanels.size()) ? m_statusPanels[index] : nullptr;
}

void TfrmMain::Restore()
{
    m_minimisedByCommand = false;
    if (isMinimized())
        showNormal();
    ShowMainWindow();
}

void TfrmMain::Minimise()
{
    m_minimisedByCommand = true;
    showMinimized();
}

void TfrmMain::NormalMode()
{
    SetTopBarMode(false);
    ShowMainWindow();
}

void TfrmMain::TopBarMode() {}

} // namespace sv
