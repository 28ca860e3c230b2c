#pragma once
// A Unix socket that listens and counts who connected to it, without answering: a bus
// address offered to the editor that it must never use.

#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class SocketWatch {
public:
    explicit SocketWatch(std::string path) : path_(std::move(path))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path_.size() >= sizeof address.sun_path) return;
        path_.copy(address.sun_path, path_.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                         ::listen(fd_, 16) != 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;
    ~SocketWatch()
    {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }

    bool isListening() const { return fd_ >= 0; }
    std::string address() const { return "unix:path=" + path_; }
    // The connections made since the last call; each is closed at once.
    int takeConnections()
    {
        int count = 0;
        for (int client; (client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count) ::close(client);
        return count;
    }

private:
    std::string path_;
    int fd_ = -1;
};
