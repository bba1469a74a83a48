// The fixture of the navigation and cycle unit tests: the engine state at its
// load-time values with its bindings' tokens set, the recording service table as
// the host, serving the simulator variables from a map. Positions are given in
// signed degrees (north and east positive) and turned into the unit's records.
#pragma once

#include <gtest/gtest.h>

#include "engine/area_publishing.h"
#include "engine/engine.h"
#include "engine/navigation.h"
#include "engine/panel_interface.h"
#include "support/recording_services.h"
#include "wire/unit_geometry.h"

TERVANE_MODULE_EXPORT GaugeImportTable ImportTable;

class NavFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gps = GpsState{};
    for (int i = 0; i < kBindingCount; ++i) gps.bindings[i].token = kBindingTokens[i];
    ImportTable.services = &testsupport::ResetRecording().table;
  }
  void TearDown() override {
    ReleaseAreas();
    ImportTable.services = nullptr;
  }

  testsupport::RecordingServices& Host() { return testsupport::Recording(); }
  void SetVar(uint32_t token, double value) { Host().variables[token] = value; }

  void SetAircraft(double lat, double lon) {
    gps.presentLat = DegreesToCoord(lat, false);
    gps.presentLon = DegreesToCoord(lon, true);
  }
  void SetWaypoint(int index, double lat, double lon) {
    gps.legs[index].latitude = DegreesToCoord(lat, false);
    gps.legs[index].longitude = DegreesToCoord(lon, true);
  }
};
