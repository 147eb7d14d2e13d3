#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the network tests: one thread,
// one connection at a time, answers by path from a table of routes.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class LoopbackHttpServer {
  public:
    struct Route {
        int status = 200;
        std::string body;
        bool announceLength = true; // false: no Content-Length, the body ends at close
        int stallMs = 0;            // wait this long before answering
    };

    LoopbackHttpServer();  // listens on a free port
    ~LoopbackHttpServer(); // stops at once, also while stalling

    void route(const std::string& path, Route r);
    void route(const std::string& path, const std::string& body) { route(path, Route{200, body}); }
    // "http://127.0.0.1:PORT"
    std::string base() const;
    int port() const { return port_; }
    // Requests seen for `path` (unknown paths are answered 404).
    int hits(const std::string& path);
    int totalHits();

    // A port that nothing listens on (bound, then closed).
    static int closedPort();

  private:
    void serve();
    void answer(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::thread thread_;
};
