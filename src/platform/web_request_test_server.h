// Test-only local HTTPS server on 127.0.0.1 and a free port, with a throw-away self-signed certificate.
// Include from *_test.cpp files only (links cpp-httplib with OpenSSL). The server thread is the library's;
// handlers run there, so keep shared test state behind a mutex or atomics.
#pragma once

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/web_request.h"

namespace Platform::Testing {

// Makes (once per process) a self-signed certificate for IP 127.0.0.1 under KORVANE_TEST_TMP; the folder is
// removed at exit.
struct TestCertificate {
  std::string Dir;
  std::string CertFile;
  std::string KeyFile;

  static const TestCertificate& Get() {
    static const TestCertificate certificate;
    return certificate;
  }

  TestCertificate() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(KORVANE_TEST_TMP) / ("https_cert_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Dir = dir.string();
    CertFile = (dir / "cert.pem").string();
    KeyFile = (dir / "key.pem").string();
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
        "/CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        KeyFile + "' -out '" + CertFile + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(CertFile)) {
      throw std::runtime_error("cannot create the test certificate with openssl");
    }
  }
  ~TestCertificate() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;
};

// An HTTPS server on 127.0.0.1:<free port>. Register handlers on Server() before Start().
class TestHttpsServer {
 public:
  TestHttpsServer()
      : _server(std::make_unique<httplib::SSLServer>(TestCertificate::Get().CertFile.c_str(),
                                                     TestCertificate::Get().KeyFile.c_str())) {
    // A client's kept-alive connection holds a worker until this passes; keep stopping quick.
    _server->set_keep_alive_timeout(1);
  }
  ~TestHttpsServer() { Stop(); }
  TestHttpsServer(const TestHttpsServer&) = delete;
  TestHttpsServer& operator=(const TestHttpsServer&) = delete;

  httplib::SSLServer& Server() { return *_server; }

  void Start() {
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("cannot bind the test server");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() before the listen loop runs would be lost and leave the thread in accept(); wait for it.
    while (!_server->is_running()) std::this_thread::yield();
  }

  void Stop() {
    if (_thread.joinable()) {
      _server->stop();
      _thread.join();
    }
  }

  int Port() const { return _port; }
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(_port) + path;
  }

  // Trusts the throw-away certificate in the given manager's settings.
  static void TrustIn(WebRequestManager& manager) {
    manager.Settings().CaFile = TestCertificate::Get().CertFile;
  }

 private:
  std::unique_ptr<httplib::SSLServer> _server;
  std::thread _thread;
  int _port = 0;
};

// Polls until the request is done or about 10 s of waiting on sockets passed.
inline bool PollUntilDone(WebRequestManager& manager, const WebRequest& request, int maxRounds = 200) {
  for (int i = 0; i < maxRounds && !request.IsDone(); ++i) manager.WaitAndPoll(50);
  manager.Poll();  // runs the handler of a request that finished in the last round
  return request.IsDone();
}

}  // namespace Platform::Testing
