/*
 * Starts the python town server as a child process, waits for it to report its port, and drives it
 * through HTTP control calls. A Town spawns the server with spawnServer, reads its port file into
 * url_, and ends it with endServer on stop or destruction; control underlies requests, signIn and
 * the free helpers received and cutting. Channel ties the client network layer to a town:
 * startNet, the town's base address, a signed-in token, then the real-time channel, all undone by
 * stopNet. pumpUntil drives net::pump while tests wait for answers.
 */
#include "support/town.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "network/base_address.h"
#include "network/net.h"
#include "platform/platform.h"

namespace testing_town {
namespace {

// Lower-cases byte by byte; the cast to unsigned char keeps std::tolower's argument in range for
// bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Generous: on a loaded machine several test programs may start servers at once, and the first
// of them builds the shared fixture town.
constexpr int kStartSeconds = 180;

// The last bytes of a file, or the whole text when it is shorter; used for the message when the
// server fails to start.
std::string tail(const std::string& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

}  // namespace

// The argv pointers borrow the strings in args; the child's copy of memory keeps them valid until
// execvp. The parent's pid is taken before fork so the child can tell whether its parent has
// already gone.
pid_t spawnServer(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("python3"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: its own process group (ended whole), gone with the test program even when that
    // dies without running a destructor, and its output in the log, never in the test's pipe.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // PR_SET_PDEATHSIG only fires on a later parent death; if the parent died between fork and
    // prctl, the child has already been reparented and exits itself.
    if (getppid() != parent) _exit(127);
    // O_CLOEXEC closes these descriptors at exec; only the duplicates made on 0, 1 and 2 carry
    // over to python3.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log >= 0) dup2(log, 1), dup2(log, 2);
    if (none >= 0) dup2(none, 0);
    execvp("python3", argv.data());
    // Reached only when execvp fails; _exit skips the atexit handlers and stdio flushing inherited
    // from the test program.
    _exit(127);
}

// A negative pid signals the whole group, which spawnServer gave the child's pid as its id.
// SIGTERM first, then up to 100 polls 50 ms apart, 5 s in all, before SIGKILL and a blocking wait.
void endServer(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            kill(-pid, SIGKILL);  // anything it left in its group
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Each Town gets its own port and log file through uniqueName, e.g. /tmp/town_<pid>_1.port. The
// port file is polled every 50 ms for up to kStartSeconds; a positive number read from it sets
// url_, and the file is removed.
Town::Town(double pollHoldSeconds) {
    const std::string name = uniqueName("town");
    const std::string portFile = "/tmp/" + name + ".port";
    log_ = "/tmp/" + name + ".log";
    pid_ = spawnServer({TC_SOURCE_DIR "/tests/server/town_server.py", "--port-file", portFile,
                        "--work", TC_BINARY_DIR "/town-fixture", "--poll-hold",
                        std::to_string(pollHoldSeconds)},
                       log_);
    if (pid_ < 0) throw std::runtime_error("python3 could not be started");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    std::string why = "did not start in " + std::to_string(kStartSeconds) + " s";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port && port > 0) {
            url_ = "http://127.0.0.1:" + std::to_string(port);
            std::remove(portFile.c_str());
            return;
        }
        // The child ended before writing a port: it is reaped here, and pid_ of -1 makes the
        // endServer call below do nothing.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            why = "exited";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A throwing constructor runs no destructor: the server is ended here.
    endServer(pid_);
    pid_ = -1;
    // The log is read before stop(), which deletes it.
    const std::string log = tail(log_, 4000);
    stop();
    std::remove(portFile.c_str());
    throw std::runtime_error("the town server " + why + "; its log:\n" + log);
}

Town::~Town() { stop(); }

// Repeatable: a second call finds pid_ at -1 and log_ empty and does nothing.
void Town::stop() {
    endServer(pid_);
    pid_ = -1;
    if (!log_.empty()) std::remove(log_.c_str());
    log_.clear();
}

// An empty body argument selects GET; the answer's body is parsed whatever its status.
json::Value Town::control(const std::string& what, const std::string& body) {
    const plat::Response r = plat::request(body.empty() ? "GET" : "POST",
                                           url_ + "/_control/" + what, {}, body, 10000);
    return json::parseRange(r.body.data(), r.body.data() + r.body.size());
}

// Keeps the logged requests whose path matches exactly, moving them out of the fetched copy in
// their logged order.
json::Value Town::requests(const std::string& path) {
    json::Value all = control("requests");
    json::Value out;
    out.kind = json::KindArray;
    for (json::Value& r : all.elements) {
        if (r.get("path").str() == path) out.elements.push_back(std::move(r));
    }
    return out;
}

// Creates the account through the control interface with a fixed password and returns the answer's
// token field.
std::string Town::signIn(const std::string& name) {
    return control("account", "{\"name\":\"" + name + "\",\"password\":\"secret-words\"}")
        .get("token")
        .str();
}

// done() is checked after each pump, with 3 ms between rounds; after the deadline one last pump
// and check still counts an answer that came during the final sleep.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        net::pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    net::pump();
    return done();
}

// Header names are compared case-insensitively; each logged header is a [name, value] pair.
bool hasHeader(const json::Value& request, const std::string& name) {
    for (const json::Value& h : request.get("headers").items()) {
        if (lower(h.at(0).str()) == lower(name)) return true;
    }
    return false;
}

// The value of the first header whose name matches.
std::string header(const json::Value& request, const std::string& name) {
    for (const json::Value& h : request.get("headers").items()) {
        if (lower(h.at(0).str()) == lower(name)) return h.at(1).str();
    }
    return "";
}

// The static initialiser runs once per process, giving each test program its own data folder made
// by mkdtemp under /tmp; the HTTP layer and the network are started on every call.
void startNet() {
    static const bool once = [] {
        char folder[] = "/tmp/tc-net-test-XXXXXX";
        plat::setDataOverride(mkdtemp(folder));
        return true;
    }();
    (void)once;
    plat::httpInit();
    net::init();
}

// Shuts the network down, then clears the token and restores the default base, so a later startNet
// begins from the start state.
void stopNet() {
    net::shutdown();
    net::setToken("");
    net::setBase(net::defaultBase());
}

// Process id plus a per-process counter: stem "town" in process 4242 gives "town_4242_1", then
// "town_4242_2".
std::string uniqueName(const std::string& stem) {
    static int counter = 0;
    return stem + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// The token comes from the town's control interface; the real-time channel starts last, once the
// network, the base address and the token are in place.
Channel::Channel(Town& town, const std::string& stem) : name(uniqueName(stem)) {
    startNet();
    net::setBase(town.url());
    net::setToken(town.signIn(name));
    net::rtStart();
}

Channel::~Channel() { stopNet(); }

// Each logged message's "t" field is compared, and a match adds 1.
size_t received(Town& town, const std::string& type) {
    size_t n = 0;
    const json::Value all = town.control("messages");
    for (const json::Value& m : all.items()) n += m.get("msg").get("t").str() == type;
    return n;
}

// True while any session of that user still has its cutting flag set.
bool cutting(Town& town, const std::string& user) {
    const json::Value sessions = town.control("sessions");
    for (const json::Value& s : sessions.items())
        if (s.get("user").str() == user && s.get("cutting").boolean) return true;
    return false;
}

}  // namespace testing_town
