// The gauge's side of the two shared areas: creation at install, publication, the
// request words other processes leave in COM_AREA, and the final record and release
// at kill.
//
// Other processes can damage an area at any time: shrink it under the mapping
// (`truncate -s 0 /dev/shm/TERVANE_COM_IPC_11`), or make its name theirs before
// install. Every access therefore goes through the services layer's checked copies
// (sys::ReadSharedArea / WriteSharedArea), never through the view. An area found
// damaged is released at once and the unit says so once on stderr; it keeps
// flying without it and publishes nothing there. An area that could not be had at
// install, or was lost since, is tried again every few navigation cycles
// (ReopenMissingAreas) until a sound one can be opened or created.
#pragma once

#include <cstddef>
#include <cstdint>

// Creates (or opens, when another module made it) COM_AREA, clears comImage and
// copies it into the area.
void CreateComArea();

// Creates (or opens) PGR_AREA and copies the whole leg table into it.
void CreatePgrArea();

// Copies the whole leg table (6831 bytes, whatever legCount is) into PGR_AREA.
void PublishProgram();

// Copies the whole comImage (118 bytes) into COM_AREA.
void PublishComImage();

// The 32-bit word at `offset` of COM_AREA. False when the unit has no COM_AREA, or
// the area was found damaged just now (it is then released).
bool ReadComWord(size_t offset, int32_t* value);
bool WriteComWord(size_t offset, int32_t value);

// Once per navigation cycle: opens again an area that is missing since install or
// was lost, every kAreaRetryCycles cycles. Does nothing before install or after
// kill.
void ReopenMissingAreas();

// Navigation cycles between two attempts to open a missing area.
constexpr int32_t kAreaRetryCycles = 5;

// Publishes comImage once more with modelCode 0, so that readers see the unit as
// off once the module is gone, then releases both areas.
void ReleaseAreas();
