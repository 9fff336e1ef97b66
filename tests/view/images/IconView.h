#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

namespace sv::test {

// The places of the standard icons, without pictures.
class NoIcons : public IEntryIconList
{
public:
    explicit NoIcons(int count = 0) : m_count(count) {}
    int Size() const noexcept override { return 32; }
    int Count() const noexcept override { return m_count; }
    QIcon Icon(int) const override { return {}; }

private:
    int m_count;
};

// What the icon commands use of a view: its database and record; it counts the rebuilds of the lists.
// TView is the view's interface, IEntryEditorView or one that extends it.
template <typename TView>
class BasicIconView : public TView
{
public:
    TPassFile* WorkingFile() const override { return Database.get(); }
    const TCurFile& CurFile() const override { return File; }
    const IEntryIconList& imlMainLarge() const override { return m_icons; }
    const IEntryIconList& imlMainSmall() const override { return m_icons; }
    bool Modified() const override { return IsModified; }
    void MarkModified(bool modified) override { IsModified = modified; }
    void LoadImageLists(bool) override { ++Rebuilds; }
    void UseItem(TInfo2Item*) override {}
    void EditActiveTAN(TInfo2Item*, bool) override {}
    std::vector<TInfo2Item*> ListedEntries() const override { return {}; }

    std::unique_ptr<TPassFile> Database = std::make_unique<TPassFile>();
    TCurFile File;
    bool IsModified = false;
    int Rebuilds = 0;

private:
    NoIcons m_icons{135};
};

using IconView = BasicIconView<IEntryEditorView>;

inline QByteArray PngIcon(Qt::GlobalColor color = Qt::darkCyan)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace sv::test
