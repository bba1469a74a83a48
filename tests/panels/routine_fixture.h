// The fixtures of the panel routine tests: a panel (the kit, the variant's or the
// unit's own routines, its gauge table) compiled into the test with the engine,
// against the recording host. Each test sets GpsState and the panel flags directly,
// runs routines and reads the field buffers. Buffers are exactly maxChars + 1 bytes
// on the heap, as the host allocates them, so a write past a field's maximum is an
// ASan error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "panels/kit/panel_kit.h"
#include "support/recording_services.h"

extern "C" GaugeImportTable ImportTable;

// What every panel's routine test starts from: the recording host, the engine
// state at its load-time values with its bindings' tokens set, the kit's panel
// flags cleared. A fixture hands its panel's text fields to GiveBuffer.
class PanelRoutineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ImportTable.services = &testsupport::ResetRecording().table;
    gps = GpsState{};
    for (int i = 0; i < kBindingCount; ++i) gps.bindings[i].token = kBindingTokens[i];
    coordDecimal = showCommandedHeading = showWaypointPosition = 0;
  }
  void TearDown() override {
    for (StringElement* field : fields_) field->textBuffer = nullptr;
  }

  // Gives `field` an empty buffer of its maximum plus the NUL, taken back after the test.
  void GiveBuffer(StringElement& field) {
    buffers_.push_back(std::make_unique<char[]>(size_t(field.maxChars) + 1));
    field.textBuffer = buffers_.back().get();
    field.textBuffer[0] = '\0';
    fields_.push_back(&field);
  }

  // A valid program of `count` legs: idents "W01".., names "POINT 01".., the
  // numbers `digits` wide.
  static void LoadProgram(int count, int digits = 2) {
    gps.legCount = count;
    for (int i = 0; i < count; ++i) {
      std::snprintf(gps.legs[i].ident, sizeof gps.legs[i].ident, "W%0*d", digits, i + 1);
      std::snprintf(gps.legs[i].name, sizeof gps.legs[i].name, "POINT %0*d", digits, i + 1);
    }
  }

 private:
  std::vector<std::unique_ptr<char[]>> buffers_;
  std::vector<StringElement*> fields_;
};

// The screens built from a geometry table (V1, V2, V4, Concorde, LearJet): the
// fields found by role.
class RoutineTest : public PanelRoutineFixture {
 protected:
  void SetUp() override {
    PanelRoutineFixture::SetUp();
    for (StringElement* field : panelFields)
      if (field) GiveBuffer(*field);
  }

  static std::string Text(FieldRole role) { return panelFields[role]->textBuffer; }
  static uint32_t Colour(FieldRole role) { return panelFields[role]->textColour; }

  // One row of a status table: the coupling and wind flags, the blink phase, and
  // what the status field then shows.
  struct StatusRow {
    const char* what;
    int32_t coupled, windCorrected, windWarning, blink;
    const char* text;
    uint32_t colour;
  };

  // Sets each row's flags, runs the panel's StatusText and checks the field.
  static void ExpectStatusRows(std::span<const StatusRow> rows) {
    for (const StatusRow& row : rows) {
      SCOPED_TRACE(row.what);
      gps.headingCoupled = row.coupled;
      gps.windCorrected = row.windCorrected;
      gps.windWarning = row.windWarning;
      gps.blinkPhase = row.blink;
      StatusText(0.0);
      EXPECT_EQ(Text(kStatusField), row.text);
      EXPECT_EQ(Colour(kStatusField), row.colour);
    }
  }
};

inline GeoCoord Coord(char hemisphere, int degrees, double decimalMinutes) {
  GeoCoord c{};
  c.hemisphere = hemisphere;
  c.degrees = degrees;
  c.decimalMinutes = decimalMinutes;
  c.minutes = int(decimalMinutes);
  c.seconds = int((decimalMinutes - c.minutes) * 60.0);
  return c;
}
