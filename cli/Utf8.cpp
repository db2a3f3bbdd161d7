/*
 * Decodes one code point at a time and rejects overlong forms, surrogates and values past
 * U+10FFFF.
 */
#include "Utf8.h"

#include <array>

namespace velmoria::cli {
namespace {

struct LeadByte {
    unsigned char mask;
    unsigned char pattern;
    std::size_t length;
    char32_t smallest;  // anything below is an overlong form
};

constexpr std::array<LeadByte, 4> kLeadBytes = {{
    {0x80, 0x00, 1, 0x0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
}};

constexpr CodePoint kInvalid{};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

CodePoint DecodeFront(std::string_view utf8) {
    const auto first = static_cast<unsigned char>(utf8.front());
    for (const LeadByte& lead : kLeadBytes) {
        if ((first & lead.mask) != lead.pattern) continue;
        if (utf8.size() < lead.length) return kInvalid;
        // The inverted mask keeps the lead byte's payload bits. For E3 81 82, 0xE3 gives 3, then
        // 0x81 makes it 0xC1 and 0x82 makes it 0x3042.
        char32_t value = first & static_cast<unsigned char>(~lead.mask);
        for (std::size_t i = 1; i < lead.length; ++i) {
            const auto next = static_cast<unsigned char>(utf8[i]);
            if (!IsContinuation(next)) return kInvalid;
            value = (value << 6) | (next & 0x3F);
        }
        const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        // C0 80, for example, decodes to 0, which is below the 0x80 that a two-byte form must
        // reach.
        if (value < lead.smallest || value > 0x10FFFF || surrogate) return kInvalid;
        return {value, lead.length, true};
    }
    // No pattern matches a stray continuation byte or a byte from 0xF8 up.
    return kInvalid;
}

}  // namespace velmoria::cli
