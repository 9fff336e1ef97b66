#pragma once

#include <QString>

#include <zlib.h>

#include <new>

namespace sv {

// What zlib answered, as the exception of the caller's side: the memory it ran out of, or its message.
template <typename Error>
[[noreturn]] void RaiseZlibError(const z_stream& stream, int code)
{
    if (code == Z_MEM_ERROR)
        throw std::bad_alloc();
    throw Error(QString::fromLatin1(stream.msg ? stream.msg : zError(code)));
}

// Lets the stream take its window and state from memory that is wiped before it goes back: the
// window holds the last of the plain text that went through. Set before the stream's init.
void UseWipedMemory(z_stream& stream);

// A zlib stream set up for inflating, ended however its owner goes.
template <typename Error>
class TInflateStream
{
public:
    TInflateStream()
    {
        UseWipedMemory(Stream);
        const int code = inflateInit(&Stream);
        if (code != Z_OK)
            RaiseZlibError<Error>(Stream, code);
    }
    // The other's state where it stands, to inflate the same output again (inflateCopy).
    struct TCopyOf
    {
        const TInflateStream& Other;
    };
    // The copy takes its memory as the other does.
    explicit TInflateStream(TCopyOf copy)
    {
        const int code = inflateCopy(&Stream, const_cast<z_stream*>(&copy.Other.Stream));
        if (code != Z_OK)
            RaiseZlibError<Error>(copy.Other.Stream, code);
    }
    ~TInflateStream() { inflateEnd(&Stream); }
    TInflateStream(const TInflateStream&) = delete;
    TInflateStream& operator=(const TInflateStream&) = delete;

    z_stream Stream{};
};

} // namespace sv
