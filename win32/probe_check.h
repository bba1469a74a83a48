// Drives IpcProbe.exe against the shared areas this process's module publishes.
#pragma once

#include <string>

// Starts `probeExe`, finds its dialog, clicks "Link to Tervane", and waits for it
// to show the unit online with `activeIdent` as the active leg's ident; then closes
// it with its close box and expects exit code 0. Prints what it saw; true when
// every step passed.
bool CheckIpcProbe(const std::string& probeExe, const std::string& activeIdent);
