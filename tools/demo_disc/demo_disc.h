#pragma once

#include <string>
#include <vector>

// Writing the demo disc's images.

// The cue sheet of a raw Mode 2 image named `bin_name`.
std::string demo_cue_sheet(const std::string& bin_name);

// Writes <name>.iso, <name>.bin (raw Mode 2 Form 1 frames) and <name>.cue
// into `folder` (made if missing), and with `chd` set <name>.chd from the
// cue sheet by chdman when it is installed. Reports on standard error and
// returns 0 when a file cannot be built or written, or chdman fails.
int demo_disc_write(const std::string& folder, const std::string& name, bool chd);

// Runs a program found on the PATH with `args` (args[0] its name), its
// standard output discarded, and waits for it. Returns its exit status, or
// -1 when it cannot be started (not installed).
int demo_run_tool(const std::vector<std::string>& args);

// Runs chdman to make `chd_path` from `cue_path`. Returns 1 when it did,
// 0 when it failed, -1 when chdman is not installed.
int demo_disc_make_chd(const std::string& cue_path, const std::string& chd_path);
