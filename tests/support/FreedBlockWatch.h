#pragma once

#include <QByteArray>
#include <QString>

namespace sv::test {

// While it lives, looks into every block the program hands back to free for a text, in Latin-1 and in
// UTF-16: a block that still holds it was let go of without being wiped. Blocks that realloc lets go
// of are not seen.
class TFreedBlockWatch
{
public:
    explicit TFreedBlockWatch(const QString& text);
    ~TFreedBlockWatch();
    TFreedBlockWatch(const TFreedBlockWatch&) = delete;
    TFreedBlockWatch& operator=(const TFreedBlockWatch&) = delete;

    // False where the allocator is not the C library's (the sanitizers bring their own).
    static bool Available();
    bool Seen() const;

private:
    QByteArray m_latin1;
    QByteArray m_utf16;
};

} // namespace sv::test
