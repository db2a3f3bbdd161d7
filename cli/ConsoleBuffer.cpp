/*
 * Gathers text in pending_ until a flush; with no put area set, single characters arrive through
 * overflow.
 */
#include "ConsoleBuffer.h"

namespace velmoria::cli {

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    pending_ += traits_type::to_char_type(character);
    return character;
}

std::streamsize ConsoleBuffer::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

int ConsoleBuffer::sync() {
    if (pending_.empty()) return 0;
    const bool written = WriteToChannel(channel_, pending_);
    // Dropped even when the write failed, so a later flush or the destructor won't send it again.
    pending_.clear();
    return written ? 0 : -1;
}

}  // namespace velmoria::cli
