/*
 * Keeps two registries keyed by name: one of functions that draw an art set's bitmaps and one of
 * functions that list a set's hints. Each map is a function-local static, so the registration
 * macros can fill it from other files' static initialisers in any order. HintText turns a set's
 * hints into the pack's text lines.
 */
#include "art.h"

#include <map>
#include <string>

namespace art {

static std::map<std::string, ArtSet>& Registry() {
  static std::map<std::string, ArtSet> sets;
  return sets;
}

bool RegisterArtSet(const char* name, ArtSet draw) {
  // emplace keeps the first function registered under a name; a duplicate name is not stored and
  // returns false.
  return Registry().emplace(name, std::move(draw)).second;
}

const ArtSet* FindArtSet(const std::string& name) {
  auto it = Registry().find(name);
  // The pointer stays valid while later sets register, because inserting into a std::map moves no
  // existing element.
  return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> ArtSetNames() {
  std::vector<std::string> names;
  // The names come out in sorted order, since std::map iterates by key.
  for (const auto& [name, set] : Registry()) names.push_back(name);
  return names;
}

static std::map<std::string, HintSet>& HintRegistry() {
  static std::map<std::string, HintSet> sets;
  return sets;
}

bool RegisterHintSet(const char* name, HintSet hints) {
  return HintRegistry().emplace(name, std::move(hints)).second;
}

std::string HintText(const std::string& name) {
  auto it = HintRegistry().find(name);
  // A name with no hint set gives an empty string, the same result as a set whose list is empty.
  if (it == HintRegistry().end()) return {};
  std::string text;
  // Calls the hint function afresh on each lookup; a hint {4, 5, 20, 10, "Hold"} becomes the line
  // "4 5 20 10 Hold\n".
  for (const Hint& h : it->second()) {
    text += std::to_string(h.x) + ' ' + std::to_string(h.y) + ' ' + std::to_string(h.width) + ' ' +
            std::to_string(h.height) + ' ' + h.text + '\n';
  }
  return text;
}

QImage NewCanvas(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

}  // namespace art
