/*
 * Tells whether a file name has the shape of one this program made. It needs a fixed head and tail
 * around a middle of digits, and also letters when `letters` is set, with the middle's length
 * between min_middle and max_middle.
 */
#include "platform/stale_files.hpp"

namespace hourloom::platform {
namespace {

template <class Char>
bool is_middle_char(Char c, bool letters) {
    // The ASCII ranges are compared directly, so the result does not depend on the locale or on
    // the character type.
    if (c >= '0' && c <= '9') return true;
    return letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

}  // namespace

bool OwnFileName::matches(const Text& name) const {
    // The length test comes first, so the tail comparison cannot start before the head ends. For
    // example, head "a-", tail ".x" and a minimum of 6 need at least 10 characters.
    if (name.size() < head.size() + tail.size() + min_middle) return false;
    if (name.compare(0, head.size(), head) != 0) return false;
    if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
    const std::size_t middle = name.size() - head.size() - tail.size();
    if (middle > max_middle) return false;
    for (std::size_t i = head.size(); i < head.size() + middle; ++i) {
        if (!is_middle_char(name[i], letters)) return false;
    }
    return true;
}

}  // namespace hourloom::platform
