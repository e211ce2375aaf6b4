#pragma once
// Start-up to the first paint of a window, each in a fresh process: the
// program's own start-up, and two floors (a bare window, and a bare window
// with one line of Chinese text in the program's font).

#include <string>

namespace bench {

// The child's side: runs one start-up of the kind named ("program", "bare"
// or "cjk") and writes "painted" on stdout once the window's first paint
// is done, then ends the process.
int RunStartupChild(const std::string& kind);

struct ChildRun {
    double ms = 0;      // from the start of the process to its first paint
    double peakMiB = 0; // its peak resident memory
};

// Starts `exe --child kind` in dir on the offscreen platform and waits for
// its first paint; throws when the child does not paint.
ChildRun SpawnStartup(const std::string& exe, const std::string& kind, const std::string& dir);

} // namespace bench
