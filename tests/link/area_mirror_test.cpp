// The mirror's areas under their real names, fed messages as the broker would hand
// them: only whole, checked, forward-going envelopes are written; the station's
// online messages decide the model code peers see; the request words peers leave are
// picked up once; a held name is refused; the end leaves a final record.
#include "area_mirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/station_topics.h"
#include "sys/shared_area.h"

namespace {

using namespace arealink;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

ComArea Running(int32_t activeLeg) {
  ComArea com{};
  com.aircraftLat = GeoCoord{'N', 47, 27, 20, 27.33};
  com.aircraftLon = GeoCoord{'E', 8, 33, 30, 33.5};
  com.modelCode = 1;
  com.legCount = 12;
  com.activeLeg = activeLeg;
  com.programChecksum = 77;
  com.groundSpeed = 250;
  return com;
}

std::vector<uint8_t> ComEnvelope(const ComArea& com, uint64_t session, uint64_t sequence) {
  return EncodeEnvelope(
      {AreaKind::kCom, session, sequence, 0},
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&com), sizeof com));
}

class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(mirror_.Open(&why)) << why;
    reader_ = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
    pgrReader_ = sys::OpenSharedAreaForReading(kPgrAreaName, kPgrAreaBytes);
    ASSERT_TRUE(reader_ && pgrReader_);
  }
  void TearDown() override {
    sys::CloseSharedArea(reader_);
    sys::CloseSharedArea(pgrReader_);
  }

  ComArea Seen() {
    ComArea com{};
    EXPECT_TRUE(sys::ReadSharedArea(reader_, 0, &com, sizeof com));
    return com;
  }
  void Send(StationTopic what, std::span<const uint8_t> payload) {
    mirror_.Take(TopicOf("st", what), payload);
  }
  void PeerWrites(size_t offset, int32_t value) {
    ASSERT_TRUE(sys::WriteSharedArea(reader_, offset, &value, sizeof value));
  }

  RefusalLog refusals_{"test"};
  AreaMirror mirror_{"st", true, refusals_};
  sys::SharedArea* reader_ = nullptr;
  sys::SharedArea* pgrReader_ = nullptr;
};

TEST_F(MirrorTest, WritesTheStationsBytesExactly) {
  Send(StationTopic::kOnline, Bytes("online"));
  ComArea com = Running(3);
  Send(StationTopic::kCom, ComEnvelope(com, 1, 1));
  ComArea seen = Seen();
  EXPECT_EQ(std::memcmp(&seen, &com, sizeof com), 0);

  PgrArea pgr{};
  for (size_t i = 0; i < sizeof pgr; ++i) reinterpret_cast<uint8_t*>(&pgr)[i] = uint8_t(i * 13);
  Send(StationTopic::kPgr, EncodeEnvelope({AreaKind::kPgr, 1, 1, 0},
                                          std::span<const uint8_t>(
                                              reinterpret_cast<const uint8_t*>(&pgr), sizeof pgr)));
  PgrArea table{};
  ASSERT_TRUE(sys::ReadSharedArea(pgrReader_, 0, &table, sizeof table));
  EXPECT_EQ(std::memcmp(&table, &pgr, sizeof pgr), 0);
  EXPECT_EQ(refusals_.Total(), 0u);
  // Another station's messages are none of this mirror's business.
  mirror_.Take("tervane/other/com", ComEnvelope(Running(9), 1, 2));
  EXPECT_EQ(int(Seen().activeLeg), 3);
}

// Each damaged message is refused with nothing written; the area keeps the last
// good record, byte for byte.
TEST_F(MirrorTest, RefusesDamagedAndOldEnvelopesWithNothingWritten) {
  Send(StationTopic::kOnline, Bytes("online"));
  ComArea good = Running(3);
  Send(StationTopic::kCom, ComEnvelope(good, 5, 10));
  std::vector<uint8_t> next = ComEnvelope(Running(4), 5, 11);
  auto with = [&next](auto change) {
    std::vector<uint8_t> m = next;
    change(m);
    return m;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
    const char* kind;
  } cases[] = {
      {"short", std::vector<uint8_t>(next.begin(), next.begin() + 40), "com: the size"},
      {"long", with([](auto& m) { m.insert(m.end(), 10, 0); }), "com: the size"},
      {"wrong version", with([](auto& m) { m[4] = 3; }), "com: an envelope format"},
      {"wrong checksum", with([](auto& m) { m[60] ^= 4; }), "com: wrong checksum"},
      {"old sequence", ComEnvelope(Running(4), 5, 9), "com: older than"},
      {"PGR bytes on COM", with([](auto& m) { m[6] = 2; }), "com: another area"},
  };
  for (const Case& c : cases) {
    uint64_t before = refusals_.Total();
    Send(StationTopic::kCom, c.message);
    ComArea seen = Seen();
    EXPECT_EQ(std::memcmp(&seen, &good, sizeof good), 0) << c.what;
    EXPECT_EQ(refusals_.Total(), before + 1) << c.what;
    EXPECT_NE(refusals_.Summary().find(c.kind), std::string::npos)
        << c.what << ": " << refusals_.Summary();
  }
  // The same envelope again (a retained message after a reconnect) is no fault.
  uint64_t before = refusals_.Total();
  Send(StationTopic::kCom, ComEnvelope(good, 5, 10));
  EXPECT_EQ(refusals_.Total(), before);
  Send(StationTopic::kOnline, Bytes("maybe"));
  EXPECT_EQ(refusals_.Total(), before + 1);
  // A new publisher session starts a new stream.
  Send(StationTopic::kCom, ComEnvelope(Running(6), 6, 1));
  EXPECT_EQ(int(Seen().activeLeg), 6);
}

// Until the station says it is online, and after it says it is not, peers see the
// record with model code 0 (a unit that is off), every other field as it was.
TEST_F(MirrorTest, ShowsTheUnitOfflineWhileTheStationIs) {
  Send(StationTopic::kCom, ComEnvelope(Running(3), 1, 1));  // retained, before "online"
  EXPECT_EQ(int(Seen().modelCode), 0);
  Send(StationTopic::kOnline, Bytes("online"));
  EXPECT_EQ(int(Seen().modelCode), 1);
  Send(StationTopic::kOnline, Bytes("offline"));  // the last will
  ComArea seen = Seen();
  EXPECT_EQ(int(seen.modelCode), 0);
  EXPECT_EQ(int(seen.activeLeg), 3);
  EXPECT_EQ(int(seen.groundSpeed), 250);
  Send(StationTopic::kCom, ComEnvelope(Running(4), 1, 2));
  EXPECT_EQ(int(Seen().modelCode), 0);
  EXPECT_EQ(int(Seen().activeLeg), 4);
}

TEST_F(MirrorTest, PicksUpEachRequestOnce) {
  Send(StationTopic::kOnline, Bytes("online"));
  Send(StationTopic::kCom, ComEnvelope(Running(3), 1, 1));
  EXPECT_TRUE(mirror_.CollectRequests().empty());
  // As IpcProbe asks for the next leg with coupling: leg and coupling, then the request.
  PeerWrites(TERVANE_COM_AT(activeLeg), 4);
  PeerWrites(TERVANE_COM_AT(headingCoupled), 1);
  PeerWrites(TERVANE_COM_AT(legRequest), 1);
  PeerWrites(TERVANE_COM_AT(powerFailRequest), 1);
  auto requests = mirror_.CollectRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, UnitRequest::Kind::kPower);
  EXPECT_EQ(requests[1].kind, UnitRequest::Kind::kLeg);
  EXPECT_EQ(int(requests[1].leg), 4);
  EXPECT_EQ(int(requests[1].coupled), 1);
  EXPECT_EQ(int(Seen().legRequest), 0);  // taken, as the unit takes it
  EXPECT_EQ(int(Seen().powerFailRequest), 1);
  EXPECT_TRUE(mirror_.CollectRequests().empty());

  // A request written just before a record arrives is picked up, not overwritten.
  PeerWrites(TERVANE_COM_AT(reloadRequest), 1);
  Send(StationTopic::kCom, ComEnvelope(Running(3), 1, 2));
  requests = mirror_.CollectRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, UnitRequest::Kind::kReload);
}

TEST(AreaMirror, LeavesRequestsAloneWithoutForwarding) {
  RefusalLog refusals("test");
  AreaMirror mirror("st", false, refusals);
  std::string why;
  ASSERT_TRUE(mirror.Open(&why)) << why;
  sys::SharedArea* peer = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  int32_t one = 1;
  sys::WriteSharedArea(peer, TERVANE_COM_AT(reloadRequest), &one, sizeof one);
  EXPECT_TRUE(mirror.CollectRequests().empty());
  sys::CloseSharedArea(peer);
}

TEST(AreaMirror, RefusesWhereAUnitHoldsTheAreasAndLeavesAFinalRecord) {
  {
    sys::SharedArea* unit = sys::CreateSharedArea(kComAreaName, sys::AllocationGranularity());
    ASSERT_TRUE(unit);
    RefusalLog refusals("test");
    AreaMirror mirror("st", false, refusals);
    std::string why;
    EXPECT_FALSE(mirror.Open(&why));
    EXPECT_NE(why.find("already held"), std::string::npos) << why;
    sys::CloseSharedArea(unit);
  }
  RefusalLog refusals("test");
  AreaMirror mirror("st", false, refusals);
  std::string why;
  ASSERT_TRUE(mirror.Open(&why)) << why;
  mirror.Take("tervane/st/online", Bytes("online"));
  mirror.Take("tervane/st/com", ComEnvelope(Running(2), 1, 1));
  sys::SharedArea* reader = sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
  ComArea seen{};
  sys::ReadSharedArea(reader, 0, &seen, sizeof seen);
  EXPECT_EQ(int(seen.modelCode), 1);
  mirror.Close();
  sys::ReadSharedArea(reader, 0, &seen, sizeof seen);
  EXPECT_EQ(int(seen.modelCode), 0);
  EXPECT_EQ(int(seen.activeLeg), 2);
  sys::CloseSharedArea(reader);
}

}  // namespace
