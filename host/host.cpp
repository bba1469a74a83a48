/*
 * Implements the panel host: construction enters the simulator directory, registers its Gauges
 * folder for library look-ups and publishes the instance through a process-wide pointer that the
 * service functions read. Load resolves and checks a module file, maps it, validates its exported
 * linkage, header and element tree, loads its bitmaps and hints, and then runs query, install and
 * init. Every gauge routine runs through CallGauge, which records the calling gauge and the
 * nesting depth. Update uses that depth to skip a panel update while a routine is still running,
 * and RecordKeyEvent uses the calling gauge to name the sender. Clicks, cursor and hint look-ups
 * find the topmost gauge under a panel point and work in that gauge's own pixels.
 */
#include "host.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "resources.h"
#include "services.h"
#include "sys/library.h"
#include "sys/paths.h"

namespace host {

// The single live host. It is set only after every constructor check passes, so a throwing
// constructor leaves it null, and the destructor clears it.
static Host* current = nullptr;

// Bounds on what a module may declare; a tree beyond them is refused as corrupt.
static constexpr size_t kMaxElements = 1024;
static constexpr int kMaxTreeDepth = 32;
static constexpr int32_t kMaxTextChars = 4096;
static constexpr int32_t kMaxScaleEntries = 256;

Host* Host::Current() { return current; }

Host::Host(const std::string& simDir) {
  // A second Host is refused because the service functions reach the host only through `current`.
  if (current) throw std::runtime_error("a panel host is already running in this process");
  if (!sys::IsDirectory(simDir.c_str()))
    throw std::runtime_error("simulator directory '" + simDir + "' does not exist");
  if (!sys::SetCurrentDirectory(simDir.c_str()))
    throw std::runtime_error("cannot enter simulator directory '" + simDir + "'");
  // Read back after entering the directory, so simDir_ holds the directory as the system reports
  // it rather than the argument as given.
  simDir_ = sys::CurrentDirectory();
  gaugesFolder_ = simDir_ + "/Gauges";
  sys::AddLibraryFolder(gaugesFolder_.c_str());
  current = this;
}

Host::~Host() {
  // Gauges are killed before the folders are cleared and `current` is reset, so GaugeKill routines
  // can still reach the host through the services.
  KillAll();
  sys::ClearLibraryFolders();
  current = nullptr;
}

Gauge* Host::GaugeOfHead(const GaugeElement* head) {
  for (auto& g : gauges_)
    if (g->head == head) return g.get();
  return nullptr;
}

Gauge* Host::GaugeOfHeader(const GaugeHeader* header) {
  for (auto& g : gauges_)
    if (g->header == header) return g.get();
  return nullptr;
}

Gauge* Host::FindGauge(const std::string& name) {
  for (auto& g : gauges_)
    if (g->name == name || g->file == name) return g.get();
  return nullptr;
}

void Host::RecordKeyEvent(uint32_t eventId, uint32_t value) {
  // The sender is the gauge whose routine is running; an event sent outside any gauge call gets an
  // empty name. The record is stored before the observer runs, so back() is this event.
  keyEvents_.push_back({updateCount_, calling_ ? calling_->name : std::string(), eventId, value});
  sim_.ApplyKeyEvent(eventId, value);
  if (keyObserver_) keyObserver_(keyEvents_.back());
}

void Host::CallGauge(Gauge& gauge, const std::function<void()>& call) {
  // The outer caller is saved so that a nested call restores the right gauge afterwards;
  // callDepth_ counts how deeply calls are nested.
  Gauge* outer = calling_;
  calling_ = &gauge;
  ++callDepth_;
  call();
  --callDepth_;
  calling_ = outer;
}

// Collects the element tree in drawing order, checking every record on the way.
static void CollectElements(const std::string& module, GaugeElement* element, int depth,
                            std::vector<GaugeElement*>& out, std::set<GaugeElement*>& seen) {
  // The message carries the number of elements collected so far, which is the index the offending
  // element would have had.
  auto refuse = [&](const std::string& why) {
    throw std::runtime_error(module + ": element " + std::to_string(out.size()) + ": " + why);
  };
  if (depth > kMaxTreeDepth) refuse("element tree nested too deeply");
  if (out.size() >= kMaxElements) refuse("too many elements");
  // The set rejects cycles and shared subtrees, since any element reached a second time fails
  // here.
  if (!seen.insert(element).second) refuse("element appears twice in the tree");
  if (element->kind < kImageElement || element->kind > kSliderElement)
    refuse("unknown element kind " + std::to_string(element->kind));
  if (element->kind == kStringElement) {
    auto* s = reinterpret_cast<StringElement*>(element);
    if (s->maxChars < 0 || s->maxChars > kMaxTextChars) refuse("text field length out of range");
  }
  if (element->kind == kNeedleElement) {
    auto* n = reinterpret_cast<NeedleElement*>(element);
    if (n->scaleCount < 0 || n->scaleCount > kMaxScaleEntries || (n->scaleCount > 0 && !n->scale))
      refuse("needle scale table unusable");
  }
  out.push_back(element);
  if (!element->children) return;
  // Children form a null-terminated array; a list with no terminator is stopped once i reaches
  // kMaxElements.
  for (size_t i = 0; element->children[i]; ++i) {
    if (i >= kMaxElements) refuse("child list has no end");
    CollectElements(module, element->children[i], depth + 1, out, seen);
  }
}

// The file the library look-up finds for a module name: a name with a '/' is that
// file; otherwise the first folder of the look-up's order (the program's folder,
// Gauges/, the simulator directory, which the host made the current one) that holds
// it, in any case. "" when none does.
std::string Host::ModuleFile(const std::string& gaugeFile) const {
  // A name containing '/' is returned as given, with no existence check.
  if (gaugeFile.find('/') != std::string::npos) return gaugeFile;
  for (const std::string& folder : {sys::ProgramDirectory(), gaugesFolder_, simDir_}) {
    std::string candidate = sys::FindFileIgnoringCase(folder, gaugeFile);
    if (!candidate.empty() && sys::IsRegularFile(candidate.c_str())) return candidate;
  }
  return "";
}

Gauge& Host::Load(const std::string& gaugeFile, int x, int y, uint32_t installArgument) {
  auto refuse = [&](const std::string& why) -> void {
    throw std::runtime_error(gaugeFile + ": " + why);
  };
  // Duplicates are compared on the file name as given, before any look-up resolves it.
  for (auto& g : gauges_)
    if (g->file == gaugeFile) refuse("already loaded on this panel");
  // The file is checked before the dynamic loader maps it, and that very file is
  // loaded (a name with a path is looked up as nothing else).
  std::string file = ModuleFile(gaugeFile);
  // When no folder holds the file, the check is skipped and the loader receives the bare name.
  if (!file.empty()) {
    std::string why;
    if (!CheckModuleFile(file, &why)) refuse("unusable module file: " + why);
  }
  // Owned here until the gauge takes it: a refusal below lets the library go.
  std::unique_ptr<sys::Library, void (*)(sys::Library*)> owned(
      sys::LoadLibraryByName(file.empty() ? gaugeFile.c_str() : file.c_str()),
      sys::FreeLibraryByHandle);
  // The deleter frees the library on any refuse() throw up to the release below.
  sys::Library* library = owned.get();
  if (!library) refuse("cannot load: " + sys::LastLibraryError());
  auto gauge = std::make_unique<Gauge>();
  gauge->file = gaugeFile;
  gauge->x = x;
  gauge->y = y;
  {
    gauge->linkage = static_cast<GaugeLinkage*>(sys::LibrarySymbol(library, "Linkage"));
    gauge->imports = static_cast<GaugeImportTable*>(sys::LibrarySymbol(library, "ImportTable"));
    if (!gauge->linkage) refuse("no Linkage export");
    if (!gauge->imports) refuse("no ImportTable export");
    // The ids and magic are checked before any other field of these exports is read.
    if (gauge->linkage->moduleId != kLinkageModuleId) refuse("Linkage has the wrong module id");
    if (gauge->imports->servicesId != kImportPanelServicesId)
      refuse("ImportTable has the wrong id");
    GaugeHeader* header = gauge->linkage->header;
    if (!header) refuse("Linkage names no gauge header");
    if (header->magic != kGaugeHeaderMagic) refuse("gauge header has the wrong magic");
    if (!header->name) refuse("gauge header has no name");
    // All seven routines are required because Load, Update and Kill call them with no further null
    // checks.
    if (!header->GaugeQuery || !header->GaugeInstall || !header->GaugeInit ||
        !header->GaugeUpdate || !header->GaugeGenerate || !header->GaugeDraw || !header->GaugeKill)
      refuse("gauge header lacks a routine");
    if (!header->headCell || !*header->headCell) refuse("gauge header has no head element");
    gauge->header = header;
    gauge->name = header->name;
    gauge->head = *header->headCell;
    // The head must be an image element because its bitmap sets the gauge's size below.
    if (gauge->head->kind != kImageElement) refuse("head element is not an image element");
    std::set<GaugeElement*> seen;
    CollectElements(gaugeFile, gauge->head, 0, gauge->elements, seen);
    std::string why;
    if (!LoadModuleResources(sys::LibraryPath(library), &gauge->bitmaps, &gauge->hints, &why))
      refuse(why);
    for (const auto& [id, bitmap] : gauge->bitmaps) gauge->sprites[id] = MakeSprite(bitmap);
  }
  // The gauge takes ownership only after every check has passed; from here on, Kill frees the
  // library.
  gauge->library = owned.release();
  // Size is the head offset plus the head bitmap's size: a head at x 4 with a 100-pixel-wide
  // bitmap gives a width of 104. If the head's bitmap is missing, width and height keep the Gauge
  // defaults that GaugeAt tests against.
  if (auto head = gauge->bitmaps.find(gauge->head->bitmapId); head != gauge->bitmaps.end()) {
    gauge->width = gauge->head->x + head->second.width();
    gauge->height = gauge->head->y + head->second.height();
  }
  // Services are handed over before any routine runs, because query, install and init may call
  // them.
  gauge->imports->services = HostServices();
  Gauge& g = *gauge;
  // The gauge is listed before its routines run, so GaugeOfHead and GaugeOfHeader find it during
  // those calls.
  gauges_.push_back(std::move(gauge));
  CallGauge(g, [&] {
    g.header->GaugeQuery();
    g.header->GaugeInstall(installArgument);
    g.header->GaugeInit();
  });
  return g;
}

void Host::Update() {
  // A gauge routine may block (a modal dialog inside a mouse routine); while it
  // runs, the panel and the simulator stand still.
  if (updating_ || callDepth_ > 0) return;
  // updating_ blocks re-entry while the gauges run; it is cleared before afterUpdate_, so the hook
  // may call Update itself.
  updating_ = true;
  // The count is raised first, so key events sent during this update carry the new number.
  ++updateCount_;
  for (auto& g : gauges_) {
    CallGauge(*g, [&] {
      g->header->GaugeUpdate();
      g->header->GaugeGenerate(0);
      g->header->GaugeDraw();
    });
  }
  // For example, a time rate of 2 steps the flight model by 2/18, about 0.111 s, per update.
  if (flight_) flight_->Step(timeRate_ / kUpdatesPerSecond);
  updating_ = false;
  if (afterUpdate_) afterUpdate_(*this);
}

FlightModel& Host::EnableFlightModel() {
  if (!flight_) flight_ = std::make_unique<FlightModel>(sim_);
  return *flight_;
}

void Host::Kill(Gauge& gauge) {
  for (auto it = gauges_.begin(); it != gauges_.end(); ++it) {
    if (it->get() != &gauge) continue;
    // GaugeKill runs while services are still set and the library is still mapped.
    CallGauge(gauge, [&] { gauge.header->GaugeKill(); });
    gauge.killed = true;
    gauge.imports->services = nullptr;
    sys::FreeLibraryByHandle(gauge.library);
    gauges_.erase(it);
    return;
  }
}

// Kills from the back, in reverse load order; each Kill erases one gauge, so the loop ends.
void Host::KillAll() {
  while (!gauges_.empty()) Kill(*gauges_.back());
}

// The first registered active rectangle with a routine that holds gauge pixel (x, y).
static const MouseRect* RectAt(const Gauge& gauge, int x, int y) {
  // Until a gauge registers its rectangles, no click can hit it.
  if (!gauge.mouseRegistered || !gauge.mouseRects) return nullptr;
  for (size_t i = 0; i < gauge.mouseRectCount; ++i) {
    const MouseRect& r = gauge.mouseRects[i];
    if (r.kind != kMouseActive || !r.routine) continue;
    // Right and bottom edges are exclusive: a rectangle at x 10 with width 5 holds x 10 through
    // 14.
    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) continue;
    return &r;
  }
  return nullptr;
}

bool Host::Click(Gauge& gauge, int x, int y) {
  const MouseRect* r = RectAt(gauge, x, y);
  if (!r) return false;
  // The routine is taken out of the rectangle before the call, so nothing reads r once the gauge's
  // code is running.
  MouseRoutine routine = r->routine;
  CallGauge(gauge, [&] { routine(0, 0); });
  return true;
}

// The topmost gauge whose box holds panel pixel (x, y).
static Gauge* GaugeAt(std::vector<std::unique_ptr<Gauge>>& gauges, int x, int y) {
  // Searched from the back, so where boxes overlap, the last-loaded gauge wins.
  for (auto it = gauges.rbegin(); it != gauges.rend(); ++it) {
    Gauge& g = **it;
    if (x >= g.x && y >= g.y && x < g.x + g.width && y < g.y + g.height) return &g;
  }
  return nullptr;
}

bool Host::ClickPanel(int x, int y) {
  Gauge* g = GaugeAt(gauges_, x, y);
  // Only the topmost gauge is tried; a miss on its rectangles does not fall through to a gauge
  // beneath it.
  return g && Click(*g, x - g->x, y - g->y);
}

const MouseRect* Host::MouseRectAt(int x, int y, Gauge** owner) {
  Gauge* g = GaugeAt(gauges_, x, y);
  // The owner is reported even when no rectangle is hit, and is null when no gauge is under the
  // point.
  if (owner) *owner = g;
  return g ? RectAt(*g, x - g->x, y - g->y) : nullptr;
}

const AreaHint* Host::HintAt(int x, int y) {
  Gauge* g = GaugeAt(gauges_, x, y);
  if (!g) return nullptr;
  const int gx = x - g->x, gy = y - g->y;
  // Hints are tested in list order, and the first one holding the point wins.
  for (const AreaHint& h : g->hints) {
    if (gx >= h.x && gy >= h.y && gx < h.x + h.width && gy < h.y + h.height) return &h;
  }
  return nullptr;
}

}  // namespace host
