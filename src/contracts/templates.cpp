/*
 * Escapes text one byte at a time for the double-quoted strings in the starter templates.
 */
#include "contracts/templates.h"

namespace tavrin_workflow::contracts {

std::string escape_value(std::string_view value) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        // Where `char` is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20) {
            escaped += "\\u00";
            escaped += HEX[byte >> 4];
            escaped += HEX[byte & 0xf];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace tavrin_workflow::contracts
