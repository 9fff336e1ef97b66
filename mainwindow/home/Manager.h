#pragma once

#include "services/settings/StorageLocationIds.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace sv {

class TMRUItems;
class TMRUItem;
class TFileStorageItem;
class TSettingsContainer;
struct TCurFile;

// The Home page in the first tab: the recent databases (a double click opens one) and the command
// to open a database file.
class TfrmManager : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmManager(QWidget* parent = nullptr);

    void BuildRecent(const TMRUItems& items);
    void SelectLocation(TStorageLocationId id);
    void RefreshLocationStorage(bool force);

    QListWidget* RecentList() const { return m_recent; }
    QPushButton* OpenDatabaseButton() const { return m_openDatabase; }
    QPushButton* NewDatabaseButton() const { return m_newDatabase; }

signals:
    // The portable display path of the recent entry.
    void OpenRecentRequested(const QString& path);
    void OpenDatabaseRequested();
    void NewDatabaseRequested();

private:
    QListWidget* m_recent;
    QPushButton* m_openDatabase;
    QPushButton* m_newDatabase;
};

// Fills the record from the recent entry and returns its storage location, or none when the location
// is gone.
TFileStorageItem* FindRecentFileStorage(const TSettingsContainer& settings, const TMRUItem& item, TCurFile& file);

} // namespace sv
