/*
 * Builds the program's list of predefined warnings in English and lets a caller translate it in
 * place. The constructor fills Warnings through two small helpers, and WarningStorage hands out
 * the one shared instance. RetranslateTexts rewrites the entries themselves, so everyone holding
 * that reference sees the new language.
 */
#include "services/warnings/WarningStorage.h"

namespace sv {
namespace {

// Shared by both weak-password entries, so they offer the same link text.
const QString kLearnMore = QStringLiteral("Click here for tips on creating strong passwords!");
const QString kOfflineArticle = QStringLiteral("https://support.sentrova.example/offline-mode");

// The two trailing arguments are optional: without them an entry has help context 0 and no link
// text.
TWarningEntry Entry(const QString& title, const QString& text, const QString& description, int delay, bool checkBox,
                    int helpContext = 0, const QString& learnMore = {})
{
    TWarningEntry entry;
    entry.FTitle = title;
    entry.FText = text;
    entry.FDescription = description;
    entry.FDelay = delay;
    entry.FShowCheckBox = checkBox;
    entry.FHelpContext = helpContext;
    entry.FLearnMoreText = learnMore;
    return entry;
}

// Entries whose text and description repeat the title.
TWarningEntry TitleOnly(const QString& title)
{
    return Entry(title, title, title, 0, false);
}

} // namespace

void TWarningEntry::Assign(const TWarningEntry& source)
{
    // Saved first because the whole-object assignment overwrites it. The target thus takes title,
    // text, delay, check box and the rest from source but keeps its own description.
    const QString description = FDescription;
    *this = source;
    FDescription = description;
}

QString TWarningEntry::GetDisplayName() const
{
    // Falls back to the type name so that an untitled entry still has something to show.
    return FTitle.isEmpty() ? QStringLiteral("TWarningEntry") : FTitle;
}

TWarningStorage::TWarningStorage()
{
    Warnings.Add(Entry(QStringLiteral("No database is loaded."),
                       QStringLiteral("Click here in order to create a new or open an existing database."),
                       QStringLiteral("-"), 3, true));
    // This entry concerns a password being entered, while "Weak Master Password." below concerns a
    // database already encrypted with one. Both have the description "Weak master password.", so a
    // description does not identify an entry.
    Warnings.Add(Entry(QStringLiteral("Weak Password."),
                       QStringLiteral("The master password you have entered is very weak. We highly recommend to "
                                      "you use a stronger password."),
                       QStringLiteral("Weak master password."), 0, true, 200, kLearnMore));
    Warnings.Add(Entry(QStringLiteral("FTP Security."),
                       QStringLiteral("If your server supports Secure FTP (SFTP) protocol, use SFTP instead of FTP."),
                       QStringLiteral("Recommendation to use secure FTP protocol."), 10, true));
    // The literals are joined at compile time into one title, and translation looks up that whole
    // string; changing a single word changes the text handed to the translator.
    Warnings.Add(Entry(QStringLiteral("You are about to save the attachment on disk and open it with an associated "
                                      "program."),
                       QStringLiteral("The extracted file will remain on the disk in unprotected form. Do not forget "
                                      "to delete the file from the disk when you have finished using it!"),
                       QStringLiteral("Extraction of encrypted data on disk."), 0, true));
    Warnings.Add(Entry(QStringLiteral("Weak Master Password."),
                       QStringLiteral("Your database is encrypted with a weak master password. We highly recommend "
                                      "that you use a stronger password.\n\nTo change the master password, click on "
                                      "Database/DB Properties and then 'Authentication/Change...'."),
                       QStringLiteral("Weak master password."), 0, true, 200, kLearnMore));
    Warnings.Add(Entry(QStringLiteral("Too many password entries in the root folder."),
                       QStringLiteral("Most of your password entries are stored in the root folder. For better "
                                      "program performance, we recommend organizing them into several sub-folders."),
                       QStringLiteral("Too many entries in the root folder."), 10, true));
    // The %f is stored as it stands. Whoever shows the entry must put the size in, and a
    // translation has to keep the placeholder.
    Warnings.Add(Entry(QStringLiteral("The database is too large."),
                       QStringLiteral("Your database has reached the size of %f MB. For better program performance "
                                      "and easier password management, we would recommend to remove obsolete "
                                      "entries, unused icons and attachments. \n\nClick here to start the Clean-up "
                                      "tool."),
                       QStringLiteral("The database is too large."), 0, true));
    // Title, text and description are all the same sentence, with delay 0 and no check box.
    Warnings.Add(TitleOnly(QStringLiteral("Data copied to the Clipboard.")));
    Warnings.Add(Entry(QStringLiteral("Sentrova Vault is running in locked state."),
                       QStringLiteral("Unlock the program to activate external forms processing."),
                       QStringLiteral("Sentrova Vault is running in locked state."), 0, false));
    Warnings.Add(TitleOnly(QStringLiteral("Disconnected from Sentrova Vault Enterprise Server.")));
    Warnings.Add(TitleOnly(QStringLiteral("Moving non-empty folders.")));
    // The text carries an HTML link, so it needs a display that renders rich text; shown as plain
    // text, the tag itself would appear. The address is built into the string before translation,
    // so changing kOfflineArticle also changes the text passed to the translator.
    Warnings.Add(Entry(QStringLiteral("Enterprise Server Offline"),
                       QStringLiteral("You are opening the database in offline mode, which means a local copy and not "
                                      "via the Enterprise Server. \n\nContinue?\n\n<a href=\"") +
                           kOfflineArticle + QStringLiteral("\">What is the offline mode?</a>"),
                       QStringLiteral("Switch to offline mode."), 0, false));
    Warnings.Add(TitleOnly(QStringLiteral("Moving entries to Recycle Bin.")));
}

// The callback receives what each field holds at that moment, so a second run passes in the
// results of the first. Its return value is stored unchecked: for a text it does not know it
// should hand back the input, since an empty result would blank the field.
void TWarningStorage::RetranslateTexts(const std::function<QString(const QString&)>& translate)
{
    for (int i = 0; i < Warnings.Count(); ++i) {
        // Taken by reference so that the assignments reach the stored entry and not a copy.
        TWarningEntry& entry = Warnings[i];
        entry.FTitle = translate(entry.FTitle);
        entry.FText = translate(entry.FText);
        entry.FLearnMoreText = translate(entry.FLearnMoreText);
        entry.FDescription = translate(entry.FDescription);
    }
}

// Built on the first call, in English; translation happens only when RetranslateTexts is called.
TWarningStorage& WarningStorage()
{
    static TWarningStorage storage;
    return storage;
}

} // namespace sv
