/*
 * Opens a view on a database with one folder and keeps a separate entry ready for the store
 * dialog. The constructor does all the work, so a test can use m_view, m_folder and m_entry at
 * once.
 */
#pragma once

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "tests/view/ViewFixture.h"

namespace sv::test {

// An open database with the folder "Reports" and an encrypted-file entry of two files waiting to be stored.
class StorePasswordFixture : public ViewFixture
{
protected:
    StorePasswordFixture()
    {
        auto database = std::make_unique<TPassFile>();
        TInfo2Item* folder = database->Passwords().AddNewItem(icPassword);
        folder->ID = QStringLiteral("Reports");
        folder->IsGroup = true;
        // Taken before the database is moved into OpenView. Moving the unique_ptr does not
        // relocate the TPassFile, so the pointer stays good while the view keeps that database.
        m_folder = &folder->SubItems();
        m_view = &OpenView(LocalFile(QStringLiteral("Team.vltd")), std::move(database));
        m_entry = m_scratch.Add();
        m_entry->SetInfoClass(icEncryptedFile);
        m_entry->ID = QStringLiteral("q1.pdf");
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->GetFields().AddFiles(QStringLiteral("/home/u/Reports/q1.pdf\n/home/u/Reports/q2.pdf"));
    }

    TInfo2Items* m_folder = nullptr;
    // Not a list of the open database, so it can also serve as a folder the dialog does not know.
    TInfo2Items m_scratch;
    TInfo2Item* m_entry = nullptr;
};

} // namespace sv::test
