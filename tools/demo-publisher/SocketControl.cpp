#include "SocketControl.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The server library does not hand out its sockets; the connection is found
// among the process's descriptors by its two ports.
int findSocket(int localPort, int remotePort)
{
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int found = -1;
    while (const dirent* entry = readdir(descriptors)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_storage local {};
        sockaddr_storage remote {};
        socklen_t localSize = sizeof local;
        socklen_t remoteSize = sizeof remote;
        if (fd > 2 && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 && portOf(local) == localPort
            && getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) == 0 && portOf(remote) == remotePort) {
            found = fd;
            break;
        }
    }
    closedir(descriptors);
    return found;
}

} // namespace

void resetConnection(int localPort, int remotePort)
{
    const int fd = findSocket(localPort, remotePort);
    if (fd < 0)
        return;
    // With a zero linger time, closing sends RST. The socket is closed by
    // putting a fresh, unconnected one in its place (dup2), so the library's
    // own later close of that descriptor number cannot hit another connection.
    const linger abort { 1, 0 };
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    const int spare = socket(AF_INET, SOCK_STREAM, 0);
    if (spare >= 0) {
        dup2(spare, fd);
        close(spare);
    }
}

void finishConnection(int localPort, int remotePort)
{
    const int fd = findSocket(localPort, remotePort);
    if (fd >= 0)
        shutdown(fd, SHUT_WR);
}
