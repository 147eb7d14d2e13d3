/*
 * Answers HTTP requests on a background thread so that a test can run its client against real
 * sockets. The constructor binds the port and starts serve(), which passes one accepted connection
 * at a time to answer() and then closes it. The test's thread and the server thread share the
 * route table and the hit counts under mutex_, while stop_ is atomic and ends the waits early.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int bindLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Binding to port 0 lets the kernel pick a free port, so the number is known only after
    // getsockname.
    port = ntohs(addr.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        // MSG_NOSIGNAL turns a client that hung up into an error return; a SIGPIPE would end the
        // whole test process.
        ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    listenFd_ = bindLoopback(port_);
    if (listenFd_ >= 0) listen(listenFd_, 16);
    // Started last, because serve() reads listenFd_ without the lock.
    thread_ = std::thread(&LoopbackHttpServer::serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop_ = true;
    // Joined before the close, so the thread never polls a closed descriptor.
    thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
}

int LoopbackHttpServer::closedPort()
{
    int port = 0;
    int fd = bindLoopback(port);
    if (fd >= 0) close(fd);
    return port;
}

void LoopbackHttpServer::route(const std::string& path, Route r)
{
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(r);
}

std::string LoopbackHttpServer::base() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

int LoopbackHttpServer::hits(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_[path];
}

int LoopbackHttpServer::totalHits()
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (auto& [path, count] : hits_)
        n += count;
    return n;
}

void LoopbackHttpServer::serve()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long an idle server takes to notice stop_.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        answer(fd);
        close(fd);
    }
}

void LoopbackHttpServer::answer(int fd)
{
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) return;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    size_t sp1 = request.find(' ');
    size_t sp2 = request.find(' ', sp1 + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "/a"; a query string would stay in
    // the key.
    std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);

    Route r{404, "not found"};
    {
        // The route is copied out so that the stall and the send run unlocked, and hits() already
        // counts a request still waiting for its answer.
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end()) r = it->second;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.stallMs);
    while (!stop_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stop_) return;

    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
    if (r.announceLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    sendAll(fd, head + "\r\n" + r.body);
}
