// Writing into a text field's buffer, for the kit's text routines and a panel's
// own forms of them. Every writer is bounded by the field's maximum (panel_kit.h
// invariant 1), skips a null field or one without a buffer, and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panels/kit/coordinate_text.h"
#include "panels/kit/panel_kit.h"

// The buffer of a field and its size with the NUL, or null when the field is
// absent from this table or not installed.
char* FieldBuffer(StringElement* field, size_t* size);

void WriteText(StringElement* field, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Copies a table text that should end in a NUL within `capacity` bytes; one that
// does not (a corrupt table) is cut at the capacity and at the field's width.
void CopyText(StringElement* field, const char* text, size_t capacity);

void SetColour(StringElement* field, uint32_t colour);

// The common rule: no text at all while the power has failed. True when it wrote
// the empty text.
bool BlankWhilePowerFailed(StringElement* field);

// The active leg on one line, as the radio-stack units' main line shows it (the
// name while it carries a load error or "DATA RELOADING").
void WriteLegIdentLine(StringElement* field);

// The active leg's latitude or longitude in the long form, or the placeholder
// while the program is invalid.
void WriteWaypointCoordinate(StringElement* field, bool latitude);

// An aircraft coordinate in `form`, in the format coordDecimal selects.
void WriteAircraftCoordinate(StringElement* field, const GeoCoord& coord, CoordForm form);

// A present-position line: converts the simulator's value the field's record
// points at, whatever the line then shows, so the navigation and COM_AREA keep
// following the aircraft; then shows the aircraft (latitude in the short form,
// longitude in the long form) or, when `waypointInstead`, the active waypoint.
void ShowPositionLine(StringElement* field, bool latitude, bool waypointInstead);
