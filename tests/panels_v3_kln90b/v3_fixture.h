// The V3 panel (its own routines, the kit's, its gauge table) compiled into the
// test with the engine, against the recording host. Field buffers are exactly
// maxChars + 1 bytes on the heap, as the host allocates them, so a text longer
// than its field is an ASan error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "panels/v3/v3_panel.h"
#include "support/recording_services.h"

extern "C" GaugeImportTable ImportTable;

class V3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ImportTable.services = &testsupport::ResetRecording().table;
    gps = GpsState{};
    for (int i = 0; i < kBindingCount; ++i) gps.bindings[i].token = kBindingTokens[i];
    coordDecimal = showCommandedHeading = showWaypointPosition = 0;
    codeCursor = 0;
    for (int32_t& d : codeDigits) d = 0;
    apLamp.base.flags = 5;
    buffers_.clear();
    for (StringElement& field : screenFields) {
      buffers_.push_back(std::make_unique<char[]>(size_t(field.maxChars) + 1));
      field.textBuffer = buffers_.back().get();
      field.textBuffer[0] = '\0';
    }
  }
  void TearDown() override {
    for (StringElement& field : screenFields) field.textBuffer = nullptr;
  }

  static std::string Text(v3_geometry::Field f) { return screenFields[f].textBuffer; }
  static uint32_t Colour(v3_geometry::Field f) { return screenFields[f].textColour; }
  static bool LampLit() { return (apLamp.base.flags & kElementHidden) == 0; }

  // A valid program of `count` legs: idents "W01".., names "POINT 01"..
  static void LoadProgram(int count) {
    gps.legCount = count;
    for (int i = 0; i < count; ++i) {
      std::snprintf(gps.legs[i].ident, sizeof gps.legs[i].ident, "W%02d", (i + 1) % 100);
      std::snprintf(gps.legs[i].name, sizeof gps.legs[i].name, "POINT %02d", (i + 1) % 100);
    }
  }

  static void SetTransponder(uint32_t bcd) {
    testsupport::Recording().bcdVariables[kTokenTransponder] = bcd;
  }

  std::vector<std::unique_ptr<char[]>> buffers_;
};
