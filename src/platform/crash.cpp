// The crash report: "crash.txt" in the data folder when a fatal signal arrives (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) or an exception escapes every handler (the terminate handler aborts).
//
//   line 1   "exception %08lx at %p": the signal number and the faulting instruction
//   then     up to 48 frames, innermost first: "  " + symbol (or "?"), and where known
//            "  " + source file ":" line
//
// The report is written twice. First, from the handler with async-signal-safe calls only, the
// header and the raw frame addresses, so something is on disk whatever happens next. Then the
// frames are named by a fresh copy of the program started with a raw fork and exec: the fault
// may have happened inside the allocator with its lock held, so the faulting process allocates
// nothing after the fault. The naming process reads the crashed process's module map, runs
// addr2line over the debug information and writes "crash.txt.part", which replaces the raw
// report. An alarm bounds everything after the fault: when it rings, the naming process is
// killed and the process ends as it would have without the report. Otherwise the signal is
// raised again with its default action once the naming process has ended.
//
//   [SECTION] Path and alternate stacks
//   [SECTION] Async-signal-safe writing
//   [SECTION] Naming the frames (in the naming process)
//   [SECTION] Handlers
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/folders.h"
#include "platform/options.h"
#include "platform/platform.h"

extern char** environ;

namespace plat {
namespace {

constexpr int kMaxFrames = 48;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 128 * 1024;
constexpr int kNamingSeconds = 6;   // addr2line's time in the naming process, all modules
constexpr unsigned kReportSeconds = 10;  // everything after the fault, naming included

// ---------------------------------------------------------------------------------------------
// [SECTION] Path and alternate stacks
// ---------------------------------------------------------------------------------------------

// Fixed before any crash can need them: the handler may not allocate.
char gFolder[4096];
char gReport[4096 + 16];
std::atomic<long> gOwner{0};  // thread id of the crash being reported

// The process's own command line, its program name first. The entry installs the handler
// before it reads the command line, so the handler reads it here.
std::vector<std::string> ownArguments() {
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
}

// The data folder as dataDir() will resolve it, "--data" included.
std::string dataFolderNow(std::vector<std::string> args) {
    if (!args.empty()) args.erase(args.begin());
    const Options o = readOptions(args, [](const std::string&) { return true; });
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return dataFolderFor(o.data, xdg ? xdg : "", home ? home : "", exeDir());
}

void copyPath(char* out, size_t size, const std::string& folder, const char* name) {
    std::snprintf(out, size, "%s%s", folder.c_str(), name);
}

// One alternate signal stack per thread, so a stack overflow can still be reported. It is
// given back when the thread ends.
struct AltStack {
    void* memory = nullptr;
    AltStack() {
        memory = std::malloc(kAltStackSize);
        if (!memory) return;
        stack_t st{};
        st.ss_sp = memory;
        st.ss_size = kAltStackSize;
        if (sigaltstack(&st, nullptr) != 0) {
            std::free(memory);
            memory = nullptr;
        }
    }
    ~AltStack() {
        if (!memory) return;
        stack_t st{};
        st.ss_flags = SS_DISABLE;
        sigaltstack(&st, nullptr);
        std::free(memory);
    }
    AltStack(const AltStack&) = delete;
    AltStack& operator=(const AltStack&) = delete;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Async-signal-safe writing
// ---------------------------------------------------------------------------------------------

// A line buffer filled without the C library's formatting.
struct Line {
    char text[160];
    size_t n = 0;
    void add(const char* s) {
        while (*s && n < sizeof text - 1) text[n++] = *s++;
    }
    // Lower-case hexadecimal, at least `width` digits.
    void hex(uintptr_t v, int width) {
        char digits[2 * sizeof v];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v);
        for (int i = count; i < width && n < sizeof text - 1; ++i) text[n++] = '0';
        while (count > 0 && n < sizeof text - 1) text[n++] = digits[--count];
    }
    // As "%p" prints it.
    void pointer(uintptr_t v) {
        if (!v) return add("(nil)");
        add("0x");
        hex(v, 1);
    }
    void write(int fd) {
        text[n++] = '\n';
        for (size_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, text + done, n - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        n = 0;
    }
};

// "exception %08lx at %p" with the signal and the faulting instruction.
Line header(int sig, uintptr_t at) {
    Line l;
    l.add("exception ");
    l.hex(static_cast<unsigned long>(sig), 8);
    l.add(" at ");
    l.pointer(at);
    return l;
}

int openReport(const char* path) {
    mkdir(gFolder, 0700);  // the data folder may not exist yet this early
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Naming the frames (in the naming process)
// ---------------------------------------------------------------------------------------------

// The naming process's command line: the program's own name, this mode, the report's path,
// the crashed process's id, the signal, the faulting instruction and the raw frames (the last
// three in hexadecimal).
char gNamingMode[] = "--name-crash-frames";

struct FrameName {
    std::string symbol = "?";
    std::string file;  // empty when unknown
    long line = 0;
};

struct Mapping {
    uintptr_t start = 0, end = 0;
    std::string path;
};

// The crashed process's file mappings, from its /proc maps (it waits for this process).
std::vector<Mapping> readMappings(long pid) {
    std::vector<Mapping> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        unsigned long start = 0, end = 0, offset = 0;
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %lx %*s %*s %n", &start, &end, &offset,
                        &pathAt) < 3 ||
            pathAt <= 0 || static_cast<size_t>(pathAt) >= line.size() || line[pathAt] != '/') {
            continue;
        }
        std::string path = line.substr(static_cast<size_t>(pathAt));
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
            path.resize(path.size() - deleted.size());
        }
        out.push_back({start, end, path});
    }
    return out;
}

// True for a position-dependent executable, whose debug information holds absolute addresses.
bool fixedAddresses(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[18] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return std::memcmp(head, "\x7f" "ELF", 4) == 0 && (head[16] | (head[17] << 8)) == 2;  // ET_EXEC
}

// Runs addr2line on one module's addresses until the deadline; false when it cannot be run.
bool addr2line(const std::string& module, const std::vector<uintptr_t>& addresses,
               std::vector<FrameName*>& names, time_t deadline) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    std::vector<std::string> args = {"addr2line", "-f", "-C", "-e", module};
    for (uintptr_t a : addresses) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(a));
        args.emplace_back(buf);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "addr2line", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (;;) {
        const ssize_t r = read(out[0], buf, sizeof buf);
        if (r > 0) {
            text.append(buf, static_cast<size_t>(r));
        } else if (r == 0 || time(nullptr) > deadline) {
            break;
        } else {
            usleep(10000);
        }
    }
    close(out[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    // Two lines per address: the function ("??" when unknown), then "file:line" ("??:0").
    size_t pos = 0;
    for (FrameName* name : names) {
        const size_t e1 = text.find('\n', pos);
        if (e1 == std::string::npos) return true;
        const size_t e2 = text.find('\n', e1 + 1);
        if (e2 == std::string::npos) return true;
        const std::string function = text.substr(pos, e1 - pos);
        const std::string where = text.substr(e1 + 1, e2 - e1 - 1);
        pos = e2 + 1;
        if (function != "??" && !function.empty()) name->symbol = function;
        const size_t colon = where.rfind(':');
        if (colon != std::string::npos && where.compare(0, 2, "??") != 0) {
            const long line = std::strtol(where.c_str() + colon + 1, nullptr, 10);
            if (line > 0) {
                name->file = where.substr(0, colon);
                name->line = line;
            }
        }
    }
    return true;
}

// Names every frame from the debug information (or the symbol tables) of its module. Return
// addresses point after their call, so all frames but the innermost are looked up one byte
// earlier.
std::vector<FrameName> nameFrames(long pid, const std::vector<uintptr_t>& frames) {
    std::vector<FrameName> names(frames.size());
    const std::vector<Mapping> mappings = readMappings(pid);
    struct Module {
        std::string path;
        std::vector<uintptr_t> addresses;
        std::vector<FrameName*> names;
    };
    std::vector<Module> modules;
    for (size_t i = 0; i < frames.size(); ++i) {
        const uintptr_t pc = frames[i] - (i > 0 ? 1 : 0);
        const Mapping* hit = nullptr;
        for (const Mapping& m : mappings) {
            if (pc >= m.start && pc < m.end) hit = &m;
        }
        if (!hit) continue;
        // The module's load address is where its first mapping starts.
        uintptr_t base = hit->start;
        for (const Mapping& m : mappings) {
            if (m.path == hit->path) base = std::min(base, m.start);
        }
        Module* module = nullptr;
        for (Module& candidate : modules) {
            if (candidate.path == hit->path) module = &candidate;
        }
        if (!module) {
            modules.push_back({hit->path, {}, {}});
            module = &modules.back();
        }
        module->addresses.push_back(fixedAddresses(hit->path) ? pc : pc - base);
        module->names.push_back(&names[i]);
    }
    const time_t deadline = time(nullptr) + kNamingSeconds;
    for (Module& m : modules) addr2line(m.path, m.addresses, m.names, deadline);
    return names;
}

// The naming process: writes the named report beside the raw one and puts it in its place.
// Only a report called "crash.txt" is written, and only for the process that started this one.
int nameCrash(const std::vector<std::string>& args) {
    if (args.size() < 6) return 1;
    const std::string& report = args[2];
    const std::string name = "/crash.txt";
    if (report.size() <= name.size() ||
        report.compare(report.size() - name.size(), name.size(), name) != 0) {
        return 1;
    }
    const long pid = std::strtol(args[3].c_str(), nullptr, 10);
    if (pid <= 0 || pid != static_cast<long>(getppid())) return 1;
    const int sig = static_cast<int>(std::strtol(args[4].c_str(), nullptr, 16));
    const uintptr_t at = std::strtoull(args[5].c_str(), nullptr, 16);
    std::vector<uintptr_t> frames;
    for (size_t i = 6; i < args.size() && frames.size() < static_cast<size_t>(kMaxFrames); ++i) {
        frames.push_back(std::strtoull(args[i].c_str(), nullptr, 16));
    }

    const std::vector<FrameName> names = nameFrames(pid, frames);
    const std::string part = report + ".part";
    FILE* f = std::fopen(part.c_str(), "w");
    if (!f) return 1;
    Line l = header(sig, at);
    std::fprintf(f, "%.*s\n", static_cast<int>(l.n), l.text);
    for (const FrameName& n : names) {
        if (n.file.empty()) {
            std::fprintf(f, "  %s\n", n.symbol.c_str());
        } else {
            std::fprintf(f, "  %s  %s:%ld\n", n.symbol.c_str(), n.file.c_str(), n.line);
        }
    }
    if (std::fclose(f) != 0 || std::rename(part.c_str(), report.c_str()) != 0) {
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Handlers
// ---------------------------------------------------------------------------------------------

// The naming process's command line, laid out before any crash: the handler only fills in the
// numbers.
char gArgText[kMaxFrames + 3][24];
char* gArgv[kMaxFrames + 7];
char gProgramName[] = "tambercity";

volatile sig_atomic_t gSignal = 0;  // the signal being reported
volatile pid_t gNamer = 0;          // the naming process, once started

long threadId() { return static_cast<long>(syscall(SYS_gettid)); }

uintptr_t faultingInstruction(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
    if (context) {
        return static_cast<uintptr_t>(
            static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
    }
#elif defined(__aarch64__)
    if (context) return static_cast<uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#endif
    return reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
}

// Writes a number as text into one of the argument buffers.
void putNumber(char* out, uintptr_t v, bool decimal) {
    char digits[24];
    int count = 0;
    const unsigned base = decimal ? 10 : 16;
    do {
        digits[count++] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v && count < 20);
    int n = 0;
    while (count > 0) out[n++] = digits[--count];
    out[n] = '\0';
}

// Ends the process with the reported signal's default action.
[[noreturn]] void endWithSignal(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// The naming step took too long (or the unwinder hung): the naming process and whatever it
// started go, and the process ends with the raw report.
void onAlarm(int) {
    const pid_t namer = gNamer;
    if (namer > 0) {
        kill(-namer, SIGKILL);
        kill(namer, SIGKILL);
    }
    endWithSignal(gSignal);
}

// Starts the naming process and waits for it. A raw fork: the C library's fork would run the
// fork handlers and take the allocator's locks, which the faulting thread may hold.
void runNamer(int sig, uintptr_t at, void* const* frames, int count) {
    putNumber(gArgText[0], static_cast<uintptr_t>(getpid()), true);
    putNumber(gArgText[1], static_cast<uintptr_t>(sig), false);
    putNumber(gArgText[2], at, false);
    int n = 0;
    gArgv[n++] = gProgramName;
    gArgv[n++] = gNamingMode;
    gArgv[n++] = gReport;
    for (int i = 0; i < 3; ++i) gArgv[n++] = gArgText[i];
    for (int i = 0; i < count; ++i) {
        putNumber(gArgText[3 + i], reinterpret_cast<uintptr_t>(frames[i]), false);
        gArgv[n++] = gArgText[3 + i];
    }
    gArgv[n] = nullptr;

    const long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) {
        // The child: only system calls until exec.
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve("/proc/self/exe", gArgv, environ);
        _exit(127);
    }
    if (pid < 0) return;
    gNamer = static_cast<pid_t>(pid);
    while (waitpid(static_cast<pid_t>(pid), nullptr, 0) < 0 && errno == EINTR) {
    }
}

void onSignal(int sig, siginfo_t* info, void* context) {
    long expected = 0;
    const long self = threadId();
    if (!gOwner.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            // A fault while reporting: end with the default action.
            signal(sig, SIG_DFL);
            return;
        }
        for (;;) pause();  // another thread is reporting; the process ends with it
    }
    gSignal = sig;
    struct sigaction alarmAction {};
    alarmAction.sa_handler = onAlarm;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, nullptr);
    sigset_t alarmSet;
    sigemptyset(&alarmSet);
    sigaddset(&alarmSet, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarmSet, nullptr);  // this thread takes the alarm at least
    alarm(kReportSeconds);

    const uintptr_t at = faultingInstruction(info, context);
    const int fd = openReport(gReport);
    if (fd >= 0) header(sig, at).write(fd);

    // The handler's own frames come first; the report starts at the faulting instruction.
    void* frames[kMaxFrames + 16];
    int count = backtrace(frames, kMaxFrames + 16);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(frames[i]) == at) {
            first = i;
            break;
        }
    }
    void* const* report = frames + first;
    count = std::min(count - first, kMaxFrames);
    if (fd >= 0) {
        for (int i = 0; i < count; ++i) {
            Line l;
            l.add("  ");
            l.pointer(reinterpret_cast<uintptr_t>(report[i]));
            l.write(fd);
        }
        close(fd);
        runNamer(sig, at, report, count);
    }
    alarm(0);
    signal(sig, SIG_DFL);
    raise(sig);
}

// An exception that escapes every handler: its type and text go to the standard error, and
// the abort that follows writes the report with the thrower's frames still on the stack.
[[noreturn]] void onTerminate() {
    if (const std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tambercity: uncaught %s: %s\n", typeid(e).name(), e.what());
        } catch (...) {
            std::fprintf(stderr, "tambercity: uncaught exception\n");
        }
    }
    std::abort();
}

}  // namespace

void installCrashHandler() {
    const std::vector<std::string> args = ownArguments();
    if (args.size() > 1 && args[1] == gNamingMode) _exit(nameCrash(args));
    const std::string folder = dataFolderNow(args);
    std::snprintf(gFolder, sizeof gFolder, "%s", folder.c_str());
    if (std::strlen(gFolder) > 1) gFolder[std::strlen(gFolder) - 1] = '\0';  // no trailing "/"
    copyPath(gReport, sizeof gReport, folder, "crash.txt");

    // The first backtrace loads the unwinder; it must not happen inside a handler.
    void* warm[4];
    backtrace(warm, 4);

    crashHandlerForThread();
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);
}

void crashHandlerForThread() { thread_local AltStack stack; }

}  // namespace plat
