// tervane-link through a real Mosquitto on a free loopback port: a unit's areas
// (a real host flying a V1 module, or a stand-in whose records the test writes)
// published on one side and mirrored on the other, the mirror in a shared-memory
// namespace of its own as on another machine. The test reads the mirror's areas
// through /proc/<pid>/root, which opens files in the process's own mounts. Needs
// root for the namespaces (as the test command runs); skipped otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "mosquitto_broker.h"
#include "own_shm.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace {

using linktest::BrokerUser;
using linktest::CanMakeNamespaces;
using linktest::InOwnShm;
using linktest::MosquittoBroker;
using testsupport::ChildProcess;
using testsupport::Eventually;

const std::string kLink = TERVANE_LINK_PROGRAM;
const std::string kProbe = IPCPROBE_PROGRAM;

// One of a process's shared areas, read or written through its mounts.
class AreaOfProcess {
 public:
  AreaOfProcess(pid_t pid, const char* name)
      : path_("/proc/" + std::to_string(pid) + "/root/dev/shm/" + name) {}
  bool Read(void* out, size_t size) const {
    int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = pread(fd, out, size, 0) == ssize_t(size);
    close(fd);
    return ok;
  }
  bool WriteWord(size_t offset, int32_t value) const {
    int fd = open(path_.c_str(), O_RDWR);
    if (fd < 0) return false;
    bool ok = pwrite(fd, &value, sizeof value, off_t(offset)) == ssize_t(sizeof value);
    close(fd);
    return ok;
  }

 private:
  std::string path_;
};

// A unit that the test drives: both areas under their real names.
class StandInUnit {
 public:
  StandInUnit() {
    com_ = sys::CreateSharedArea(kComAreaName, sys::AllocationGranularity());
    pgr_ = sys::CreateSharedArea(kPgrAreaName, sys::AllocationGranularity());
  }
  ~StandInUnit() {
    sys::CloseSharedArea(com_);
    sys::CloseSharedArea(pgr_);
  }
  bool ok() const { return com_ && pgr_; }
  void Publish(const ComArea& com) { sys::WriteSharedArea(com_, 0, &com, sizeof com); }
  void SetLegs(const PgrArea& pgr) { sys::WriteSharedArea(pgr_, 0, &pgr, sizeof pgr); }
  ComArea Com() const {
    ComArea com{};
    sys::ReadSharedArea(com_, 0, &com, sizeof com);
    return com;
  }

 private:
  sys::SharedArea* com_ = nullptr;
  sys::SharedArea* pgr_ = nullptr;
};

ComArea Running(int32_t leg) {
  ComArea com{};
  com.aircraftLat = GeoCoord{'N', 47, 27, 20, 27.33};
  com.aircraftLon = GeoCoord{'E', 8, 33, 30, 33.5};
  com.modelCode = 1;
  com.legCount = 3;
  com.activeLeg = leg;
  com.programChecksum = 99;
  return com;
}

PgrArea ThreeLegs() {
  PgrArea pgr{};
  const char* idents[] = {"EGLL", "LFPG", "LSZH"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(pgr.legs[i].ident, idents[i]);
    std::strcpy(pgr.legs[i].name, "AIRPORT");
    pgr.legs[i].latitude = GeoCoord{'N', 48 + i, 0, 0, 0.0};
    pgr.legs[i].longitude = GeoCoord{'E', 2 * i, 0, 0, 0.0};
  }
  return pgr;
}

std::unique_ptr<ChildProcess> Publisher(const std::string& url,
                                        std::vector<std::string> more = {}) {
  std::vector<std::string> argv = {kLink,       "publish", "--broker",    url,
                                   "--station", "alpha",   "--keepalive", "5"};
  argv.insert(argv.end(), more.begin(), more.end());
  return std::make_unique<ChildProcess>(argv);
}

// The mirror, once it is connected. Only then is its own /dev/shm sure to be mounted:
// before that, the path through /proc shows the test's own areas.
std::unique_ptr<ChildProcess> Mirror(const std::string& url, std::vector<std::string> more = {}) {
  std::vector<std::string> argv = {kLink,       "mirror", "--broker",    url,
                                   "--station", "alpha",  "--keepalive", "5"};
  argv.insert(argv.end(), more.begin(), more.end());
  auto mirror = std::make_unique<ChildProcess>(InOwnShm(argv));
  EXPECT_TRUE(mirror->WaitForOutput("mirroring station alpha", 10)) << mirror->output();
  return mirror;
}

bool SameCom(const AreaOfProcess& mirrored, const ComArea& expected) {
  ComArea seen{};
  return mirrored.Read(&seen, sizeof seen) && std::memcmp(&seen, &expected, sizeof seen) == 0;
}

class LinkBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanMakeNamespaces()) GTEST_SKIP() << "needs root for a second /dev/shm";
  }
};

// A real host flies a V1 unit; its areas reach the mirror byte for byte, and
// IpcProbe on the mirror's side shows the remote unit and its active leg.
TEST_F(LinkBrokerTest, AUnitsAreasReachAMirrorByteForByte) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ok()) << broker.output();
  ChildProcess unit({UNIT_HOST_PROGRAM, TERVANE_SIM_DIR, "TERVANE-V1.gau"});
  ASSERT_TRUE(unit.WaitForOutput("ready", 30)) << unit.output();
  auto publisher = Publisher(broker.url());
  auto mirror = Mirror(broker.url());

  AreaOfProcess mirroredCom(mirror->pid(), kComAreaName), mirroredPgr(mirror->pid(), kPgrAreaName);
  sys::SharedArea* unitCom = sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
  sys::SharedArea* unitPgr = sys::OpenSharedAreaForReading(kPgrAreaName, kPgrAreaBytes);
  ASSERT_TRUE(unitCom && unitPgr);
  // The unit publishes once a second: in between, both sides must hold the same bytes.
  EXPECT_TRUE(Eventually(
      [&] {
        ComArea here{};
        return sys::ReadSharedArea(unitCom, 0, &here, sizeof here) && here.modelCode == 1 &&
               SameCom(mirroredCom, here);
      },
      10))
      << mirror->output() << publisher->output();
  PgrArea here{}, there{};
  ASSERT_TRUE(sys::ReadSharedArea(unitPgr, 0, &here, sizeof here));
  EXPECT_TRUE(Eventually(
      [&] {
        return mirroredPgr.Read(&there, sizeof there) &&
               std::memcmp(&here, &there, sizeof here) == 0;
      },
      5));
  sys::CloseSharedArea(unitCom);
  sys::CloseSharedArea(unitPgr);

  ChildProcess probe(
      {"/usr/bin/nsenter", "--mount", "--target", std::to_string(mirror->pid()), kProbe, "--text"});
  ASSERT_TRUE(probe.WaitForOutput("commands:", 10)) << probe.output();
  probe.Write("link\n");
  EXPECT_TRUE(probe.WaitForOutput("[GPS ONLINE]", 5)) << probe.output();
  EXPECT_TRUE(probe.WaitForOutput("Ident: EGLL  Name: LONDON HEATHROW", 5)) << probe.output();
  probe.Write("quit\n");
  EXPECT_EQ(probe.Wait(10), 0) << probe.output();
}

// The broker dies and comes back on the same port: both sides connect again, and the
// mirror takes up the unit's records where it left them. Then the publisher dies
// without a word: the broker sends its last will as soon as it sees the connection
// closed (a silent network cut would take one and a half keep-alives, 7.5 s here),
// and the mirror shows the unit offline.
TEST_F(LinkBrokerTest, SurvivesABrokerRestartAndShowsADeadPublisherOffline) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ok()) << broker.output();
  StandInUnit unit;
  ASSERT_TRUE(unit.ok());
  unit.SetLegs(ThreeLegs());
  unit.Publish(Running(0));
  auto publisher = Publisher(broker.url());
  auto mirror = Mirror(broker.url());
  AreaOfProcess mirrored(mirror->pid(), kComAreaName);
  ASSERT_TRUE(Eventually([&] { return SameCom(mirrored, Running(0)); }, 10)) << mirror->output();

  broker.Kill();
  ASSERT_TRUE(mirror->WaitForOutput("keep the last state", 5))
      << mirror->output() << broker.output();
  EXPECT_TRUE(SameCom(mirrored, Running(0))) << mirror->output();  // the last good state stays
  unit.Publish(Running(1));  // changes while the broker is away
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(broker.Start());
  EXPECT_TRUE(Eventually([&] { return SameCom(mirrored, Running(1)); }, 15))
      << mirror->output() << publisher->output();
  unit.Publish(Running(2));
  EXPECT_TRUE(Eventually([&] { return SameCom(mirrored, Running(2)); }, 5));

  publisher->Kill();
  ComArea seen{};
  EXPECT_TRUE(
      Eventually([&] { return mirrored.Read(&seen, sizeof seen) && seen.modelCode == 0; }, 12))
      << mirror->output();
  EXPECT_EQ(int(seen.activeLeg), 2);  // the last values stay, as a unit leaves them
  EXPECT_TRUE(mirror->WaitForOutput("station alpha is offline", 1)) << mirror->output();
}

// A second mirror, or a mirror beside a unit, is refused: the areas are taken.
TEST_F(LinkBrokerTest, AMirrorRefusesWhereAUnitRuns) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ok());
  StandInUnit unit;
  ChildProcess mirror({kLink, "mirror", "--broker", broker.url(), "--station", "alpha"});
  EXPECT_EQ(mirror.Wait(10), 4) << mirror.output();
  EXPECT_NE(mirror.output().find("TERVANE_COM_IPC_11 is already held on this machine"),
            std::string::npos)
      << mirror.output();
}

// The access list of docs/network.md: each station writes only its own topics and
// reads the requests sent to it; a tablet reads; a cockpit may also send requests.
const char kAccessList[] = R"(pattern write tervane/%u/com
pattern write tervane/%u/pgr
pattern write tervane/%u/state
pattern write tervane/%u/online
pattern read tervane/%u/request

user tablet
topic read tervane/+/state
topic read tervane/+/online

user cockpit
topic read tervane/+/com
topic read tervane/+/pgr
topic read tervane/+/online
topic write tervane/+/request
)";

TEST_F(LinkBrokerTest, TheBrokersAccessListIsSaidInWords) {
  MosquittoBroker broker({{"alpha", "alpha-secret"}, {"cockpit", "cockpit-secret"}}, kAccessList);
  ASSERT_TRUE(broker.ok()) << broker.output();
  StandInUnit unit;
  unit.Publish(Running(0));
  std::string good = linktest::WritePasswordFile(broker.Path("alpha.pw"), "alpha-secret");
  std::string bad = linktest::WritePasswordFile(broker.Path("bad.pw"), "guess");

  ChildProcess wrong({kLink, "publish", "--broker", broker.url(), "--station", "alpha",
                      "--username", "alpha", "--password-file", bad});
  EXPECT_EQ(wrong.Wait(10), 3) << wrong.output();
  // Mosquitto does not tell a wrong password from a user it does not know.
  EXPECT_NE(wrong.output().find("the broker refused the connection: Not authorized"),
            std::string::npos)
      << wrong.output();

  // alpha publishing as station bravo: connected, but nothing it sends is taken.
  ChildProcess outside({kLink, "publish", "--broker", broker.url(), "--station", "bravo",
                        "--username", "alpha", "--password-file", good});
  EXPECT_TRUE(outside.WaitForOutput("the broker refused to take tervane/bravo/", 10))
      << outside.output();
  EXPECT_NE(outside.output().find("Not authorized"), std::string::npos) << outside.output();

  // Its own station goes through; the cockpit mirrors it.
  ChildProcess own({kLink, "publish", "--broker", broker.url(), "--station", "alpha", "--username",
                    "alpha", "--password-file", good});
  std::string cockpitPw = linktest::WritePasswordFile(broker.Path("cockpit.pw"), "cockpit-secret");
  ChildProcess mirror(InOwnShm({kLink, "mirror", "--broker", broker.url(), "--station", "alpha",
                                "--username", "cockpit", "--password-file", cockpitPw}));
  ASSERT_TRUE(mirror.WaitForOutput("mirroring station alpha", 10)) << mirror.output();
  AreaOfProcess mirrored(mirror.pid(), kComAreaName);
  EXPECT_TRUE(Eventually([&] { return SameCom(mirrored, Running(0)); }, 10))
      << own.output() << mirror.output();
  EXPECT_EQ(own.output().find("refused"), std::string::npos) << own.output();
}

// A peer on the mirror's side asks for leg 3 with coupling, as IpcProbe does. The
// request reaches the unit only when the mirror forwards and the publisher accepts.
TEST_F(LinkBrokerTest, RequestsReachTheUnitOnlyWhenBothSidesAllowThem) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.ok());
  struct Case {
    bool accept, forward;
  } cases[] = {{true, true}, {false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accept ? "accept" : "no accept") + ", " +
                 (c.forward ? "forward" : "no forward"));
    StandInUnit unit;
    unit.SetLegs(ThreeLegs());
    unit.Publish(Running(0));
    auto publisher =
        Publisher(broker.url(), c.accept ? std::vector<std::string>{"--accept-requests"}
                                         : std::vector<std::string>{});
    auto mirror = Mirror(broker.url(), c.forward ? std::vector<std::string>{"--forward-requests"}
                                                 : std::vector<std::string>{});
    AreaOfProcess mirrored(mirror->pid(), kComAreaName);
    ASSERT_TRUE(Eventually([&] { return SameCom(mirrored, Running(0)); }, 10)) << mirror->output();
    auto asked = std::chrono::steady_clock::now();
    mirrored.WriteWord(TERVANE_COM_AT(activeLeg), 2);
    mirrored.WriteWord(TERVANE_COM_AT(headingCoupled), 1);
    mirrored.WriteWord(TERVANE_COM_AT(legRequest), 1);
    bool reached =
        Eventually([&] { return unit.Com().legRequest == 1; }, c.accept && c.forward ? 5 : 2);
    EXPECT_EQ(reached, c.accept && c.forward) << publisher->output() << mirror->output();
    if (reached) {
      ComArea com = unit.Com();
      EXPECT_EQ(int(com.activeLeg), 2);
      EXPECT_EQ(int(com.headingCoupled), 1);
      RecordProperty(
          "request_delay_ms",
          int(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked)
                  .count()));
    }
    publisher->Signal(SIGTERM);
    mirror->Signal(SIGTERM);
    EXPECT_EQ(publisher->Wait(10), 0) << publisher->output();
    EXPECT_EQ(mirror->Wait(10), 0) << mirror->output();
  }
}

// TLS: a broker whose certificate a CA of the test's own signed, for 127.0.0.1. With
// that CA given, the connection is made; with the system's authorities, which do not
// know it, it is refused, and said.
TEST(LinkBrokerTls, ChecksTheBrokersCertificate) {
  testsupport::TempFolder keys("tervane-tls");
  std::string k = keys.path().string();
  std::string make =
      "cd " + k +
      " && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=test-ca "
      "-keyout ca.key -out ca.crt && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 "
      "-keyout broker.key -out broker.csr && printf 'subjectAltName=IP:127.0.0.1\\n' > san && "
      "openssl x509 -req -in broker.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 "
      "-extfile san -out broker.crt";
  if (linktest::FindProgram("openssl", {"/usr/bin"}).empty() ||
      std::system(("(" + make + ") >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "needs openssl to make a certificate";
  int tlsPort = linktest::FreePort();
  MosquittoBroker broker({}, {},
                         "listener " + std::to_string(tlsPort) + " 127.0.0.1\ncafile " + k +
                             "/ca.crt\ncertfile " + k + "/broker.crt\nkeyfile " + k +
                             "/broker.key\n");
  ASSERT_TRUE(broker.ok()) << broker.output();
  std::string url = "mqtts://127.0.0.1:" + std::to_string(tlsPort);
  ChildProcess trusted(
      {kLink, "watch", "--broker", url, "--ca-file", k + "/ca.crt", "--seconds", "3"});
  EXPECT_TRUE(trusted.WaitForOutput("connected to " + url, 10)) << trusted.output();
  ChildProcess unknown({kLink, "watch", "--broker", url, "--seconds", "3"});
  EXPECT_TRUE(unknown.WaitForOutput(
      "cannot reach the broker at " + url + ": TLS: certificate verify failed", 10))
      << unknown.output();
  EXPECT_EQ(unknown.output().find("connected to"), std::string::npos) << unknown.output();
  ChildProcess plain({kLink, "watch", "--broker", broker.url(), "--ca-file", k + "/ca.crt"});
  EXPECT_EQ(plain.Wait(10), 1) << plain.output();
  EXPECT_NE(plain.output().find("--ca-file is for TLS"), std::string::npos) << plain.output();
}

}  // namespace
