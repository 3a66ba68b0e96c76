/*
 * Converts from CP932 to UTF-8 through iconv, 256 output bytes at a time. Where no converter can
 * be opened, the bytes come back unchanged.
 */
#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "cli/shift_jis.h"

namespace tarvoli::cli {

std::string ShiftJisToUtf8(std::string_view bytes)
{
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::string(bytes);
    }
    std::string out;
    char chunk[256];
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* put = chunk;
        std::size_t room = sizeof chunk;
        const std::size_t done = iconv(converter, &in, &inLeft, &put, &room);
        out.append(chunk, static_cast<std::size_t>(put - chunk));
        // A full chunk (E2BIG) just goes round again. At any other error `in` stands at the byte
        // that would not convert; escaping that one byte moves past it, so the loop ends.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*in));
            out += escaped;
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}

}  // namespace tarvoli::cli
