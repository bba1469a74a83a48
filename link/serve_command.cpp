// tervane-link serve: the tablet page's folder over HTTP, for browsers on the tablet
// or phone beside the simulator. Static files only: the page talks to the broker
// itself, over MQTT on WebSockets. Which files may be asked for is decided by
// ResolveWebPath from the path alone; the file must then also lie inside the folder
// once links are followed, and be a regular file of bounded size.
#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

#include "commands.h"
#include "link/web_paths.h"
#include "sys/paths.h"

namespace arealink {
namespace {

namespace fs = std::filesystem;

constexpr off_t kMaxServedFileBytes = 32 << 20;  // the largest map data is under 1 MiB

// What every answer carries: the page may load only its own files and talk only to
// brokers over WebSockets; nothing is sniffed, framed or told where it came from.
void AddSafetyHeaders(httplib::Response& response) {
  response.set_header("Content-Security-Policy",
                      "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                      "style-src 'self'; frame-ancestors 'none'");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "no-referrer");
  response.set_header("Cache-Control", "no-cache");
}

// The bytes of `relative` below `root` (canonical), or nothing when it is not a
// regular file inside the folder.
std::optional<std::string> ReadPageFile(const fs::path& root, const std::string& relative) {
  std::error_code error;
  fs::path file = fs::canonical(root / relative, error);
  if (error) return std::nullopt;
  auto [end, ignored] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (end != root.end()) return std::nullopt;  // a link led out of the folder
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxServedFileBytes) {
    std::string content(size_t(info.st_size), '\0');
    size_t done = 0;
    while (done < content.size()) {
      ssize_t n = read(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    if (done == content.size()) bytes = std::move(content);
  }
  close(fd);
  return bytes;
}

// The HTTP library compresses an answer in the best encoding the browser accepts,
// Brotli before gzip, at Brotli's highest quality: 0.65 s for the MQTT library alone,
// every time, which a page load waits for. gzip takes 17 ms for the same file and
// makes it 17 % larger. So a browser's Accept-Encoding is narrowed to gzip before the
// answer goes out. The request belongs to the server's loop (it is not a const
// object), which hands it to the handler as const only by convention.
void AcceptGzipOnly(const httplib::Request& request) {
  auto& headers = const_cast<httplib::Headers&>(request.headers);
  bool gzip = request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
  headers.erase("Accept-Encoding");
  if (gzip) headers.emplace("Accept-Encoding", "gzip");
}

std::string PercentEncoded(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The page's address as a browser on this machine opens it, with the broker and
// the station in the query string when they were given.
std::string PageUrl(const ServeSettings& settings, int port) {
  std::string host = settings.listen.find(':') != std::string::npos ? "[" + settings.listen + "]"
                                                                    : settings.listen;
  if (host == "0.0.0.0" || host == "[::]") host = "127.0.0.1";
  std::string url = "http://" + host + ":" + std::to_string(port) + "/";
  std::string query;
  if (!settings.pageBroker.empty()) query += "broker=" + PercentEncoded(settings.pageBroker);
  if (!settings.pageStation.empty())
    query += (query.empty() ? "" : "&") + std::string("station=") + settings.pageStation;
  return query.empty() ? url : url + "?" + query;
}

}  // namespace

std::string DefaultPageFolder() { return sys::ProgramDirectory() + "/web"; }

int RunServe(const ServeSettings& settings) {
  std::error_code error;
  fs::path root = fs::canonical(settings.root, error);
  if (error || !fs::is_regular_file(root / "index.html")) {
    Say("no page in " + settings.root + ": a folder with index.html" +
        (settings.root == DefaultPageFolder() ? " (./tervane build stages it there)" : ""));
    return kExitFailure;
  }

  httplib::Server server;
  // A connection a browser keeps open between requests holds its thread until the
  // keep-alive ends, and a browser opens up to six per server: sixteen threads and
  // a short keep-alive serve a few browsers at once without one waiting on another's
  // idle connections. Every request is a small GET with no body.
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  server.set_payload_max_length(4096);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(10, 0);
  server.set_keep_alive_timeout(1);
  server.Get(".*", [&root](const httplib::Request& request, httplib::Response& response) {
    AddSafetyHeaders(response);
    AcceptGzipOnly(request);
    auto file = ResolveWebPath(request.path);
    auto bytes = file ? ReadPageFile(root, file->relativePath) : std::nullopt;
    if (!bytes) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    response.set_content(std::move(*bytes), file->contentType);
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    AddSafetyHeaders(response);
    if (response.body.empty())
      response.set_content(std::to_string(response.status) + "\n", "text/plain; charset=utf-8");
  });

  int port = settings.port == 0
                 ? server.bind_to_any_port(settings.listen)
                 : (server.bind_to_port(settings.listen, settings.port) ? settings.port : -1);
  if (port <= 0) {
    Say("cannot listen on " + settings.listen + ":" + std::to_string(settings.port) +
        " (in use, or not an address of this machine)");
    return kExitFailure;
  }
  Say("serving " + root.string() + " on " + PageUrl(settings, port));
  if (settings.listen != "127.0.0.1" && settings.listen != "::1" && settings.listen != "localhost")
    Say("note: listening on " + settings.listen + ", not only this machine's loopback");

  std::thread listener([&server] { server.listen_after_bind(); });
  const auto end = Deadline(settings.seconds);
  while (!stopRequested && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server.stop();
  listener.join();
  return kExitOk;
}

}  // namespace arealink
