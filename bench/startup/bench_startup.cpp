// bench_startup [rounds [program]]: how soon the program is on screen and how much memory it holds once
// started, beside a bare Qt window of its size. Each sample is a fresh process, timed from just
// before exec to the first mapped window that shows more than one colour, found by polling the
// X server. Both sides run on an X server and a session bus of the bench's own, interleaved
// round by round, at scale 1 and at scale 2.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a started program is left to settle (its deferred start-up work included) before its
// resident memory is read.
constexpr auto kSettle = 1500ms;
// The descriptor a helper server writes its address or display number to.
constexpr int kReportFd = 100;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts `argv` with `env` in the root folder, its output discarded; `reportFd`, when not -1,
// is handed to it as kReportFd. Returns the process id, or -1.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int reportFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (reportFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, reportFd, kReportFd);
    std::vector<char *> args, vars;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &v : env)
        vars.push_back(const_cast<char *>(v.c_str()));
    vars.push_back(nullptr);
    pid_t pid = -1;
    const bool ok = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok ? pid : -1;
}

// Asks a process to end, and ends it if it does not within a few seconds.
void endProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + 5s;
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(5ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A helper server started with a report descriptor: its process and the first line it wrote.
struct THelper
{
    pid_t pid = -1;
    std::string line;
};

THelper startHelper(const std::vector<std::string> &argv)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    THelper helper;
    helper.pid = spawn(argv, env, fds[1]);
    close(fds[1]);
    const auto deadline = Clock::now() + 15s;
    char c = 0;
    while (helper.pid > 0 && Clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        helper.line += c;
    }
    close(fds[0]);
    if (helper.line.empty()) {
        endProcess(helper.pid);
        helper.pid = -1;
    }
    return helper;
}

// One field of a process's memory summary (`Rss:`, `Pss:`, `Anonymous:` …) in megabytes, or 0
// when it cannot be read.
double memoryMb(pid_t pid, const QByteArray &field)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : smaps.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// One side of the comparison: what is started and the environment it gets.
struct TSide
{
    const char *name;
    std::string path;
};

// The bench's X server connection, watching top-level windows being mapped.
class TScreenWatch
{
public:
    explicit TScreenWatch(const std::string &display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~TScreenWatch() { xcb_disconnect(m_connection); }
    TScreenWatch(const TScreenWatch &) = delete;
    TScreenWatch &operator=(const TScreenWatch &) = delete;

    bool ok() const { return m_root != 0 && !xcb_connection_has_error(m_connection); }

    void forgetEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The next top-level window mapped, or 0 when none is by `deadline`.
    xcb_window_t waitForMap(Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                std::free(event);
                if (mapped)
                    return window;
            }
            if (xcb_connection_has_error(m_connection))
                return 0;
            pollfd p{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&p, 1, 1);
        }
        return 0;
    }

    // Whether the window shows a picture: a few rows across it hold more than one colour (an
    // unpainted window is one colour, its own background or the screen's beneath).
    bool showsPicture(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        if (!geometry || geometry->width < 2 || geometry->height < 6)
            return false;
        constexpr int kRows = 5;
        xcb_get_image_cookie_t cookies[kRows];
        for (int i = 0; i < kRows; ++i)
            cookies[i] = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                       int16_t(geometry->height * (i + 1) / (kRows + 1)), geometry->width, 1, ~0u);
        bool picture = false;
        std::optional<uint32_t> first;
        for (xcb_get_image_cookie_t cookie : cookies) {
            std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
                xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
            if (!image || picture)
                continue;
            const int length = xcb_get_image_data_length(image.get());
            const uint8_t *data = xcb_get_image_data(image.get());
            for (int at = 0; at + 4 <= length && !picture; at += 4) {
                uint32_t pixel;
                std::memcpy(&pixel, data + at, 4);
                pixel &= 0xffffff;
                if (!first)
                    first = pixel;
                picture = pixel != *first;
            }
        }
        return picture;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

struct TSample
{
    double ms = -1;
    double residentMb = 0;
    // At the first frame, read just after it is seen: all resident memory, and the part of it
    // that is the process's own (heap, stacks, written pages), not mapped from files.
    double frameResidentMb = 0;
    double frameAnonymousMb = 0;
};

// Starts a side, times it to its first picture on screen, reads its memory once settled, ends it.
TSample sample(TScreenWatch &screen, const TSide &side, const std::vector<std::string> &env)
{
    TSample result;
    screen.forgetEvents();
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn({side.path}, env);
    if (pid <= 0)
        return result;
    const Clock::time_point deadline = start + 30s;
    const xcb_window_t window = screen.waitForMap(deadline);
    while (window && Clock::now() < deadline) {
        if (screen.showsPicture(window)) {
            result.ms = msBetween(start, Clock::now());
            result.frameResidentMb = memoryMb(pid, "Rss:");
            result.frameAnonymousMb = memoryMb(pid, "Anonymous:");
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return result;
        std::this_thread::sleep_for(200us);
    }
    std::this_thread::sleep_for(kSettle);
    result.residentMb = memoryMb(pid, "Rss:");
    endProcess(pid);
    return result;
}

// Smallest, middle and largest of a set of values.
struct TSpread
{
    double min = 0, median = 0, max = 0;
};

TSpread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

std::vector<std::string> environmentFor(const std::string &display, const std::string &bus, const QString &home,
                                        double scale)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string key = var.substr(0, var.find('='));
        if (key != "DISPLAY" && key != "DBUS_SESSION_BUS_ADDRESS" && key != "QT_QPA_PLATFORM" &&
            key != "QT_SCALE_FACTOR" && key != "XDG_CONFIG_HOME" && key != "WAYLAND_DISPLAY")
            env.push_back(var);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    env.push_back("QT_QPA_PLATFORM=xcb");
    // Settings start afresh for every sample and never touch the user's.
    env.push_back("XDG_CONFIG_HOME=" + home.toStdString());
    if (scale != 1.0)
        env.push_back("QT_SCALE_FACTOR=" + std::to_string(int(scale)));
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;

    // The program is run from a folder of its own with the demo content beside it, as installed.
    QTemporaryDir work;
    const QString app = work.path() + QStringLiteral("/app");
    QDir().mkpath(app);
    const QString program = app + QStringLiteral("/sondrel");
    // Another build of the program may be named, to compare a change against the same bare window.
    const QString built = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(PROGRAM_PATH);
    if (!QFile::copy(built, program)) {
        std::fprintf(stderr, "bench_startup: cannot copy the program\n");
        return 1;
    }
    for (const char *content : {"Recordings", "Panel Graphics"})
        QFile::link(QStringLiteral(SONDREL_BIN_DIR "/") + QString::fromLatin1(content),
                    app + QLatin1Char('/') + QString::fromLatin1(content));

    const THelper server = startHelper({"Xvfb", "-displayfd", std::to_string(kReportFd), "-screen", "0", "3440x2600x24",
                                        "-nolisten", "tcp", "-noreset"});
    if (server.pid <= 0) {
        std::fprintf(stderr, "bench_startup: the X server did not start\n");
        return 1;
    }
    const std::string display = ":" + server.line;
    const THelper bus =
        startHelper({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(kReportFd)});
    TScreenWatch screen(display);
    int status = 0;
    if (bus.pid <= 0 || !screen.ok()) {
        std::fprintf(stderr, "bench_startup: no session bus or no X connection\n");
        status = 1;
    }

    const TSide sides[] = {{"program", program.toStdString()}, {"bare", BARE_PATH}};
    for (double scale : {1.0, 2.0}) {
        if (status != 0)
            break;
        std::vector<double> times[2], memory[2], frameMemory[2], frameAnonymous[2], ratios;
        const std::vector<std::string> env =
            environmentFor(display, bus.line, work.path() + QStringLiteral("/config"), scale);
        // One round unmeasured first, so that both sides meet warm caches; then the two sides
        // alternate, so that both see the same machine load.
        for (int round = -1; round < rounds && status == 0; ++round) {
            TSample s[2];
            for (int i = 0; i < 2; ++i) {
                s[i] = sample(screen, sides[i], env);
                if (s[i].ms < 0) {
                    std::fprintf(stderr, "bench_startup: the %s window did not appear at %gx\n", sides[i].name, scale);
                    status = 1;
                }
            }
            if (round < 0 || status != 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                times[i].push_back(s[i].ms);
                memory[i].push_back(s[i].residentMb);
                frameMemory[i].push_back(s[i].frameResidentMb);
                frameAnonymous[i].push_back(s[i].frameAnonymousMb);
            }
            ratios.push_back(s[0].ms / s[1].ms);
        }
        if (status != 0)
            break;
        const TSpread program = spreadOf(times[0]), bare = spreadOf(times[1]), ratio = spreadOf(ratios);
        const TSpread programMb = spreadOf(memory[0]), bareMb = spreadOf(memory[1]);
        std::printf("at %gx, exec to first frame over %d rounds (min / median / max): program %.1f / %.1f / %.1f ms, "
                    "bare window %.1f / %.1f / %.1f ms, ratio per round %.2f / %.2f / %.2f\n",
                    scale, rounds, program.min, program.median, program.max, bare.min, bare.median, bare.max, ratio.min,
                    ratio.median, ratio.max);
        std::printf("at %gx, resident after start (min / median / max): program %.1f / %.1f / %.1f MB, "
                    "bare window %.1f / %.1f / %.1f MB\n",
                    scale, programMb.min, programMb.median, programMb.max, bareMb.min, bareMb.median, bareMb.max);
        const TSpread programFrameMb = spreadOf(frameMemory[0]), bareFrameMb = spreadOf(frameMemory[1]);
        const TSpread programAnonMb = spreadOf(frameAnonymous[0]), bareAnonMb = spreadOf(frameAnonymous[1]);
        std::printf("at %gx, resident at the first frame (min / median / max): program %.1f / %.1f / %.1f MB "
                    "(%.1f / %.1f / %.1f MB not from files), bare window %.1f / %.1f / %.1f MB "
                    "(%.1f / %.1f / %.1f MB not from files)\n",
                    scale, programFrameMb.min, programFrameMb.median, programFrameMb.max, programAnonMb.min,
                    programAnonMb.median, programAnonMb.max, bareFrameMb.min, bareFrameMb.median, bareFrameMb.max,
                    bareAnonMb.min, bareAnonMb.median, bareAnonMb.max);
        const std::string suffix = scale == 1.0 ? "" : "_2x";
        const double goal = 1.2;
        std::printf("figure startup.first_frame%s %.1f ms (reference)\n", suffix.c_str(), program.median);
        std::printf("figure startup.bare_first_frame%s %.1f ms (reference)\n", suffix.c_str(), bare.median);
        std::printf("figure startup.ratio%s %.2f x (goal <= %.1f)\n", suffix.c_str(), program.median / bare.median,
                    goal);
        // The memory goal is set at 1x; at 2x the figures show what the larger pictures add.
        std::printf("figure startup.memory%s %.1f MB (reference)\n", suffix.c_str(), programMb.median);
        if (scale == 1.0)
            std::printf("figure startup.memory_vs_bare %.2f x (goal <= 1.3)\n", programMb.median / bareMb.median);
        else
            std::printf("figure startup.memory_vs_bare%s %.2f x (reference)\n", suffix.c_str(),
                        programMb.median / bareMb.median);
        std::fflush(stdout);
    }
    endProcess(bus.pid);
    endProcess(server.pid);
    return status;
}
