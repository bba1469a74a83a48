// The console's typed lines, assembled from the bytes read off its input. Each byte
// is looked at once, whatever the chunks and however long the input runs without a
// line feed; a line longer than kMaxLineBytes is not kept (its bytes are dropped as
// they arrive) and is reported once, when its line feed comes.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

class ConsoleLines {
 public:
  static constexpr size_t kMaxLineBytes = 4096;

  // Called for each whole line (without its line feed); returning false ends the
  // session, and nothing more is delivered.
  using LineHandler = std::function<bool(const std::string& line)>;
  // Called for each line that was too long; returning false ends the session too.
  using TooLongHandler = std::function<bool()>;

  ConsoleLines(LineHandler onLine, TooLongHandler onTooLong)
      : onLine_(std::move(onLine)), onTooLong_(std::move(onTooLong)) {}

  // Takes the next bytes of the input.
  void Add(std::string_view bytes) {
    while (!ended_ && !bytes.empty()) {
      const void* found = std::memchr(bytes.data(), '\n', bytes.size());
      size_t end = found ? size_t(static_cast<const char*>(found) - bytes.data()) : bytes.size();
      Keep(bytes.substr(0, end));
      if (!found) return;
      bytes.remove_prefix(end + 1);
      Deliver();
    }
  }

  // The end of the input: a last line without its line feed still counts.
  void Finish() {
    if (!ended_ && (!line_.empty() || tooLong_)) Deliver();
  }

  size_t Buffered() const { return line_.size(); }

 private:
  void Keep(std::string_view part) {
    if (tooLong_) return;
    if (part.size() > kMaxLineBytes - line_.size()) {
      tooLong_ = true;
      line_.clear();
      line_.shrink_to_fit();
      return;
    }
    line_.append(part);
  }

  void Deliver() {
    bool go = tooLong_ ? onTooLong_() : onLine_(line_);
    line_.clear();
    tooLong_ = false;
    ended_ = !go;
  }

  LineHandler onLine_;
  TooLongHandler onTooLong_;
  std::string line_;
  bool tooLong_ = false;
  bool ended_ = false;
};
