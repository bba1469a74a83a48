// tervane-link serve as a browser meets it: the page's files with their types and
// safety headers, compressed when asked, and nothing else: no path out of the
// folder (escaped or through a link), no hidden file, no folder listing, no upload.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class PageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = folder_.path() / "web";
    WriteFile(page_ / "index.html", "<!doctype html><title>page</title>");
    WriteFile(page_ / "js" / "main.js", "export const answer = 42;\n" + std::string(4000, ' '));
    WriteFile(page_ / ".hidden.js", "hidden");
    WriteFile(folder_.path() / "secret.json", "{\"secret\":true}");
    fs::create_symlink(folder_.path() / "secret.json", page_ / "link.json");
    server_.emplace(std::vector<std::string>{TERVANE_LINK_PROGRAM, "serve", "--http", "0", "--root",
                                             page_.string()});
    ASSERT_TRUE(server_->WaitForOutput("/\n", 10)) << server_->output();
    std::smatch port;
    ASSERT_TRUE(std::regex_search(server_->output(), port, std::regex("127\\.0\\.0\\.1:(\\d+)/")))
        << server_->output();
    port_ = std::stoi(port[1]);
    client_.emplace("127.0.0.1", port_);
  }

  testsupport::TempFolder folder_;
  fs::path page_;
  std::optional<ChildProcess> server_;
  std::optional<httplib::Client> client_;
  int port_ = 0;
};

TEST_F(PageServerTest, ServesThePagesFilesWithTheirTypesAndSafetyHeaders) {
  auto index = client_->Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->body, "<!doctype html><title>page</title>");
  EXPECT_EQ(index->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(index->get_header_value("Content-Security-Policy").find("default-src 'self'"),
            std::string::npos);
  EXPECT_EQ(index->get_header_value("X-Content-Type-Options"), "nosniff");

  // gzip, also where Brotli is accepted first: the library's Brotli takes most of a
  // second for a large script.
  auto script = client_->Get("/js/main.js", {{"Accept-Encoding", "br, gzip, deflate"}});
  ASSERT_TRUE(script);
  EXPECT_EQ(script->status, 200);
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(script->get_header_value("Content-Encoding"), "gzip");  // the client inflated it
  EXPECT_EQ(script->body.substr(0, 26), "export const answer = 42;\n");
}

TEST_F(PageServerTest, RefusesEverythingOutsideThePage) {
  const char* refused[] = {
      "/../secret.json",
      "/%2e%2e/secret.json",
      "/js/%2E%2E/%2E%2E/secret.json",
      "/.hidden.js",
      "/js/",
      "/js",
      "/link.json",
      "/missing.js",
      "/index.html%00.js",
      "/..%2fsecret.json",
      "//secret.json",
      "/js/main.js/",
  };
  for (const char* path : refused) {
    auto answer = client_->Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path << ": " << answer->body.substr(0, 80);
    EXPECT_EQ(answer->body.find("secret"), std::string::npos) << path;
  }
  auto upload = client_->Post("/index.html", "x", "text/plain");
  ASSERT_TRUE(upload);
  EXPECT_NE(upload->status, 200);
  EXPECT_EQ(upload->get_header_value("X-Content-Type-Options"), "nosniff");
}

// A browser keeps its connections open between requests, up to six of them. Idle
// ones must not hold every worker, or the next browser's first request waits until
// they time out (it took five seconds, which a page load shows).
TEST_F(PageServerTest, IdleConnectionsDoNotHoldUpANewRequest) {
  std::vector<int> open;
  for (int i = 0; i < 10; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    open.push_back(fd);
    timeval wait{0, 900000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port_));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string request = "GET /js/main.js HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n";
    ASSERT_EQ(write(fd, request.data(), request.size()), ssize_t(request.size()));
    char answer[64] = {};
    // Answered, then left open as a browser leaves it.
    EXPECT_GT(read(fd, answer, sizeof answer - 1), 0)
        << "connection " << i + 1 << " waited on the " << i << " idle ones before it";
  }
  for (int fd : open) close(fd);
}

TEST(PageServer, SaysWhenThereIsNoPageOrThePortIsTaken) {
  testsupport::TempFolder empty;
  ChildProcess noPage({TERVANE_LINK_PROGRAM, "serve", "--http", "0", "--root", empty.path()});
  EXPECT_EQ(noPage.Wait(10), 1);
  EXPECT_NE(noPage.output().find("no page in"), std::string::npos) << noPage.output();

  // A port another program listens on.
  int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  testsupport::TempFolder page;
  WriteFile(page.path() / "index.html", "page");
  ChildProcess busy({TERVANE_LINK_PROGRAM, "serve", "--http",
                     std::to_string(ntohs(address.sin_port)), "--root", page.path()});
  EXPECT_EQ(busy.Wait(10), 1);
  EXPECT_NE(busy.output().find("cannot listen on 127.0.0.1:"), std::string::npos) << busy.output();
  close(taken);

  ChildProcess badOption({TERVANE_LINK_PROGRAM, "serve", "--http", "70000"});
  EXPECT_EQ(badOption.Wait(10), 2);
}

}  // namespace
