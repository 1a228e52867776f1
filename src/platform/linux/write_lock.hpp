#pragma once
// The lock a writer holds on a file it is still writing, until it closes the descriptor; the
// clean-up of stale files leaves such a file alone, so another running instance keeps its file.
#include <sys/file.h>

namespace hourloom::platform {

inline void lock_while_writing(int fd) { (void)::flock(fd, LOCK_EX | LOCK_NB); }

}  // namespace hourloom::platform
