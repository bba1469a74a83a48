// Every simulator variable (by token) and key event the modules and the host use,
// with its unit as the modules read or send it. The host keeps storage for each
// token with these units (host/sim_state.cpp names them for scenarios); the
// modules bind them by these names.
#pragma once

#include <cstdint>

// Simulator variables.
constexpr uint32_t kTokenFuelTempFactor = 0x01;     // raises the fuel temp. factor by value/10000
constexpr uint32_t kTokenFuelTempDivisorA = 0x03;   // fuel temp. divisor term: 12 - value
constexpr uint32_t kTokenFuelTempDivisorB = 0x08;   // fuel temp. divisor term: 7 - value / 30
constexpr uint32_t kTokenTransponder = 0x26;        // transponder code, four BCD digits
constexpr uint32_t kTokenAirspeedZero = 0x3C;       // non-zero: true airspeed taken as 0
constexpr uint32_t kTokenIndicatedAirspeed = 0x3D;  // knots
constexpr uint32_t kTokenMach = 0x40;               // Mach number in units of 1/20480
constexpr uint32_t kTokenLatitude = 0x47;   // aircraft latitude, the simulator's 64-bit value
constexpr uint32_t kTokenLongitude = 0x48;  // aircraft longitude, the simulator's 64-bit value
constexpr uint32_t kTokenAltitude = 0x4A;   // feet
constexpr uint32_t kTokenHeading = 0x51;    // aircraft heading, magnetic degrees
constexpr uint32_t kTokenMagneticVariation = 0x52;  // degrees 0 to below 360, subtracted from true
constexpr uint32_t kTokenAutopilotEngaged = 0x67;   // non-zero = engaged
constexpr uint32_t kTokenHeadingHold = 0x6A;        // non-zero = active
constexpr uint32_t kTokenReferenceSpeed = 0x74;     // knots
constexpr uint32_t kTokenHeadingBug = 0x11A;        // degrees, as sent
constexpr uint32_t kTokenOutsideAirTemperature = 0x155;  // degrees Celsius
constexpr uint32_t kTokenWindSpeed = 0x157;              // metres per second
constexpr uint32_t kTokenWindEast = 0x159;       // east component of the air's velocity, m/s
constexpr uint32_t kTokenWindNorth = 0x15A;      // north component of the air's velocity, m/s
constexpr uint32_t kTokenFuelTempUnused = 0xC0;  // bound by the fuel temperature gauge, never read

// Key events a module sends; the value is the event's argument.
constexpr uint32_t kEventAutopilotEngage = 0x1002C;  // engages the autopilot (value unused)
constexpr uint32_t kEventTransponderSet = 0x100B3;   // sets the transponder code: four BCD digits
constexpr uint32_t kEventPauseToggle = 0x10102;      // pauses or resumes (the arrival action Ps)
constexpr uint32_t kEventHeadingHoldOn = 0x1010F;    // turns heading hold on; it does not toggle
constexpr uint32_t kEventHeadingBugSet = 0x101FA;    // sets the heading bug: degrees as sent
