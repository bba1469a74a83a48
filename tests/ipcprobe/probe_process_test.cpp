// IpcProbe as a program: the terminal console against a stand-in unit, the second
// instance refused across processes (and allowed again once the first has died),
// the command line and its exit codes.
#include <chrono>
#include <functional>
#include <thread>

#include "probe_fixture.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "sys/instance_lock.h"

namespace {

using probetest::FakeUnit;
using probetest::RunningRecord;
using testsupport::ChildProcess;

const std::string kProbe = IPCPROBE_PROGRAM;

// Waits until `condition` holds, for at most `seconds`, looking every 20 ms.
bool Eventually(std::function<bool()> condition, double seconds) {
  return testsupport::Eventually(condition, seconds, std::chrono::milliseconds(20));
}

TEST(IpcProbeProgram, TheConsoleShowsTheUnitEverySecondAndTakesCommands) {
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  unit.Publish(RunningRecord(0, 12, 9));
  unit.SetLeg(0, probetest::Leg("EGLL", "LONDON HEATHROW", probetest::Coord('W', 0, 27, 40),
                                probetest::Coord('N', 51, 28, 39)));
  ChildProcess probe({kProbe, "--text"});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.WaitForOutput("commands:", 10)) << probe.output();
  probe.Write("link\n");
  ASSERT_TRUE(probe.WaitForOutput("[GPS ONLINE]", 5)) << probe.output();
  ASSERT_TRUE(probe.WaitForOutput("PowerFailure: FALSE", 1)) << probe.output();
  const std::string& shown = probe.output();
  EXPECT_NE(shown.find("IpcProbe 1.10  [LINKED]  [GPS ONLINE]"), std::string::npos) << shown;
  // The degree sign reaches the terminal as UTF-8.
  EXPECT_NE(shown.find("Latitude: N 47\xC2\xBA 27' 20\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("Leg: 01/12  Ident: EGLL  Name: LONDON HEATHROW"), std::string::npos)
      << shown;

  probe.Write("-\n");
  EXPECT_TRUE(Eventually([&] { return unit.Word(TERVANE_COM_AT(activeLeg)) == 11; }, 5));
  EXPECT_EQ(unit.Word(TERVANE_COM_AT(legRequest)), 1);
  size_t seen = probe.output().size();
  probe.Write("power\nfly\n");
  EXPECT_TRUE(probe.WaitForOutput("PowerFailure: TRUE", 5, seen)) << probe.output();
  EXPECT_TRUE(probe.WaitForOutput("unknown command 'fly'", 1, seen));
  EXPECT_EQ(unit.Word(TERVANE_COM_AT(powerFailRequest)), 1);
  probe.Write("quit\n");
  EXPECT_EQ(probe.Wait(10), kExitNormal) << probe.output();
}

// Every command of the console, by the request words it leaves in COM_AREA. The
// unit stands on leg 4 of 12; the three request words start each command at a
// value no command writes, so a word a command must not touch shows it untouched.
// The legs and the coupling carry over from one command to the next, as they do
// for a user. Names are taken in any case and with blanks round them.
TEST(IpcProbeProgram, EveryConsoleCommandWritesItsRequestWords) {
  constexpr int32_t kUntouched = -7;
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  ComArea start = RunningRecord(3, 12, 9);
  start.reloadRequest = start.legRequest = start.powerFailRequest = kUntouched;
  unit.Publish(start);
  ChildProcess probe({kProbe, "--text"});
  ASSERT_TRUE(probe.WaitForOutput("commands:", 10)) << probe.output();
  probe.Write("link\n");
  ASSERT_TRUE(probe.WaitForOutput("[GPS ONLINE]", 5)) << probe.output();

  size_t seen = probe.output().size();
  probe.Write("?\n");
  EXPECT_TRUE(probe.WaitForOutput("commands: link, unlink", 5, seen)) << probe.output();
  EXPECT_EQ(probe.output().find("unknown command", seen), std::string::npos);

  struct Row {
    const char* command;
    int32_t activeLeg, coupled, reload, legRequest, powerFail;
  };
  const int32_t u = kUntouched;
  const Row rows[] = {
      {"next", 4, 0, u, 1, u},   {"+", 5, 0, u, 1, u},        {"prev", 4, 0, u, 1, u},
      {"-", 3, 0, u, 1, u},      {"couple", 3, 1, u, 1, u},   {"reload", 3, 1, 1, u, u},
      {"power", 3, 1, u, u, 1},  {" POWER\t", 3, 1, u, u, 0}, {"unlink", 3, 1, u, u, u},
      {"reload", 3, 1, u, u, u},  // unlinked: requests write nothing
      {"link", 3, 1, u, u, u},   {"Reload ", 3, 1, 1, u, u},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    for (size_t word : {TERVANE_COM_AT(reloadRequest), TERVANE_COM_AT(legRequest),
                        TERVANE_COM_AT(powerFailRequest)})
      unit.SetWord(word, kUntouched);
    // The console takes its lines in order: once the marker line is answered, the
    // command before it has written its words.
    std::string marker = "mark" + std::to_string(++n);
    seen = probe.output().size();
    probe.Write(std::string(row.command) + "\n" + marker + "\n");
    ASSERT_TRUE(probe.WaitForOutput("unknown command '" + marker + "'", 5, seen))
        << probe.output().substr(seen);
    EXPECT_EQ(probe.output().find("not available", seen), std::string::npos);
    EXPECT_EQ(unit.Word(TERVANE_COM_AT(activeLeg)), row.activeLeg);
    EXPECT_EQ(unit.Word(TERVANE_COM_AT(headingCoupled)), row.coupled);
    EXPECT_EQ(unit.Word(TERVANE_COM_AT(reloadRequest)), row.reload);
    EXPECT_EQ(unit.Word(TERVANE_COM_AT(legRequest)), row.legRequest);
    EXPECT_EQ(unit.Word(TERVANE_COM_AT(powerFailRequest)), row.powerFail);
  }
  probe.Write("exit\n");
  EXPECT_EQ(probe.Wait(10), kExitNormal) << probe.output();
}

// Texts from the areas are another process's bytes: on the terminal their control
// characters show as '?', so an escape sequence in a name cannot command the terminal.
TEST(IpcProbeProgram, TheConsoleShowsControlCharactersOfTheAreasAsQuestionMarks) {
  FakeUnit unit;
  ASSERT_TRUE(unit.ok());
  ComArea record = RunningRecord(0, 1, 9);
  record.aircraftLat.hemisphere = '\x1b';
  unit.Publish(record);
  unit.SetLeg(0, probetest::Leg("\x1b[2J", "\x1b]0;owned\x07X\n", probetest::Coord('E', 1, 0, 0),
                                probetest::Coord('N', 1, 0, 0)));
  ChildProcess probe({kProbe, "--text"});
  ASSERT_TRUE(probe.WaitForOutput("commands:", 10)) << probe.output();
  probe.Write("link\n");
  ASSERT_TRUE(probe.WaitForOutput("PowerFailure:", 5)) << probe.output();
  ASSERT_TRUE(probe.WaitForOutput("Leg latitude:", 5)) << probe.output();
  const std::string& shown = probe.output();
  EXPECT_NE(shown.find("Ident: ?[2J  Name: ?]0;owned?X?\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Latitude: ? 47"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.find('\x07'), std::string::npos);
  probe.Write("quit\n");
  EXPECT_EQ(probe.Wait(10), kExitNormal);
}

// Input without line feeds is taken in linear time and never kept beyond a line's
// cap: 32 MB in one "line" is refused once and the next command still works. (The
// bound is generous; assembling the lines in quadratic time took minutes.)
TEST(IpcProbeProgram, AnEndlessLineIsDroppedAndTheConsoleGoesOn) {
  ChildProcess probe({kProbe, "--text"});
  ASSERT_TRUE(probe.WaitForOutput("commands:", 10)) << probe.output();
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 32; ++i) probe.Write(block);
  probe.Write("\nquit\n");
  EXPECT_EQ(probe.Wait(60), kExitNormal) << probe.output().substr(0, 2000);
  EXPECT_NE(probe.output().find("line too long (more than 4096 bytes): ignored"), std::string::npos)
      << probe.output().substr(0, 2000);
}

TEST(IpcProbeProgram, LinkWithoutAUnitPrintsTheMessageAndTheEndOfInputQuits) {
  ChildProcess probe({kProbe, "--text"});
  probe.Write("link\n");
  probe.CloseInput();
  EXPECT_EQ(probe.Wait(10), kExitNormal);
  EXPECT_NE(probe.output().find("INFO from IpcProbe: Sorry, OpenFileMapping(COM_AREA) fail!"),
            std::string::npos)
      << probe.output();
}

TEST(IpcProbeProgram, ASecondInstanceIsRefusedUntilTheFirstIsGone) {
  auto first = std::make_unique<ChildProcess>(std::vector<std::string>{kProbe, "--text"});
  ASSERT_TRUE(first->WaitForOutput("commands:", 10)) << first->output();
  {
    ChildProcess second({kProbe, "--text"});
    EXPECT_EQ(second.Wait(10), kExitAlreadyRunning);
    EXPECT_NE(second.output().find("ERROR from IpcProbe: This application is already running !!!"),
              std::string::npos)
        << second.output();
  }
  // The first keeps running; when it dies, the lock goes with it.
  EXPECT_EQ(first->Wait(0.2), -1);
  first->Signal(SIGKILL);
  first->Wait(10);
  first.reset();
  ChildProcess third({kProbe, "--text"});
  EXPECT_TRUE(third.WaitForOutput("commands:", 10)) << third.output();
  third.Signal(SIGTERM);  // ends the session as quit does
  EXPECT_EQ(third.Wait(10), kExitNormal);
}

TEST(IpcProbeProgram, TheWindowHoldsTheLockAndATermSignalClosesIt) {
  ChildProcess window({kProbe}, {"QT_QPA_PLATFORM=offscreen"});
  // The window holds the lock once this process cannot take it (a take that
  // succeeds is let go at once).
  ASSERT_TRUE(Eventually(
      [] {
        sys::InstanceLock* lock = sys::AcquireInstanceLock(kProbeLockName);
        sys::ReleaseInstanceLock(lock);
        return lock == nullptr;
      },
      10));
  ChildProcess second({kProbe, "--text"});
  EXPECT_EQ(second.Wait(10), kExitAlreadyRunning);
  window.Signal(SIGTERM);
  EXPECT_EQ(window.Wait(10), kExitNormal) << window.output();
}

TEST(IpcProbeProgram, CommandLineAndExitCodes) {
  ChildProcess help({kProbe, "--help"});
  EXPECT_EQ(help.Wait(10), kExitNormal);
  EXPECT_NE(help.output().find("--text"), std::string::npos);
  EXPECT_NE(help.output().find("Exit status"), std::string::npos);

  ChildProcess wrong({kProbe, "--bogus"});
  EXPECT_EQ(wrong.Wait(10), kExitUsage);

  ChildProcess noDisplay({kProbe}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(noDisplay.Wait(10), kExitNoDialog);
  EXPECT_NE(noDisplay.output().find("use --text"), std::string::npos) << noDisplay.output();
}

}  // namespace
