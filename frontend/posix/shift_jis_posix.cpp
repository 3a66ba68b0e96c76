/*
 * Converts Shift-JIS (code page 932) to UTF-8 through iconv, in chunks, refusing or escaping bytes
 * that do not convert, as `bad` says.
 */
#include <iconv.h>

#include <cerrno>

#include "formats/text_encoding.h"
#include "frontend/shift_jis.h"

namespace tarvoli {

std::optional<std::string> Utf8FromShiftJis(std::string_view bytes, BadShiftJis bad)
{
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        if (bad == BadShiftJis::Refuse) {
            return std::nullopt;
        }
        // Without a converter the bytes come back unconverted, so this result need not be UTF-8.
        return std::string(bytes);
    }
    std::string out;
    auto* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char chunk[256];
        char* put = chunk;
        std::size_t room = sizeof chunk;
        const std::size_t done = iconv(converter, &in, &inLeft, &put, &room);
        // Appended before the error is looked at: iconv may have converted characters ahead of the
        // one it stopped at.
        out.append(chunk, static_cast<std::size_t>(put - chunk));
        // E2BIG only means the chunk is full, and the next round goes on from `in`. Other errors
        // include a character cut off at the end.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            if (bad == BadShiftJis::Refuse) {
                iconv_close(converter);
                return std::nullopt;
            }
            out += EscapedByte(static_cast<unsigned char>(*in));
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}

}  // namespace tarvoli
