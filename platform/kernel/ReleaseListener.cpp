/*
 * Lets one process run a routine it registered when another process of the same user asks for it
 * over a Unix seqpacket socket. On the owner's side a never-destroyed singleton binds an abstract
 * name built from the owner's uid, pid and start time on the first registration, then serves
 * clients one at a time on a detached thread. On the claimant's side RequestRelease connects to
 * that name, checks the peer's pid, sends one Request and polls for one Reply until a shared
 * deadline. A connection that closes without an answer becomes a wait for the owner to die.
 */
#include "platform/kernel/ReleaseListener.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace zn::kernel {
namespace {

// Each end refuses a message whose first word is not its expected magic, and the two values
// differ, so a reply is never accepted as a request or the other way round.
constexpr std::uint32_t kRequestMagic = 0x5A4E5251;  // "QRNZ"
constexpr std::uint32_t kReplyMagic = 0x5A4E5250;
// A Reply's status: with kStatusRan, result holds the routine's return value; with
// kStatusNotRegistered, the claimant reports kNoOwner.
constexpr std::int32_t kStatusRan = 0;
constexpr std::int32_t kStatusNotRegistered = 1;
// A client that connects and says nothing must not hold up the owner's other requests.
constexpr int kRequestReadMs = 1000;

// Sent as one seqpacket message. routine and data are raw addresses in the owner's address space,
// widened to 64 bits, and serve only as a lookup key until the owner finds that pair registered.
struct Request {
    std::uint32_t magic;
    std::uint32_t reserved;
    std::uint64_t routine;
    std::uint64_t data;
};

// result means something only when status is kStatusRan.
struct Reply {
    std::uint32_t magic;
    std::int32_t status;
    std::int32_t result;
    std::uint32_t reserved;
};

// An abstract socket name: it vanishes with the last descriptor, so a dead owner leaves
// nothing behind. Abstract names are not guarded by file permissions; both ends check the
// peer's credentials instead.
socklen_t AddressOf(const ProcessStamp& stamp, sockaddr_un& address) {
    // Zeroing leaves sun_path[0] as the NUL that makes the name abstract, so the name is written
    // from the next byte.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    int n = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "zn-%u-release-%d-%llu",
                          static_cast<unsigned>(geteuid()), static_cast<int>(stamp.pid),
                          static_cast<unsigned long long>(stamp.start_time));
    // The length covers the family field, the leading NUL and the n name bytes, and no padding.
    // Abstract names match over exactly that length, so both ends must compute it the same way.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool PeerIs(int fd, pid_t pid) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    // With pid 0, any process of the same effective uid passes, which is the listener's check. A
    // nonzero pid also demands that exact process, which is the claimant's check that the owner
    // itself is listening.
    return cred.uid == geteuid() && (pid == 0 || cred.pid == pid);
}

// The monotonic clock keeps deadlines unaffected by changes to the wall clock.
std::int64_t NowMsReleaseListener() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class ListenerReleaseListener {
public:
    static ListenerReleaseListener& Instance() {
        static ListenerReleaseListener* listener = new ListenerReleaseListener;  // never destroyed: its thread may outlive exit handlers
        return *listener;
    }

    bool Register(ReleaseRoutine routine, void* data) {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0 && !StartLocked())
            return false;
        // Counted per (routine, data) pair: registering a pair twice takes two Unregister calls
        // before requests for it are refused.
        ++m_routines[Key(routine, data)];
        return true;
    }

    void Unregister(ReleaseRoutine routine, void* data) {
        std::lock_guard lock(m_mutex);
        auto it = m_routines.find(Key(routine, data));
        // An unknown pair is ignored. Erasing the last entry leaves the socket and the listener
        // thread running.
        if (it != m_routines.end() && --it->second == 0)
            m_routines.erase(it);
    }

private:
    using RoutineKey = std::pair<std::uintptr_t, std::uintptr_t>;
    static RoutineKey Key(ReleaseRoutine routine, void* data) {
        return {reinterpret_cast<std::uintptr_t>(routine), reinterpret_cast<std::uintptr_t>(data)};
    }

    ListenerReleaseListener() { pthread_atfork(nullptr, nullptr, &ListenerReleaseListener::AfterForkInChild); }

    // A forked child has no listener thread, and the parent's registrations are not its
    // own. Its copy of the listening socket is closed so that the parent's name dies
    // with the parent.
    static void AfterForkInChild() {
        ListenerReleaseListener& self = Instance();
        // Rebuilt in place because another thread may have held it at the fork, and that thread
        // does not exist in the child.
        new (&self.m_mutex) std::mutex;
        if (self.m_fd >= 0)
            close(self.m_fd);
        self.m_fd = -1;
        self.m_routines.clear();
    }

    bool StartLocked() {
        // Seqpacket keeps message boundaries, so each recv returns one whole Request or Reply.
        int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un address;
        // The name comes from this process's stamp, so a later process with a reused pid binds a
        // different name.
        socklen_t length = AddressOf(SelfStamp(), address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
            close(fd);
            return false;
        }
        sigset_t all, old;
        sigfillset(&all);
        // The new thread inherits the full mask set here. The caller's old mask is restored right
        // after pthread_create.
        pthread_sigmask(SIG_SETMASK, &all, &old);  // the thread takes none of the host's signals
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        int rc = pthread_create(&thread, &attributes, &ListenerReleaseListener::ThreadMain,
                                reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
        pthread_attr_destroy(&attributes);
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (rc != 0) {
            close(fd);
            return false;
        }
        // m_fd is set only once the thread runs; Register uses its sign to decide whether the
        // listener must still be started.
        m_fd = fd;
        return true;
    }

    // The listening fd travels in the pointer argument. Clients are served one after another, so a
    // slow routine delays every later request.
    static void* ThreadMain(void* argument) {
        const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
        for (;;) {
            int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                // EINTR and ECONNABORTED are retried at once, and resource shortages after 10 ms.
                // Any other error ends the thread.
                if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE ||
                    errno == ENOBUFS || errno == ENOMEM) {
                    if (errno != EINTR && errno != ECONNABORTED)
                        usleep(10000);
                    continue;
                }
                return nullptr;  // the socket was closed (a forked child) or is unusable
            }
            Instance().Serve(client);
            close(client);
        }
    }

    // The peer's uid is checked before anything is read. A client that sends nothing within
    // kRequestReadMs is dropped.
    void Serve(int client) {
        if (!PeerIs(client, 0))
            return;
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, kRequestReadMs) != 1)
            return;
        Request request{};
        if (recv(client, &request, sizeof request, 0) != static_cast<ssize_t>(sizeof request) ||
            request.magic != kRequestMagic)
            return;
        bool registered;
        {
            std::lock_guard lock(m_mutex);
            // Only the lookup holds the mutex; the routine runs outside it. A routine may
            // therefore register or unregister without deadlock, and an Unregister racing with a
            // run cannot stop a run already decided.
            registered = m_routines.count({request.routine, request.data}) != 0;
        }
        Reply reply{kReplyMagic, kStatusNotRegistered, 0, 0};
        if (registered) {
            auto routine = reinterpret_cast<ReleaseRoutine>(static_cast<std::uintptr_t>(request.routine));
            reply.status = kStatusRan;
            reply.result = routine(reinterpret_cast<void*>(static_cast<std::uintptr_t>(request.data)));
        }
        // MSG_NOSIGNAL keeps a vanished claimant from raising SIGPIPE. The send result is not
        // checked.
        send(client, &reply, sizeof reply, MSG_NOSIGNAL);
    }

    std::mutex m_mutex;
    std::map<RoutineKey, int> m_routines;
    int m_fd = -1;
};

// The owner ended (its socket closed without an answer): wait, within the deadline, until
// the system reports it gone.
ReleaseOutcome AwaitOwnerEnd(const ProcessStamp& owner, std::int64_t deadline) {
    // Polls every 2 ms. The owner's death is checked before the deadline, so an owner already gone
    // reports kNoOwner even when no time is left.
    for (;;) {
        if (!IsAlive(owner))
            return ReleaseOutcome::kNoOwner;
        if (NowMsReleaseListener() >= deadline)
            return ReleaseOutcome::kTimedOut;
        usleep(2000);
    }
}

}  // namespace

bool RegisterReleaseRoutine(ReleaseRoutine routine, void* data) {
    if (!routine)
        return false;
    return ListenerReleaseListener::Instance().Register(routine, data);
}

void UnregisterReleaseRoutine(ReleaseRoutine routine, void* data) {
    if (routine)
        ListenerReleaseListener::Instance().Unregister(routine, data);
}

ReleaseOutcome RequestRelease(const ProcessStamp& owner, ReleaseRoutine routine, void* data, DWORD timeout_ms,
                              int* result) {
    // One deadline bounds every wait below. With timeout_ms 500 at time 10000 the deadline is
    // 10500, so if connecting takes 200 ms, 300 ms remain for the reply.
    const std::int64_t deadline = NowMsReleaseListener() + timeout_ms;
    if (!IsAlive(owner))
        return ReleaseOutcome::kNoOwner;
    // Non-blocking, so a connect to a full listen queue returns EAGAIN instead of blocking past
    // the deadline.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return ReleaseOutcome::kFailed;
    // Closes the socket on every return path.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};

    sockaddr_un address;
    socklen_t length = AddressOf(owner, address);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT) {
            // Nobody listens under that name: the owner never registered anything, or
            // it is ending right now. Either way it holds nothing it could release.
            return ReleaseOutcome::kNoOwner;
        }
        if (errno != EAGAIN && errno != EINPROGRESS)
            return ReleaseOutcome::kFailed;
        // The owner's queue is full: wait for room.
        pollfd p{fd, POLLOUT, 0};
        std::int64_t left = deadline - NowMsReleaseListener();
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1)
            return ReleaseOutcome::kTimedOut;
        int error = 0;
        socklen_t size = sizeof error;
        // SO_ERROR reports how the deferred connect ended once poll signals writability.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return IsAlive(owner) ? ReleaseOutcome::kFailed : ReleaseOutcome::kNoOwner;
    }
    // Checked before sending, so a different process bound under the owner's name never receives
    // the request.
    if (!PeerIs(fd, owner.pid))
        return ReleaseOutcome::kFailed;

    Request request{kRequestMagic, 0, reinterpret_cast<std::uintptr_t>(routine), reinterpret_cast<std::uintptr_t>(data)};
    // A failed send is treated like a connection closed by an owner that is ending.
    if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
        return AwaitOwnerEnd(owner, deadline);

    for (;;) {
        std::int64_t left = deadline - NowMsReleaseListener();
        if (left <= 0)
            return ReleaseOutcome::kTimedOut;
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? ReleaseOutcome::kTimedOut : ReleaseOutcome::kFailed;
        Reply reply{};
        ssize_t got = recv(fd, &reply, sizeof reply, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A short read, including 0 from a closed connection, or a wrong magic means the owner
        // ended without answering.
        if (got != static_cast<ssize_t>(sizeof reply) || reply.magic != kReplyMagic)
            return AwaitOwnerEnd(owner, deadline);
        if (reply.status == kStatusNotRegistered)
            return ReleaseOutcome::kNoOwner;
        if (result)
            *result = reply.result;
        return ReleaseOutcome::kRan;
    }
}

}  // namespace zn::kernel
