/*
 * Shared helpers for the export writers: texts for labels, folders and importance, the walk over
 * exportable entries, the wiping of clear values and the final write to disk. A writer builds its
 * output in memory, hands the finished bytes to WriteExportFile and wipes them afterwards.
 */
#include "exchange/core/writers/ExportTexts.h"

#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/common/Text.h"
#include "core/model/Info2Items.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/TranslatedTexts.h"

#include <openssl/crypto.h>

#include <iterator>

namespace sv {

QString AppendColon(QStringView label)
{
    QString result = Trim(label);
    if (!result.isEmpty() && !result.endsWith(u':'))
        result += u':';
    return result;
}

QString FolderCaptionText(const TInfo2Items& collection)
{
    if (const TInfo2Item* owner = collection.Owner())
        return owner->ID;
    return RootGroupCaption();
}

QString FolderPathText(const TInfo2Items& collection)
{
    QStringList folders;
    // Climbs from the owner upwards, so each name goes in front; the root caption comes last and
    // ends up first, as in "Root\Mail\Work".
    for (const TInfo2Item* folder = collection.Owner(); folder; folder = folder->ParentItem())
        folders.prepend(folder->ID);
    folders.prepend(RootGroupCaption());
    return folders.join(u'\\');
}

QString ImportanceLevelText(int importance)
{
    // Pointers to members are kept instead of texts, so the level is read from TranslatedTexts at
    // each call.
    static constexpr QString TTranslatedTexts::*kLevels[] = {&TTranslatedTexts::strSHigh, &TTranslatedTexts::strSMedium,
                                                             &TTranslatedTexts::strSLow};
    if (importance < 0 || importance >= int(std::size(kLevels)))
        return {};
    return TranslatedTexts.*kLevels[importance];
}

void ForEachExportedEntry(const TInfo2Items& collection, bool descend,
                          const std::function<void(const TInfo2Item&)>& visit)
{
    for (const TInfo2Item& item : collection) {
        if (item.IsGroup) {
            if (descend)
                ForEachExportedEntry(item.SubItems(), descend, visit);
        } else if (item.CanReadPass()) {
            visit(item);
        }
    }
}

// Because the buffer is known to be unshared, data() makes no copy, and the cleanse hits the real
// bytes.
void WipeBuffer(QByteArray& bytes) noexcept
{
    // A shared buffer is only let go of: wiping it would reach another holder's text.
    if (!bytes.isEmpty() && bytes.isDetached())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

void WipeText(QString& text) noexcept
{
    // size() counts UTF-16 units, so ten characters mean 20 bytes to overwrite.
    if (!text.isEmpty() && text.isDetached())
        OPENSSL_cleanse(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

void WriteExportFile(const QString& fileName, const QByteArray& bytes)
{
    WriteFileAtomically(
        fileName, [&](QIODevice& file) { WriteBuffer(file, bytes.constData(), bytes.size()); }, TFileAccess::Private);
}

} // namespace sv
