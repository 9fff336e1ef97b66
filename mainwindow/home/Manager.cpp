/*
 * Builds the page of recent databases and turns clicks into signals; it opens nothing itself.
 * BuildRecent fills the rows, each carrying its path, and a double click sends that path on.
 * FindRecentFileStorage then serves to turn a recent entry into a file record with its storage
 * location.
 */
#include "mainwindow/home/Manager.h"

#include "core/files/CurFile.h"
#include "services/folders/Paths.h"
#include "services/settings/SettingsContainer.h"
#include "services/urls/DatabaseAddress.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {
// The path is kept beside the visible text, so the signal does not have to take the row's caption
// apart.
constexpr int kPathRole = Qt::UserRole + 1;
}

TfrmManager::TfrmManager(QWidget* parent)
    : QWidget(parent), m_recent(new QListWidget(this)),
      m_openDatabase(new QPushButton(QStringLiteral("Open database"), this)),
      m_newDatabase(new QPushButton(QStringLiteral("New database"), this))
{
    setObjectName(QStringLiteral("frmManager"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Recent databases"), this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    layout->addWidget(heading);
    m_recent->setObjectName(QStringLiteral("lvRecent"));
    layout->addWidget(m_recent, 1);
    m_openDatabase->setObjectName(QStringLiteral("btnOpenDatabase"));
    m_newDatabase->setObjectName(QStringLiteral("btnNewDatabase"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_newDatabase);
    buttons->addWidget(m_openDatabase);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_recent, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit OpenRecentRequested(item->data(kPathRole).toString()); });
    connect(m_openDatabase, &QPushButton::clicked, this, &TfrmManager::OpenDatabaseRequested);
    connect(m_newDatabase, &QPushButton::clicked, this, &TfrmManager::NewDatabaseRequested);
}

// Replaces all rows, so it can be called again whenever the recent list changes; an empty list
// leaves the page without rows.
void TfrmManager::BuildRecent(const TMRUItems& items)
{
    m_recent->clear();
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TMRUItem* entry = items.Items(i);
        // The file name comes first for reading: "data/a.db" is shown as "a.db  —  data/a.db".
        auto* row = new QListWidgetItem(QFileInfo(entry->Path).fileName() + QStringLiteral("  —  ") + entry->Path);
        row->setData(kPathRole, entry->Path);
        m_recent->addItem(row);
    }
}

void TfrmManager::SelectLocation(TStorageLocationId) {}

void TfrmManager::RefreshLocationStorage(bool) {}

// When the location is not found, the record is left untouched, so the caller must test the result
// before using it.
TFileStorageItem* FindRecentFileStorage(const TSettingsContainer& settings, const TMRUItem& item, TCurFile& file)
{
    TFileStorageItem* location = settings.FindStorageLocation(item.FileStorageUUID);
    if (!location)
        return nullptr;
    file.DisplayFileName = ResolveProgramPath(item.Path);
    // An address is worked on through its local working copy, any other path directly. The second
    // case reads DisplayFileName, which therefore has to be set first.
    file.LocalFileName = IsURL(item.Path) ? GetLocalWorkingCopyPath(item.Path) : file.DisplayFileName;
    file.RemoteFileName = item.FileName;
    file.Location = item.Location;
    file.FileStorageUUID = item.FileStorageUUID;
    file.CurrentNodeFinger = item.LastNodeFinger;
    file.CurrentItemFinger = item.LastItemFinger;
    file.Size = item.Size;
    return location;
}

} // namespace sv
