// Current directory and file names as the system uses them. Paths use '/'.
// A file name a user types is matched case-insensitively inside its folder.
#pragma once

#include <cstdio>
#include <string>

#include "api.h"

TERVANE_API_BEGIN
namespace sys {

std::string CurrentDirectory();
bool SetCurrentDirectory(const char* path);

// The folder entry of `folder` whose name equals `name` ignoring ASCII case;
// the exact name is preferred. Returns the full path, or "" when none matches.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

bool IsDirectory(const char* path);
bool IsRegularFile(const char* path);

// Opens `path` for reading when it is a regular file, without ever waiting: the
// open itself does not block (O_NONBLOCK, so a FIFO without a writer or a device
// returns at once), and anything that is not a regular file afterwards (a FIFO, a
// socket, a device such as /dev/zero, a directory) is refused. Returns the
// descriptor (close-on-exec, in blocking mode again) or -1 with errno set: ENOENT
// and the like from open, EINVAL for an object that is not a regular file.
// Every reader of a file a user or another program names opens it through here.
int OpenRegularFileForReading(const char* path);

// The same as a binary stdio stream; null when refused.
FILE* OpenRegularFileStream(const char* path);

// Puts the file `from` in the place of `to`, replacing a file already there in one
// step (a reader sees the old file or the new one, never a mix). False, with
// nothing changed, when that cannot be done.
bool RenameReplacing(const char* from, const char* to);

// The folder of the running program, without a trailing '/'.
std::string ProgramDirectory();

}  // namespace sys
TERVANE_API_END
