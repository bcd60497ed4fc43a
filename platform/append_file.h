#pragma once
// Appending to host files that may not be regular files: a printer file or
// the error log can be a FIFO or a device, and opening or writing one must
// never keep the program waiting.
#include <string>
#include <string_view>

namespace qx {

// A pipe or FIFO whose reader has gone makes a write fail (EPIPE), as a
// printer that is switched off does, instead of ending the program: called
// before anything opens one for writing.
void let_broken_pipes_fail_writes();

// Opens `path` for appending, created (mode 0644) when absent. The open never
// blocks: a FIFO that nobody reads fails at once (ENXIO), a device does not
// wait for its hardware, and a terminal never becomes the controlling one.
// The descriptor stays non-blocking and close-on-exec; -1 with errno on
// failure. A FIFO's reader that goes away later fails the write.
int open_for_append(const std::string& path);

// Appends `text` with one write, so lines from several programs never
// interleave: to a regular file, or to a FIFO as much as it takes at once.
// Anything else (a device, a directory) is not even opened. False when the
// text was not written whole.
bool append_without_waiting(const std::string& path, std::string_view text);

}  // namespace qx
