// kiv-relay-sim: a relay controller on a pseudo-terminal, for tests, the demo
// and operators without the hardware. See README.md.

#include "RelaySimulator.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Filled once by parseOptions; any option that is absent keeps the default shown here.
struct Options
{
    std::string link = "./ttyKIV";
    long delayMs = 0;
    bool silent = false;
    long silentFirst = 0; // commands left unanswered before it answers
    int stuckZone = 0;
};

// A status line held back until dueMs on the monotonic clock, so --delay can postpone replies
// while reading goes on.
struct PendingReply
{
    long long dueMs;
    std::string line;
};

void usage(FILE *out)
{
    std::fprintf(out,
                 "Usage: kiv-relay-sim [--link PATH] [--delay MS] [--silent] [--silent-first N]\n"
                 "                     [--stuck N]\n"
                 "\n"
                 "Simulates the Kiv relay controller on a pseudo-terminal.\n"
                 "  --link PATH   symlink to the terminal's device (default ./ttyKIV)\n"
                 "  --delay MS    wait MS milliseconds before each status line (default 0)\n"
                 "  --silent      never answer\n"
                 "  --silent-first N  answer nothing to the first N commands, then\n"
                 "                answer as usual (a cable plugged in again)\n"
                 "  --stuck N     zone N (1..8) never switches on\n"
                 "Every received byte is logged with a timestamp on standard output.\n"
                 "SIGTERM or SIGINT ends the simulator and removes the symlink.\n");
}

// Accepts decimal text only and leaves value untouched on failure: empty text, trailing characters
// ("12x"), overflow (errno set) and values outside low..high are all rejected.
bool parseLong(const char *text, long low, long high, long &value)
{
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

// Accepts "--name value" and "--name=value".
bool takeValue(int argc, char **argv, int &i, const char *name, const char *&value)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(argv[i], name, n) != 0)
        return false;
    if (argv[i][n] == '=') {
        value = argv[i] + n + 1;
        return true;
    }
    // A longer option sharing the prefix, such as "--linkx", is not this option.
    if (argv[i][n] != '\0')
        return false;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "kiv-relay-sim: %s needs a value\n", name);
        std::exit(2);
    }
    // Advances i so the caller's loop skips the consumed value; "--delay=" instead yields an empty
    // value, which parseLong rejects.
    value = argv[++i];
    return true;
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        long number = 0;
        // A repeated option overwrites the earlier value, so the last occurrence wins.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            std::exit(0);
        } else if (std::strcmp(argv[i], "--silent") == 0) {
            options.silent = true;
        } else if (takeValue(argc, argv, i, "--link", value)) {
            if (*value == '\0') {
                std::fprintf(stderr, "kiv-relay-sim: --link needs a path\n");
                std::exit(2);
            }
            options.link = value;
        } else if (takeValue(argc, argv, i, "--delay", value)) {
            if (!parseLong(value, 0, 600000, number)) {
                std::fprintf(stderr, "kiv-relay-sim: --delay wants 0..600000 ms\n");
                std::exit(2);
            }
            options.delayMs = number;
        } else if (takeValue(argc, argv, i, "--silent-first", value)) {
            if (!parseLong(value, 0, 1000000, number)) {
                std::fprintf(stderr, "kiv-relay-sim: --silent-first wants 0..1000000 commands\n");
                std::exit(2);
            }
            options.silentFirst = number;
        } else if (takeValue(argc, argv, i, "--stuck", value)) {
            if (!parseLong(value, 1, 8, number)) {
                std::fprintf(stderr, "kiv-relay-sim: --stuck wants a zone 1..8\n");
                std::exit(2);
            }
            options.stuckZone = int(number);
        } else {
            std::fprintf(stderr, "kiv-relay-sim: unknown option %s\n", argv[i]);
            usage(stderr);
            std::exit(2);
        }
    }
    return options;
}

// The monotonic clock does not jump when the wall clock is set, so reply due times stay right; 2 s
// plus 500000000 ns gives 2500.
long long monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// "2024-05-01 07:30:00.123"
std::string timestamp()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char text[64];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // The milliseconds are appended right after the n characters strftime wrote.
    std::snprintf(text + n, sizeof text - n, ".%03ld", ts.tv_nsec / 1000000);
    return text;
}

void logLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Flushes after every line so a reader on a pipe sees each event at once.
void logLine(const char *format, ...)
{
    std::printf("%s ", timestamp().c_str());
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

// Reports errno, so it must be called straight after the failing call.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "kiv-relay-sim: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

// Replaces a stale symlink (a simulator that was killed) but never anything else.
void makeLink(const std::string &link, const std::string &target)
{
    struct stat st
    {
    };
    // lstat does not follow the link, so a symlink whose target is gone still counts as a link and
    // is replaced, while a regular file or directory stops the program.
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "kiv-relay-sim: %s exists and is not a symlink\n", link.c_str());
        std::exit(1);
    }
    // Building the link under a pid-suffixed name and renaming it over the path swaps it in one
    // step, so a client never sees the path missing or half made.
    const std::string temporary = link + ".tmp" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0)
        fail("cannot create the symlink");
    if (rename(temporary.c_str(), link.c_str()) != 0) {
        unlink(temporary.c_str());
        fail("cannot create the symlink");
    }
}

// Removes the link only while it still points at this simulator's terminal.
void removeLink(const std::string &link, const std::string &target)
{
    char buffer[4096];
    // readlink does not terminate the text, hence the one byte kept free; a link that another
    // simulator has since taken over points elsewhere and is left alone.
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n < 0)
        return;
    buffer[n] = '\0';
    if (target == buffer)
        unlink(link.c_str());
}

// Writes a whole reply; gives up (and says so) when the terminal's queue is
// full because nobody reads the other side.
bool writeAll(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        // With the master non-blocking, a full queue makes write fail with EAGAIN, and that or a
        // zero return ends the attempt with false.
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);

    // The stop signals are blocked before the signalfd exists, so they arrive only through it and
    // the poll loop reaches the cleanup instead of the process dying.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0)
        fail("sigprocmask");
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0)
        fail("signalfd");
    // A reader of the log that went away must not kill the simulator
    // before it has removed its link.
    std::signal(SIGPIPE, SIG_IGN);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        fail("posix_openpt");
    // The terminal's other side cannot be opened before grantpt and unlockpt.
    if (grantpt(master) != 0 || unlockpt(master) != 0)
        fail("grantpt/unlockpt");
    const char *slaveName = ptsname(master);
    if (slaveName == nullptr)
        fail("ptsname");
    const std::string slavePath = slaveName;

    // Holding the terminal's other side open keeps the master readable while
    // the program closes and reopens its port (otherwise every read would
    // report a hang-up), and lets the terminal start out raw: no echo, no
    // line editing, CR and LF passed through untouched.
    const int slaveKeeper = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveKeeper < 0)
        fail("cannot open the terminal");
    termios raw{};
    if (tcgetattr(slaveKeeper, &raw) != 0)
        fail("tcgetattr");
    cfmakeraw(&raw);
    cfsetispeed(&raw, B38400);
    cfsetospeed(&raw, B38400);
    if (tcsetattr(slaveKeeper, TCSANOW, &raw) != 0)
        fail("tcsetattr");
    // Non-blocking reads and writes keep the loop from stalling, so due replies and stop signals
    // are never held up by the terminal.
    if (fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0)
        fail("fcntl");

    // The link appears only once the terminal is raw, so a client that opens it at once finds it
    // ready.
    makeLink(options.link, slavePath);
    logLine("READY %s -> %s delay=%ld silent=%d stuck=%d", options.link.c_str(), slavePath.c_str(),
            options.delayMs, options.silent ? 1 : 0, options.stuckZone);

    kivsim::RelayController controller(options.stuckZone);
    std::deque<PendingReply> replies;
    // Counts withheld answers; with --silent-first 2 the first two answerable codes get nothing
    // and the third gets a status line.
    long unanswered = 0;
    bool running = true;
    while (running) {
        // -1 waits without limit when nothing is queued; otherwise it waits until the front reply
        // is due. The queue stays in due order because every reply gets the same delay.
        int timeout = -1;
        if (!replies.empty()) {
            const long long left = replies.front().dueMs - monotonicMs();
            timeout = left > 0 ? int(left) : 0;
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {signalFd, POLLIN, 0}};
        const int ready = poll(fds, 2, timeout);
        // On EINTR, ready is negative, so neither branch below runs and the loop works out the
        // timeout again.
        if (ready < 0 && errno != EINTR)
            fail("poll");

        // The signal is checked before input, so a stop wins and any queued replies are dropped.
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) == ssize_t(sizeof info))
                logLine("STOP signal %u", info.ssi_signo);
            running = false;
            break;
        }

        if (ready > 0 && (fds[0].revents & POLLIN)) {
            unsigned char buffer[4096];
            // n is -1 when nothing was there after all, and the loop below then does nothing.
            const ssize_t n = read(master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                const unsigned char byte = buffer[i];
                logLine("RX %u 0x%02X", unsigned(byte), unsigned(byte));
                // Bytes the controller does not answer are only logged.
                if (!controller.receive(byte))
                    continue;
                if (options.silent || unanswered < options.silentFirst) {
                    ++unanswered;
                    logLine("SILENT no reply to %u", unsigned(byte));
                    continue;
                }
                // The status line is taken now, so a delayed reply reports the zones as they were
                // at this byte, not at sending time.
                replies.push_back({monotonicMs() + options.delayMs, controller.statusLine()});
            }
        }

        // Sends every reply already due, several in one pass when they fell due together.
        while (!replies.empty() && replies.front().dueMs <= monotonicMs()) {
            const std::string line = replies.front().line;
            replies.pop_front();
            if (writeAll(master, line + "\r\n"))
                logLine("TX %s", line.c_str());
            else
                logLine("TX-DROPPED %s", line.c_str());
        }
    }

    // The link goes before the terminal is closed, so a client cannot follow it to a terminal that
    // is gone.
    removeLink(options.link, slavePath);
    close(slaveKeeper);
    close(master);
    logLine("EXIT");
    return 0;
}
