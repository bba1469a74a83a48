// The fixture of the engine unit tests: the engine state at its load-time values,
// the recording service table as the host, the test panel's counters cleared, and
// a fresh temporary folder as the current directory (the GPS memory file is read
// from there). The suite name carries the model the test binary was built for, so
// the three builds of the same tests have distinct names.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/area_publishing.h"
#include "engine/engine.h"
#include "engine/panel_interface.h"
#include "program_text.h"
#include "support/recording_services.h"
#include "support/test_panel/test_panel.h"

TERVANE_MODULE_EXPORT GaugeImportTable ImportTable;

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gps = GpsState{};
    testpanel::PanelCalls() = testpanel::Calls{};
    headElement.base.children[0]->flags = 1;  // the overlay as the panel declares it
    ImportTable.services = &testsupport::ResetRecording().table;
  }
  void TearDown() override {
    ReleaseAreas();
    ImportTable.services = nullptr;
  }

  testsupport::RecordingServices& Host() { return testsupport::Recording(); }
  testpanel::Calls& Panel() { return testpanel::PanelCalls(); }
  void WriteGpsMemory(const std::string& text) { enginetest::WriteFile("TERVANE.dat", text); }

  enginetest::ScopedTempDir dir;
};

// ENGINE_SUITE is defined per test binary (EngineV1, EngineV3, EngineKln90b).
class ENGINE_SUITE : public EngineFixture {};
