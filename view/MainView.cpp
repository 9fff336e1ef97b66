#include "MainView.h"

#include "ViewHost.h"
#include "model/PassFile.h"

#include <QEvent>
#include <QVBoxLayout>

namespace sv {

TMainView::TMainView(QWidget* parentTab, const TCurFile& file, IViewHost* host)
    : QWidget(parentTab), CurFile(file), ParentTab(parentTab), m_host(host ? host : &ViewHost())
{
    FormCreate();
}

TMainView::~TMainView()
{
    FormDestroy();
}

void TMainView::FormCreate()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainPanel = new QWidget(this);
    m_mainPanel->setVisible(false);
    layout->addWidget(m_mainPanel);
}

void TMainView::FormDestroy() {}

void TMainView::HideLoginFrames() {}

void TMainView::PasswordPrompt(const TCurFile& file)
{
    InitializationRequired = false;
    CurFile = file;
}

bool TMainView::LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database)
{
    WorkingFile = std::move(database);
    CurFile = file;
    return true;
}

void TMainView::MarkModified(bool modified)
{
    FModified = modified;
}

bool TMainView::CanContinueOnSave()
{
    return true;
}

void TMainView::ClosePasswordFile()
{
    CurFile = TCurFile();
    ClearUI();
}

void TMainView::ClearUI()
{
    WorkingFile.reset();
    FModified = false;
}

void TMainView::DeleteLocalFile() {}
void TMainView::CheckOfflineChanges() {}
void TMainView::EnableFileConnectedFuncs() {}
void TMainView::DisableFileConnectedFuncs() {}
void TMainView::ProcessBackups() {}

bool TMainView::CountExpiredItems()
{
    return false;
}

void TMainView::ApplySecondPassword(TInfo2Item*, const QString&, const QString&) {}
void TMainView::CheckMustSetSecondPassword(TInfo2Items*) {}

void TMainView::Lock()
{
    LockedFile = CurFile;
    ClosePasswordFile();
    IsLocked = true;
}

bool TMainView::TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file)
{
    try {
        return LoadWorkingFile(file, database);
    } catch (...) {
        return false;
    }
}

bool TMainView::event(QEvent* event)
{
    return QWidget::event(event);
}

} // namespace sv
