#include "mainwindow/MainWindow.h"

#include "mainwindow/MainWindowActions.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/commands/AddonPages.h"
#include "mainwindow/home/Manager.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/XmlCfgFile.h"
#include "services/images/SvgImages.h"
#include "services/options/IniFile.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/OwnerDrawnTabs.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolButton>

namespace sv {
namespace {

// A picture of the white header set: the command's picture drawn in white.
QIcon HeaderIcon(const QString& name, int size, qreal ratio)
{
    QSvgRenderer renderer(QStringLiteral(":/svg/%1.svg").arg(name));
    const int pixels = std::max(1, int(size * ratio));
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (renderer.isValid())
        renderer.render(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), Qt::white);
    painter.end();
    picture.setDevicePixelRatio(ratio);
    return QIcon(picture);
}

} // namespace

std::vector<QString> SVGHeaderNames()
{
    // The images of the white header set by index: lock all (1), options (3), global search (5).
    return {QStringLiteral("CMD_0"),  QStringLiteral("CMD_1"), QStringLiteral("CMD_2"),
            QStringLiteral("CMD_62"), QStringLiteral("CMD_4"), QStringLiteral("CMD_69")};
}

void TfrmMain::RebuildTitlePictures()
{
    const double scale = logicalDpiY() / kDefaultPixelsPerInch;
    const int size = int(16 * scale);
    const qreal ratio = devicePixelRatioF();
    const std::vector<QString> names = SVGHeaderNames();
    m_svgHeader.clear();
    for (const QString& name : names)
        m_svgHeader.push_back(HeaderIcon(name, size, ratio));
    // Options, lock all, global search: images 3, 1 and 5.
    const int images[3] = {3, 1, 5};
    for (std::size_t i = 0; i < m_titleButtons.size() && i < 3; ++i) {
        m_titleButtons[i]->setIconSize(QSize(size, size));
        if (QAction* action = m_titleButtons[i]->defaultAction())
            action->setIcon(m_svgHeader[images[i]]);
        else
            m_titleButtons[i]->setIcon(m_svgHeader[images[i]]);
    }
    if (m_header)
        m_header->update();
}

void TfrmMain::FormAfterMonitorDpiChanged()
{
    if (!m_dpiHandlerInstalled)
        return;
    if (QScreen* screen = this->screen())
        SetProgramScaleFactor(DPIScaleFactor(screen->logicalDotsPerInchY()));
    dmStorage().RebuildImageLists(FolderSvgReader());
    RebuildTitlePictures();
    RefreshToolbars();
    AdjustMainMenu();
}

void TfrmMain::ApplyMode()
{
    if (QAction* feedback = Command(QStringLiteral("acFeedback")))
        feedback->setVisible(false);
    const int mode = ProgramOptions.Mode;
    Command(QStringLiteral("acExpertMode"))->setChecked(mode == 0);
    Command(QStringLiteral("acBeginnerMode"))->setChecked(mode == 1);
    Command(QStringLiteral("acCustomMode"))->setChecked(mode == 2);
    const auto shown = [](const QAction* action) {
        return !action->property("Unavailable").toBool() && action->objectName() != QLatin1String("acFeedback");
    };
    if (mode == 1) {
        for (auto& [name, action] : m_commands)
            if (action->property("Tag").toInt() == 110)
                action->setVisible(false);
    } else if (mode == 2) {
        const QString fileName = DataFolder + QStringLiteral("/mode.cfg");
        // A missing, unreadable or empty file reads as no values, and every command keeps its visibility.
        TXMLCfgFile file(fileName);
        for (auto& [name, action] : m_commands)
            if (action->property("Tag").toInt() <= 1000 && shown(action))
                action->setVisible(file.ReadBool(QStringLiteral("Commands"), name, action->isVisible()));
    } else {
        for (auto& [name, action] : m_commands)
            if (action->property("Tag").toInt() == 110 && shown(action))
                action->setVisible(true);
    }
    const bool full = mode == 0 || mode == 2;
    for (const char* name : {"mmFolder", "mmTools"})
        if (QMenu* menu = MainMenu(QString::fromLatin1(name)))
            menu->menuAction()->setVisible(full);
    if (QAction* sortBy = Command(QStringLiteral("acSortBy")))
        sortBy->setVisible(full);
    AdjustMainMenu();
}

void TfrmMain::AdjustMainMenu()
{
    // The bar lays itself out; it only needs its new size after a change of language or DPI.
    if (!m_menuBar)
        return;
    m_menuBar->updateGeometry();
    m_menuBar->adjustSize();
}

void TfrmMain::BindViewToggles()
{
    const auto toggle = [this](const char* name, bool* option) {
        connect(Command(QString::fromLatin1(name)), &QAction::triggered, this, [this, option] {
            *option = !*option;
            SaveProgramSettings(dmStorage().SettingsFile());
            RefreshToolbars();
        });
    };
    toggle("acShowMainToolbar", &ProgramOptions.ToolbarMainVisible);
    toggle("acShowStatusbar", &ProgramOptions.StatusbarVisible);
    toggle("acShowGroups", &ProgramOptions.Groups);
    toggle("acShowDetails", &ProgramOptions.Details);
    toggle("acShowToolbar", &ProgramOptions.ToolbarSmallVisible);
    toggle("acShowCaptions", &ProgramOptions.ToolbarShowCaptions);
    const auto size = [this](const char* name, std::int32_t* option, std::int32_t value) {
        connect(Command(QString::fromLatin1(name)), &QAction::triggered, this, [this, option, value] {
            *option = value;
            SaveProgramSettings(dmStorage().SettingsFile());
            RefreshToolbars();
        });
    };
    size("acSmallIcons", &ProgramOptions.ToolbarIconSize, 0);
    size("acMediumIcons", &ProgramOptions.ToolbarIconSize, 1);
    size("acLargeIcons", &ProgramOptions.ToolbarIconSize, 2);
    size("acSmallMinibarIcons", &ProgramOptions.MinibarIconSize, 0);
    size("acMediumMinibarIcons", &ProgramOptions.MinibarIconSize, 1);
    size("acLargeMinibarIcons", &ProgramOptions.MinibarIconSize, 2);
}

void TfrmMain::RefreshToolbars()
{
    const auto check = [this](const char* name, bool on) {
        if (QAction* action = Command(QString::fromLatin1(name)))
            action->setChecked(on);
    };
    check("acShowMainToolbar", ProgramOptions.ToolbarMainVisible);
    check("acShowStatusbar", ProgramOptions.StatusbarVisible);
    check("acShowGroups", ProgramOptions.Groups);
    check("acShowDetails", ProgramOptions.Details);
    check("acShowToolbar", ProgramOptions.ToolbarSmallVisible);
    check("acShowCaptions", ProgramOptions.ToolbarShowCaptions);
    check("acSmallIcons", ProgramOptions.ToolbarIconSize == 0);
    check("acMediumIcons", ProgramOptions.ToolbarIconSize == 1);
    check("acLargeIcons", ProgramOptions.ToolbarIconSize == 2);
    check("acSmallMinibarIcons", ProgramOptions.MinibarIconSize == 0);
    check("acMediumMinibarIcons", ProgramOptions.MinibarIconSize == 1);
    check("acLargeMinibarIcons", ProgramOptions.MinibarIconSize == 2);
    statusBar()->setVisible(ProgramOptions.StatusbarVisible);
    for (auto& [widget, view] : m_views)
        view->RefreshToolbars();
}

void TfrmMain::UpdateBrowsers()
{
    for (QAction* action : m_browserActions)
        delete action;
    m_browserActions.clear();
    const QStringList& browsers = BrowserList();
    for (qsizetype i = 0; i < browsers.size(); ++i) {
        const QString& row = browsers[i];
        const qsizetype equals = row.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? row : row.left(equals);
        QString program = equals < 0 ? QString() : row.mid(equals + 1);
        if (const qsizetype separator = program.indexOf(kBrowserParameterSeparator); separator >= 0)
            program.truncate(separator);
        auto* action = new QAction(QStringLiteral("Open URL with %1").arg(name), this);
        action->setObjectName(QStringLiteral("aclBrowsers%1").arg(i));
        action->setStatusTip(name);
        // The hint names the browser alone: the "Open with" items show it as their caption.
        action->setToolTip(name);
        action->setProperty("Tag", int(i));
        action->setIcon(BrowserIcon(program));
        connect(action, &QAction::triggered, this,
                [this, i] { m_parts.Commands->Window().aclBrowsersExecute(int(i)); });
        m_browserActions.push_back(action);
    }
    // The add-on items show the icon of the browser they open.
    for (const auto& [name, browser] :
         {std::pair{"miFirefox", TAddonBrowser::Firefox}, std::pair{"miChrome", TAddonBrowser::Chrome},
          std::pair{"miEdge", TAddonBrowser::Edge}})
        if (QAction* item = Command(QString::fromLatin1(name)))
            item->setIcon(BrowserIcon(FindAddonBrowser(browsers, browser)));
}

void TfrmMain::UpdateMenuItems()
{
    if (!m_openURLwith)
        return;
    m_openURLwith->clear();
    const auto viewEnabled = [this](const char* name) {
        const QAction* action = m_currentView ? m_currentView->Action(QString::fromLatin1(name)) : nullptr;
        return action && action->isEnabled();
    };
    const bool openURL = viewEnabled("acOpenURL");
    if (openURL)
        for (QAction* browser : m_browserActions) {
            QAction* item = m_openURLwith->addAction(browser->icon(), browser->statusTip());
            item->setObjectName(browser->objectName() + QStringLiteral("Item"));
            connect(item, &QAction::triggered, browser, &QAction::trigger);
        }
    Command(QStringLiteral("acOpenURLwith"))->setEnabled(openURL && !m_browserActions.empty());
    Command(QStringLiteral("acAddEntry"))->setEnabled(viewEnabled("acAdd"));
    Command(QStringLiteral("acAddCustom"))->setEnabled(viewEnabled("acAddCustom"));
}

void TfrmMain::siLangChangeLanguage()
{
    LoadSharedTexts();
    AdjustMainMenu();
}

} // namespace sv
