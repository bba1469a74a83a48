// What crosses the network, without a network: the areas' envelopes and their
// refusals, the sequence of a stream, requests, station names and topics, broker
// addresses, the decoded state of wild records, and the tablet page's paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "link/broker_address.h"
#include "link/envelope.h"
#include "link/station_topics.h"
#include "link/unit_request.h"
#include "link/unit_state_json.h"
#include "link/web_paths.h"
#include "wire/unit_geometry.h"

namespace {

using namespace arealink;

// Fills the buffer with start, start+7, start+14 and so on, cut to a byte and wrapping past 255.
// Seven is odd, so any 256 bytes in a row all differ and a copy shifted by one byte cannot compare
// equal. Example: start 3 gives 3, 10, 17.
std::vector<uint8_t> Pattern(size_t size, uint8_t start) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(start + i * 7);
  return bytes;
}

// A view over the string's own characters, with no copy, so the string must outlive every use of
// the span.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Both area kinds go through encode and decode with a full-size patterned area, so the size, each
// header field and every byte of the body are checked.
TEST(LinkEnvelope, CarriesEachAreaExactly) {
  for (AreaKind kind : {AreaKind::kCom, AreaKind::kPgr}) {
    std::vector<uint8_t> area = Pattern(AreaBytes(kind), 3);
    // From what the test reads back, the fields are the kind, then the session, the sequence and
    // the read time in milliseconds.
    EnvelopeHeader header{kind, 0x1122334455667788ull, 42, 123456};
    std::vector<uint8_t> message = EncodeEnvelope(header, area);
    // The message is the fixed header followed directly by the area, with nothing between them and
    // nothing after.
    ASSERT_EQ(message.size(), kEnvelopeHeaderBytes + area.size());
    DecodedEnvelope d = DecodeEnvelope(message, kind);
    ASSERT_EQ(d.fault, EnvelopeFault::kOk) << EnvelopeFaultText(d.fault);
    EXPECT_EQ(d.header.session, header.session);
    EXPECT_EQ(d.header.sequence, 42u);
    EXPECT_EQ(d.header.readAtMs, 123456u);
    EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), area.begin(), area.end()));
  }
}

// Every way a message can be wrong is refused for its own reason, and a refusal
// hands out no bytes to write.
TEST(LinkEnvelope, RefusesDamagedMessages) {
  // A valid COM envelope with session 7 and sequence 9. Every case below starts from a copy of it.
  const std::vector<uint8_t> good =
      EncodeEnvelope({AreaKind::kCom, 7, 9, 0}, Pattern(AreaBytes(AreaKind::kCom), 1));
  // Damages a copy, so the good message stays whole for the case that sends it unchanged on the
  // wrong topic.
  auto with = [&good](auto change) {
    std::vector<uint8_t> m = good;
    change(m);
    return m;
  };
  // A change of the header that keeps the checksum right, so the field's own check
  // must catch it.
  auto reseal = [](std::vector<uint8_t>& m) {
    // The checksum takes bytes 32 to 35. They are zeroed before the CRC is computed over the whole
    // message, and the result is then stored low byte first. This shows how the checksum field is
    // made, with itself counted as zero.
    std::memset(m.data() + 32, 0, 4);
    uint32_t crc = Crc32(m);
    for (int i = 0; i < 4; ++i) m[32 + i] = uint8_t(crc >> (8 * i));
  };
  // In each case, the message is decoded as if it had arrived on the topic of the given area, and
  // it must fail with exactly the listed fault. The comma operator in the cases makes the change
  // before the message is resealed, so the checksum covers the changed byte.
  struct Case {
    const char* what;
    std::vector<uint8_t> message;
    AreaKind topic;
    EnvelopeFault fault;
  } cases[] = {
      {"empty", {}, AreaKind::kCom, EnvelopeFault::kTooShort},
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 35), AreaKind::kCom,
       EnvelopeFault::kTooShort},
      {"area cut", std::vector<uint8_t>(good.begin(), good.end() - 1), AreaKind::kCom,
       EnvelopeFault::kWrongSize},
      {"one byte too many", with([](auto& m) { m.push_back(0); }), AreaKind::kCom,
       EnvelopeFault::kWrongSize},
      {"magic", with([](auto& m) { m[0] = 'X'; }), AreaKind::kCom, EnvelopeFault::kBadMagic},
      {"version 2", with([&](auto& m) { m[4] = 2, reseal(m); }), AreaKind::kCom,
       EnvelopeFault::kWrongVersion},
      {"flags set", with([&](auto& m) { m[7] = 1, reseal(m); }), AreaKind::kCom,
       EnvelopeFault::kWrongVersion},
      {"COM envelope on the PGR topic", good, AreaKind::kPgr, EnvelopeFault::kWrongArea},
      {"unknown area", with([&](auto& m) { m[6] = 9, reseal(m); }), AreaKind::kCom,
       EnvelopeFault::kWrongArea},
      {"size field lies", with([&](auto& m) { m[8] = 117, reseal(m); }), AreaKind::kCom,
       EnvelopeFault::kWrongSize},
      {"a bit flipped in the area", with([](auto& m) { m[100] ^= 0x10; }), AreaKind::kCom,
       EnvelopeFault::kBadChecksum},
      {"a bit flipped in the sequence", with([](auto& m) { m[20] ^= 1; }), AreaKind::kCom,
       EnvelopeFault::kBadChecksum},
      {"checksum", with([](auto& m) { m[33] ^= 0xFF; }), AreaKind::kCom,
       EnvelopeFault::kBadChecksum},
  };
  // Besides the right fault, every refusal must hand back no bytes, so a caller cannot write a
  // damaged area by mistake.
  for (const Case& c : cases) {
    DecodedEnvelope d = DecodeEnvelope(c.message, c.topic);
    EXPECT_EQ(d.fault, c.fault) << c.what << ": " << EnvelopeFaultText(d.fault);
    EXPECT_TRUE(d.bytes.empty()) << c.what;
  }
}

TEST(LinkEnvelope, ChecksumIsTheStandardCrc32) {
  // "123456789" is the usual check input for CRC-32, and 0xCBF43926 is its published check value.
  // Empty input gives 0.
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(Bytes("")), 0u);
}

TEST(LinkSequence, GoesForwardWithinASessionAndStartsOverWithANewOne) {
  // Check gives a verdict on a header, and Take records one. Only the recorded header counts for
  // later checks.
  SequenceGate gate;
  // With nothing taken yet, any header is new.
  EXPECT_EQ(gate.Check({AreaKind::kCom, 1, 5, 0}), SequenceVerdict::kNew);  // the first
  gate.Take({AreaKind::kCom, 1, 5, 0});
  struct Case {
    uint64_t session, sequence;
    SequenceVerdict verdict;
  } cases[] = {
      {1, 5, SequenceVerdict::kDuplicate},  // retained again after a reconnect
      {1, 4, SequenceVerdict::kStale},     {1, 0, SequenceVerdict::kStale},
      {1, 6, SequenceVerdict::kNew},       {1, 1000, SequenceVerdict::kNew},  // gaps are fine
      {2, 1, SequenceVerdict::kNew},  // a restarted publisher
  };
  // Nothing is taken between the cases, so each one is judged against session 1, sequence 5. A
  // sequence equal to it is a duplicate and a lower one is stale. A higher one is new, however far
  // ahead, and any other session is new whatever its sequence.
  for (const Case& c : cases)
    EXPECT_EQ(gate.Check({AreaKind::kCom, c.session, c.sequence, 0}), c.verdict)
        << c.session << "/" << c.sequence;
}

TEST(LinkRequest, RoundTripsEveryKind) {
  // The fields are kind, leg, coupled and fail. The power request carries a negative fail value,
  // so signed values must come through.
  UnitRequest leg{UnitRequest::Kind::kLeg, 11, 1, 0};
  UnitRequest power{UnitRequest::Kind::kPower, 0, 0, -5};
  // Reload and probe give only a kind, so they round-trip with the remaining fields at their
  // defaults.
  for (const UnitRequest& r : {UnitRequest{UnitRequest::Kind::kReload}, leg, power,
                               UnitRequest{UnitRequest::Kind::kProbe}}) {
    std::string text = EncodeRequest(r);
    std::string why;
    auto back = DecodeRequest(Bytes(text), &why);
    ASSERT_TRUE(back) << text << ": " << why;
    EXPECT_EQ(back->kind, r.kind);
    EXPECT_EQ(back->leg, r.leg);
    EXPECT_EQ(back->coupled, r.coupled);
    EXPECT_EQ(back->fail, r.fail);
  }
}

TEST(LinkRequest, RefusesAnythingElse) {
  // The list covers a missing or wrong version, a version given as a string, an unknown or
  // non-string request, missing leg fields, non-integer or out-of-range values, and power without
  // fail. 2147483648 and -2147483649 are one step past the 32-bit signed limits.
  const char* bad[] = {
      "",
      "not json",
      "[1,2]",
      R"({"request":"reload"})",
      R"({"v":2,"request":"reload"})",
      R"({"v":"1","request":"reload"})",
      R"({"v":1,"request":"shutdown"})",
      R"({"v":1,"request":7})",
      R"({"v":1,"request":"leg","coupled":1})",
      R"({"v":1,"request":"leg","leg":3})",
      R"({"v":1,"request":"leg","leg":3.5,"coupled":1})",
      R"({"v":1,"request":"leg","leg":"3","coupled":1})",
      R"({"v":1,"request":"leg","leg":3,"coupled":2})",
      R"({"v":1,"request":"leg","leg":2147483648,"coupled":0})",
      R"({"v":1,"request":"leg","leg":18446744073709551615,"coupled":0})",
      R"({"v":1,"request":"power","fail":-2147483649})",
      R"({"v":1,"request":"power"})",
  };
  for (const char* text : bad) {
    std::string why;
    EXPECT_FALSE(DecodeRequest(Bytes(text), &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  // An oversized pad and deep nesting are refused as well. These two calls pass no reason pointer,
  // so DecodeRequest must accept null there.
  std::string huge = R"({"v":1,"request":"reload","pad":")" + std::string(300, 'x') + "\"}";
  EXPECT_FALSE(DecodeRequest(Bytes(huge), nullptr));
  std::string deep(200, '[');
  EXPECT_FALSE(DecodeRequest(Bytes(deep), nullptr));
}

// The words a peer leaves in a mirrored COM_AREA, read against what the mirror wrote.
TEST(LinkRequest, FindsTheWordsAPeerLeft) {
  // The peer's area is compared with the copy the mirror last wrote. Only the words that differ
  // become requests, so an unchanged area gives none.
  ComArea written{};
  written.activeLeg = 2;
  written.powerFailRequest = 0;
  ComArea area = written;
  EXPECT_TRUE(RequestsLeftIn(area, written).empty());
  area.reloadRequest = 1;
  area.legRequest = 1;
  area.activeLeg = 5;
  area.headingCoupled = 7;  // anything non-zero asks for coupling
  area.powerFailRequest = 1;
  // Requests come out in this order: power, then reload, then leg. The leg request takes activeLeg
  // from the peer's area (5), and coupled becomes 1 for any non-zero headingCoupled.
  auto found = RequestsLeftIn(area, written);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].kind, UnitRequest::Kind::kPower);
  EXPECT_EQ(int(found[0].fail), 1);
  EXPECT_EQ(found[1].kind, UnitRequest::Kind::kReload);
  EXPECT_EQ(found[2].kind, UnitRequest::Kind::kLeg);
  EXPECT_EQ(int(found[2].leg), 5);
  EXPECT_EQ(int(found[2].coupled), 1);
}

TEST(LinkTopics, StationNamesAndTheirTopics) {
  struct Case {
    const char* name;
    bool valid;
  } names[] = {{"cockpit-1", true}, {"A_b9", true}, {"", false},     {"a/b", false},
               {"a+", false},       {"#", false},   {"$SYS", false}, {"a b", false},
               {"é", false},        {"a\nb", false}};
  // Letters, digits, '-' and '_' are allowed. MQTT wildcards, '/', '$', spaces, control characters
  // and non-ASCII are refused.
  for (const Case& c : names) EXPECT_EQ(ValidStationName(c.name), c.valid) << c.name;
  // 64 characters is the longest name taken. One more is refused.
  EXPECT_TRUE(ValidStationName(std::string(64, 'x')));
  EXPECT_FALSE(ValidStationName(std::string(65, 'x')));
  // As these cases show, a host name keeps only its first label, other characters become '-', and
  // an empty host falls back to "station".
  EXPECT_EQ(StationNameFromHost("sim-pc.home.lan"), "sim-pc");
  EXPECT_EQ(StationNameFromHost("my pc+1"), "my-pc-1");
  EXPECT_EQ(StationNameFromHost(""), "station");
  EXPECT_EQ(TopicOf("st", StationTopic::kCom), "tervane/st/com");
  EXPECT_EQ(EveryStationTopic(StationTopic::kState), "tervane/+/state");
  // A topic is recognised only under the given station and only at exactly three levels.
  EXPECT_EQ(ParseStationTopic("tervane/st/pgr", "st"), StationTopic::kPgr);
  EXPECT_FALSE(ParseStationTopic("tervane/other/pgr", "st"));
  EXPECT_FALSE(ParseStationTopic("tervane/st/pgr/x", "st"));
}

TEST(LinkBrokerAddress, ReadsTheTwoSchemesAndRefusesTheRest) {
  struct Case {
    const char* url;
    bool ok, tls;
    const char* host;
    int port;
  } cases[] = {
      {"mqtt://localhost", true, false, "localhost", 1883},
      {"mqtt://127.0.0.1:18830", true, false, "127.0.0.1", 18830},
      {"mqtts://broker.example.org", true, true, "broker.example.org", 8883},
      {"mqtts://[::1]:9001", true, true, "::1", 9001},
      {"http://localhost", false, false, "", 0},
      {"mqtt://", false, false, "", 0},
      {"mqtt://host:", false, false, "", 0},
      {"mqtt://host:0", false, false, "", 0},
      {"mqtt://host:65536", false, false, "", 0},
      {"mqtt://host:12x", false, false, "", 0},
      {"mqtt://user:pw@host", false, false, "", 0},
      {"mqtt://host/path", false, false, "", 0},
      {"mqtt://[::1", false, false, "", 0},
  };
  // On refusal, a reason must be given and the fields are not checked. The default ports are the
  // standard MQTT ones, 1883 plain and 8883 TLS, and an IPv6 host comes back without its brackets.
  for (const Case& c : cases) {
    std::string why;
    auto address = ParseBrokerAddress(c.url, &why);
    ASSERT_EQ(address.has_value(), c.ok) << c.url << ": " << why;
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.url;
      continue;
    }
    EXPECT_EQ(address->tls, c.tls) << c.url;
    EXPECT_EQ(address->host, c.host) << c.url;
    EXPECT_EQ(address->port, c.port) << c.url;
  }
}

// The second argument of DegreesToCoord is true for a longitude and false for a latitude, as used
// here.
ProgramLeg Leg(const char* ident, const char* name, double lat, double lon) {
  ProgramLeg leg{};
  std::strncpy(leg.ident, ident, kIdentChars);
  std::strncpy(leg.name, name, kNameChars);
  leg.latitude = DegreesToCoord(lat, false);
  leg.longitude = DegreesToCoord(lon, true);
  return leg;
}

// activeLeg counts from zero, so 1 picks legs[1], LSZH. Only legCount legs, 2 here, are listed,
// though the span holds kMaxLegs.
TEST(LinkState, DecodesTheUnitAndItsActiveLeg) {
  PgrArea pgr{};
  pgr.legs[0] = Leg("EGLL", "LONDON HEATHROW", 51.4775, -0.4614);
  pgr.legs[1] = Leg("LSZH", "Z\xFCRICH", 47.4647, 8.5492);  // Windows-1252 u-umlaut
  StateInput in;
  in.station = "st";
  in.presence = UnitPresence::kRunning;
  in.com.aircraftLat = DegreesToCoord(50.0, false);
  in.com.aircraftLon = DegreesToCoord(-1.5, true);
  in.com.aircraftHeading = -10;
  in.com.modelCode = 1;
  in.com.legCount = 2;
  in.com.activeLeg = 1;
  in.com.distanceNm = 321.5;
  in.com.etaHours = 1;
  in.com.etaMinutes = 7;
  in.legs = std::span<const ProgramLeg>(pgr.legs, kMaxLegs);
  in.withLegs = true;
  in.takesRequests = true;
  auto state = nlohmann::json::parse(BuildStateJson(in));
  EXPECT_EQ(state["unit"], "online");
  EXPECT_EQ(state["requests"], true);
  EXPECT_NEAR(state["position"]["lat"].get<double>(), 50.0, 1e-6);
  // The heading is brought into the range from 0 to 359: -10 + 360 gives 350.
  EXPECT_EQ(state["heading"], 350);
  EXPECT_EQ(state["activeLeg"]["ident"], "LSZH");
  // The name's Windows-1252 byte 0xFC comes out as the UTF-8 pair C3 BC.
  EXPECT_EQ(state["activeLeg"]["name"], "Z\xC3\xBCRICH");
  EXPECT_EQ(state["activeLeg"]["distanceNm"], 321.5);
  EXPECT_EQ(state["activeLeg"]["eta"]["minutes"], 7);
  ASSERT_EQ(state["legs"].size(), 2u);
  EXPECT_NEAR(state["legs"][0]["lon"].get<double>(), -0.4614, 1e-3);
}

// Another process's words: whatever they hold, the state says null where it cannot
// place or count, and never reads past the program.
TEST(LinkState, WildRecordsBecomeNulls) {
  // Each wild value must become null, never a number. A latitude of 95 degrees or NaN seconds
  // leaves no position.
  PgrArea pgr{};
  StateInput in;
  in.station = "st";
  in.presence = UnitPresence::kRunning;
  in.com.aircraftLat = GeoCoord{'N', 95, 0, 0, 0.0};
  in.com.aircraftLon = GeoCoord{'E', 10, 0, 0, NAN};
  in.com.legCount = 5000;
  in.com.activeLeg = 98;
  in.com.distanceNm = INFINITY;
  in.legs = std::span<const ProgramLeg>(pgr.legs, 3);  // only three legs known
  in.withLegs = true;
  auto state = nlohmann::json::parse(BuildStateJson(in));
  EXPECT_TRUE(state["position"].is_null());
  // A legCount of 5000 is capped at the three legs that the span holds.
  EXPECT_EQ(state["program"]["legCount"], 3);
  EXPECT_TRUE(state["activeLeg"].is_null());  // leg 98 of 3
  EXPECT_EQ(state["legs"].size(), 3u);
  EXPECT_TRUE(state["legs"][0]["lat"].is_null());  // a zeroed leg has no hemisphere

  // With a leg that exists, an infinite distance still shows as null.
  in.com.activeLeg = 0;
  state = nlohmann::json::parse(BuildStateJson(in));
  EXPECT_TRUE(state["activeLeg"]["distanceNm"].is_null());

  // With no unit present, the position key is left out rather than set to null.
  in.presence = UnitPresence::kNone;
  state = nlohmann::json::parse(BuildStateJson(in));
  EXPECT_EQ(state["unit"], "none");
  EXPECT_FALSE(state.contains("position"));
}

// The page server's paths, as the HTTP library hands them over (escapes decoded):
// only plain names of the page's kinds of file below its folder.
TEST(WebPath, ServesOnlyThePagesOwnFiles) {
  struct Case {
    std::string path;
    std::string file;  // empty: refused
  };
  // An empty file means the path is refused. In the two length cases, 1 + 252 + 3 = 256 bytes is
  // refused and 1 + 251 + 3 = 255 is served, so the limit counts the whole path, leading slash
  // included.
  const Case cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/js/main.js", "js/main.js"},
      {"/lib/mqtt.min.js", "lib/mqtt.min.js"},
      {"/data/countries-50m.json", "data/countries-50m.json"},
      {"", ""},
      {"index.html", ""},                // not absolute
      {"/../etc/passwd", ""},            // out of the folder
      {"/data/../../x.json", ""},        // out of the folder, further in
      {"/./index.html", ""},             // "." segments
      {"/.git/config", ""},              // hidden
      {"/js/.env.js", ""},               // hidden file
      {"/js/", ""},                      // a folder: never listed
      {"/js", ""},                       // no kind of file
      {"//etc/passwd.json", ""},         // an empty segment
      {"/js\\..\\x.js", ""},             // backslashes
      {"/js/main.js%00.html", ""},       // an escape the library did not decode
      {std::string("/a\0b.js", 7), ""},  // a decoded NUL
      {"/web.config", ""},               // not one of the page's kinds
      {"/tervane-link", ""},
      {"/a/b/c/d/e/f/g/h.js", "a/b/c/d/e/f/g/h.js"},                         // eight segments
      {"/a/b/c/d/e/f/g/h/i.js", ""},                                         // nine
      {"/" + std::string(252, 'a') + ".js", ""},                             // 256 bytes
      {"/" + std::string(251, 'a') + ".js", std::string(251, 'a') + ".js"},  // 255
  };
  for (const Case& c : cases) {
    std::string why;
    auto file = ResolveWebPath(c.path, &why);
    if (!c.file.empty()) {
      ASSERT_TRUE(file) << c.path << ": " << why;
      EXPECT_EQ(file->relativePath, c.file) << c.path;
    } else {
      // gtest evaluates the streamed message only when the expectation fails, so relativePath is
      // read only when a file was wrongly returned.
      EXPECT_FALSE(file) << c.path << " served as " << file->relativePath;
      EXPECT_FALSE(why.empty()) << c.path;
    }
  }
  // The content type follows the file's kind, and "/" is served as HTML because it resolves to
  // index.html.
  EXPECT_STREQ(ResolveWebPath("/js/main.js")->contentType, "text/javascript; charset=utf-8");
  EXPECT_STREQ(ResolveWebPath("/")->contentType, "text/html; charset=utf-8");
}

}  // namespace
