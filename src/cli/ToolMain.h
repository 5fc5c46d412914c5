#pragma once

namespace velmora {

#pragma once

// Runs velmora-cli on the application's arguments (`argc` and `argv` as the application object left
// them), with output and errors in UTF-8 and the system's clock; returns the exit status. The
// application object must exist.
int RunCommandLine(int argc, char *argv[]);

} // namespace velmora
