// The ownership checks of the POSIX objects (owned_files.cpp) have no counterpart
// on Windows: named mappings and mutexes live in the session's own namespace, which
// other users cannot reach. This file stands in for that one in the Windows build.
