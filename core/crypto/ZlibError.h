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

} // namespace sv
