// From starting the program to its main window on screen, against a bare Qt main window with a
// label, both under one X server of the benchmark's own (Xvfb, on a display it picks), in turn. The
// window counts as shown when the X server maps it: the benchmark watches the root window for the
// first top-level window mapped, then ends the program.
#include "LongDataFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

using namespace tarvelo::bench;

namespace {

constexpr int kRounds = 11;
constexpr double kTargetRatio = 2.0;
constexpr int kMapTimeoutMs = 20000;

using Clock = std::chrono::steady_clock;

// The environment of this process with the given variables set.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& setting : settings) replaced = replaced || setting.first == name;
        if (!replaced) environment.push_back(entry);
    }
    for (const auto& [name, value] : settings) environment.push_back(name + '=' + value);
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts a program with its output to /dev/null; 0 when it could not be started.
pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

void End(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// An X server of our own: Xvfb picks a free display and writes its number to the pipe once it is
// ready, so no other X server on the machine is ever taken.
struct XServer {
    pid_t pid = 0;
    std::string display;

    bool start()
    {
        int ready[2];
        if (pipe(ready) != 0) return false;
        std::vector<std::string> arguments{
            "Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv = Pointers(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            pid = 0;
            close(ready[0]);
            return false;
        }
        char number[16] = {};
        pollfd wait{ready[0], POLLIN, 0};
        const bool told = poll(&wait, 1, 10000) == 1 && read(ready[0], number, sizeof number - 1) > 0;
        close(ready[0]);
        if (!told) return false;
        display = ':' + std::to_string(std::atoi(number));
        return true;
    }
    ~XServer() { End(pid); }
};

// The X server's root window, watched for windows mapped on it.
class MapWatch {
public:
    explicit MapWatch(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        m_ok = xcb_request_check(m_connection, cookie) == nullptr;
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool ok() const { return m_ok; }

    // Waits for the next top-level window mapped; its time, or nothing after the timeout.
    std::optional<Clock::time_point> nextMap()
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                std::free(event);
                if (mapped) return Clock::now();
            }
            if (xcb_connection_has_error(m_connection)) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(std::max<long long>(1, left.count())));
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_ok = false;
};

// The program started and its first window shown, in milliseconds; negative when it was not.
double TimeToWindow(MapWatch& watch, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(arguments, environment);
    if (pid == 0) return -1;
    const auto shown = watch.nextMap();
    End(pid);
    if (!shown) return -1;
    return std::chrono::duration<double, std::milli>(*shown - start).count();
}

// The figure's line; without a ratio, measured says what went wrong.
void Report(const char* measured, const char* peer, bool ok, double ratio)
{
    std::printf(
        "BENCH|start to the main window shown under Xvfb vs a bare Qt QMainWindow with a label|<=%gx the bare "
        "window|%s|%s",
        kTargetRatio, measured, ok ? "ok" : "MISSED");
    if (ratio > 0) std::printf("|%s|%.2f", peer, ratio);
    std::printf("\n");
}

}  // namespace

int main()
{
    XServer server;
    if (!server.start()) {
        std::printf(
            "BENCH|start to the main window shown under Xvfb vs a bare Qt QMainWindow with a label|<=%gx the "
            "bare window|Xvfb cannot be started|MISSED\n",
            kTargetRatio);
        return 0;
    }
    MapWatch watch(server.display);
    QTemporaryDir folder;
    // An application folder whose language is chosen, so that the main window is the first window,
    // and a runtime folder of our own for the single-copy lock.
    const QString app = QDir(folder.path()).filePath(QStringLiteral("app"));
    const QString runtime = QDir(folder.path()).filePath(QStringLiteral("runtime"));
    QFile language(QDir(app).filePath(QStringLiteral("Language.dat")));
    const char* setUpFailure = nullptr;
    if (!watch.ok())
        setUpFailure = "the root window of the benchmark's Xvfb cannot be watched";
    else if (!folder.isValid() || !QDir().mkpath(app) || !QDir().mkpath(runtime) ||
             !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
             !language.open(QIODevice::WriteOnly) || language.write("Language = 1\r\n") <= 0)
        setUpFailure = "the application folder cannot be made";
    if (setUpFailure) {
        Report(setUpFailure, "", false, 0);
        return 0;
    }
    language.close();
    const std::vector<std::string> environment =
        EnvironmentWith({{"DISPLAY", server.display},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"TARVELO_APP_DIR", QFile::encodeName(app).toStdString()},
                         {"XDG_RUNTIME_DIR", QFile::encodeName(runtime).toStdString()}});
    const std::vector<std::string> ours{TARVELO_EXECUTABLE};
    const std::vector<std::string> peer{BARE_WINDOW_EXECUTABLE};

    std::vector<double> ourMs, peerMs;
    // Round 0 warms the caches and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        const double our = TimeToWindow(watch, ours, environment);
        const double bare = TimeToWindow(watch, peer, environment);
        if (our < 0 || bare < 0) {
            Report(our < 0 ? "tarvelo showed no window" : "-", bare < 0 ? "the bare window was not shown" : "-", false,
                   0);
            return 0;
        }
        if (round == 0) continue;
        ourMs.push_back(our);
        peerMs.push_back(bare);
    }
    const double our = Median(ourMs);
    const double bare = Median(peerMs);
    const double ratio = our / bare;
    char measured[32], peerText[32];
    std::snprintf(measured, sizeof measured, "%.1f ms", our);
    std::snprintf(peerText, sizeof peerText, "%.1f ms", bare);
    Report(measured, peerText, ratio <= kTargetRatio, ratio);
    return 0;
}
