#pragma once

#include "model/Info2Items.h"

#include <QString>

#include <memory>

namespace sv {

// One open database: its entry tree, recycle bin and templates, and the settings its items ask for.
class TPassFile
{
public:
    TPassFile();
    TPassFile(const TPassFile&) = delete;
    TPassFile& operator=(const TPassFile&) = delete;
    ~TPassFile();

    TInfo2Items& Passwords() const noexcept { return *FPasswords; }
    TInfo2Items& TrashCan() const noexcept { return *FTrashCan; }
    TInfo2Items& InfoTemplates() const noexcept { return *FInfoTemplates; }

    bool CanModify = true;
    bool CanInsert = true;
    qint32 MaxHistory = 7;
    bool KeepHistory = true;
    QString OwnerID;
    QString Hash; // of the database-wide second password

    // Searches the entries, then the recycle bin, then the templates, through all folders.
    TInfo2Item* FindItem(const QString& fingerprint) const;

private:
    std::unique_ptr<TInfo2Items> FPasswords;
    std::unique_ptr<TInfo2Items> FTrashCan;
    std::unique_ptr<TInfo2Items> FInfoTemplates;
};

} // namespace sv
