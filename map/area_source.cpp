// Reading the shared areas into the map's scene (area_source.h).
#include "area_source.h"

#include <cmath>
#include <cstdint>

#include "great_circle_arc.h"
#include "sys/area_holders.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace map {
namespace {

constexpr double kTrailStepNm = 0.05;  // a trail point at least this far from the last
constexpr double kTrailJumpNm = 30.0;  // a jump this far in one poll starts a new trail
constexpr double kTrailKeepSeconds = 600.0;
constexpr size_t kMaxTrailPoints = 4000;
constexpr double kProgramRereadSeconds = 1.0;

double DistanceNm(LatLon a, LatLon b) {
  double ax, ay, az, bx, by, bz;
  UnitVector(a, &ax, &ay, &az);
  UnitVector(b, &bx, &by, &bz);
  double cross = std::sqrt(std::pow(ay * bz - az * by, 2) + std::pow(az * bx - ax * bz, 2) +
                           std::pow(ax * by - ay * bx, 2));
  return std::atan2(cross, ax * bx + ay * by + az * bz) * kEarthRadiusNm;
}

}  // namespace

struct AreaSource::State {
  sys::SharedArea* com = nullptr;
  sys::SharedArea* pgr = nullptr;
  MapScene scene;
  bool programRead = false;
  int32_t readChecksum = 0, readLegCount = -1;
  double programReadAt = -1e9;
  std::vector<double> trailTimes;  // when each trail point was taken

  void CloseAll() {
    sys::CloseSharedArea(com);
    sys::CloseSharedArea(pgr);
    com = pgr = nullptr;
    programRead = false;
  }
};

AreaSource::AreaSource() : state_(std::make_unique<State>()) {}
AreaSource::~AreaSource() { state_->CloseAll(); }
void AreaSource::Close() { state_->CloseAll(); }
const MapScene& AreaSource::Scene() const { return state_->scene; }

const MapScene& AreaSource::Poll(double now) {
  State& s = *state_;
  MapScene& scene = s.scene;
  if (!s.com) s.com = sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
  ComArea com{};
  if (!s.com || !sys::ReadSharedArea(s.com, 0, &com, sizeof com)) {
    s.CloseAll();
    scene.status = UnitStatus::kNoUnit;
    scene.hasAircraft = false;
    scene.waypoints.clear();
    scene.activeLeg = -1;
    return scene;
  }
  // The record alone cannot tell a unit that was killed: when this reader is the
  // area's last holder, nobody publishes any more.
  bool held = sys::CountAreaHolders(kComAreaName) != 1;
  bool online = com.modelCode != 0 && held;
  // A unit publishes its aircraft's position in every record it writes, the off
  // record too; a record without one is the cleared area of a unit that has not
  // published yet (starting, or stopped inside its data manager).
  bool neverPublished = com.aircraftLat.hemisphere == 0 && com.aircraftLon.hemisphere == 0;
  scene.status = online                   ? UnitStatus::kOnline
                 : held && neverPublished ? UnitStatus::kBusy
                                          : UnitStatus::kOffline;

  int legCount = int(std::clamp<int64_t>(com.legCount, 0, kMaxLegs));
  if (!online) legCount = 0;
  bool stale = !s.programRead || com.programChecksum != s.readChecksum ||
               legCount != s.readLegCount || now - s.programReadAt >= kProgramRereadSeconds;
  if (stale) {
    scene.waypoints.clear();
    s.programRead = false;
    if (legCount > 0 && !s.pgr) s.pgr = sys::OpenSharedAreaForReading(kPgrAreaName, kPgrAreaBytes);
    PgrArea table;
    if (legCount == 0) {
      s.programRead = true;
    } else if (s.pgr && sys::ReadSharedArea(s.pgr, 0, &table, sizeof table)) {
      for (int i = 0; i < legCount; ++i) {
        const ProgramLeg& leg = table.legs[i];
        Waypoint w;
        w.ident = FieldText(leg.ident);
        w.valid = ValidLatitude(leg.latitude) && ValidLongitude(leg.longitude);
        w.position = w.valid ? LatLon{CoordToDegrees(leg.latitude), CoordToDegrees(leg.longitude)}
                             : LatLon{0, 0};
        scene.waypoints.push_back(std::move(w));
      }
      s.programRead = true;
    } else {
      sys::CloseSharedArea(s.pgr);  // missing or damaged: opened again at the next poll
      s.pgr = nullptr;
    }
    if (s.programRead) {
      s.readChecksum = com.programChecksum;
      s.readLegCount = legCount;
      s.programReadAt = now;
    }
  }
  scene.programChecksum = com.programChecksum;
  // A program the unit reloads (or could not load) publishes checksum 0: its active
  // leg word names no leg of the program shown.
  scene.reloading = online && legCount > 0 && com.programChecksum == 0;
  scene.activeLeg =
      !scene.reloading && com.activeLeg >= 0 && com.activeLeg < int32_t(scene.waypoints.size())
          ? int(com.activeLeg)
          : -1;

  scene.hasAircraft = online && ValidLatitude(com.aircraftLat) && ValidLongitude(com.aircraftLon);
  if (scene.hasAircraft) {
    scene.aircraft = {CoordToDegrees(com.aircraftLat), CoordToDegrees(com.aircraftLon)};
    scene.headingDegrees = double(((int64_t(com.aircraftHeading) % 360) + 360) % 360);
    bool jumped = !scene.trail.empty() &&
                  DistanceNm(scene.trail.back().position, scene.aircraft) > kTrailJumpNm;
    if (jumped) {
      scene.trail.clear();
      s.trailTimes.clear();
    }
    if (scene.trail.empty() ||
        DistanceNm(scene.trail.back().position, scene.aircraft) >= kTrailStepNm) {
      scene.trail.push_back({scene.aircraft, 0});
      s.trailTimes.push_back(now);
    }
  }
  // Ages, and the points that have faded out or overflow the trail.
  size_t drop = 0;
  while (drop < s.trailTimes.size() && (now - s.trailTimes[drop] > kTrailKeepSeconds ||
                                        s.trailTimes.size() - drop > kMaxTrailPoints))
    ++drop;
  if (drop) {
    scene.trail.erase(scene.trail.begin(), scene.trail.begin() + long(drop));
    s.trailTimes.erase(s.trailTimes.begin(), s.trailTimes.begin() + long(drop));
  }
  for (size_t i = 0; i < scene.trail.size(); ++i) scene.trail[i].ageSeconds = now - s.trailTimes[i];
  return scene;
}

}  // namespace map
