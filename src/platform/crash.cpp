// The crash report: "crash.txt" in the data folder when a fatal signal arrives (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) or an exception escapes every handler (the terminate handler aborts).
//
//   line 1   "exception %08lx at %p": the signal number and the faulting instruction
//   then     up to 48 frames, innermost first: "  " + symbol (or "?"), and where known
//            "  " + source file ":" line
//
// The report is written twice. First, from the handler with async-signal-safe calls only, the
// header and the raw frame addresses, so something is on disk whatever happens next. Then, best
// effort, the frames are named (addr2line over the debug information, else the dynamic symbol
// table) into "crash.txt.part", which replaces the raw report. The signal is then raised again
// with its default action, so the process ends as it would have without the report.
//
//   [SECTION] Path and alternate stacks
//   [SECTION] Async-signal-safe writing
//   [SECTION] Naming the frames
//   [SECTION] Handlers
#include <dlfcn.h>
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
constexpr int kSymboliserSeconds = 5;

// ---------------------------------------------------------------------------------------------
// [SECTION] Path and alternate stacks
// ---------------------------------------------------------------------------------------------

// Fixed before any crash can need them: the handler may not allocate.
char gFolder[4096];
char gReport[4096 + 16];
char gPart[4096 + 16];
std::atomic<long> gOwner{0};  // thread id of the crash being reported

// The data folder as dataDir() will resolve it. The entry installs the handler before it reads
// the command line, so "--data" is read here from the process's own arguments.
std::string dataFolderNow() {
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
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
// [SECTION] Naming the frames
// ---------------------------------------------------------------------------------------------

struct FrameName {
    std::string symbol = "?";
    std::string file;  // empty when unknown
    long line = 0;
};

// Runs addr2line on one module's offsets; false when it cannot be run or does not answer.
bool addr2line(const char* module, const std::vector<uintptr_t>& offsets,
               std::vector<FrameName*>& names) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    std::vector<std::string> args = {"addr2line", "-f", "-C", "-e", module};
    for (uintptr_t o : offsets) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(o));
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
    // Read with a deadline: a symboliser that hangs must not keep the process alive.
    std::string text;
    const time_t deadline = time(nullptr) + kSymboliserSeconds;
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

// Names every frame: the dynamic symbol table first, then the debug information of each
// module through addr2line where it can be run. Return addresses point after their call, so
// all frames but the innermost are looked up one byte earlier.
std::vector<FrameName> nameFrames(void* const* frames, int count) {
    std::vector<FrameName> names(static_cast<size_t>(count));
    struct Module {
        std::string path;
        std::vector<uintptr_t> offsets;
        std::vector<FrameName*> names;
    };
    std::vector<Module> modules;
    for (int i = 0; i < count; ++i) {
        const uintptr_t pc = reinterpret_cast<uintptr_t>(frames[i]) - (i > 0 ? 1 : 0);
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(pc), &info) || !info.dli_fname) continue;
        if (info.dli_sname) names[i].symbol = info.dli_sname;
        std::string path = info.dli_fname;
        if (path.empty() || path[0] != '/') {
            char exe[4096];
            const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
            if (n > 0) path.assign(exe, static_cast<size_t>(n));
        }
        Module* m = nullptr;
        for (Module& candidate : modules) {
            if (candidate.path == path) m = &candidate;
        }
        if (!m) {
            modules.push_back({path, {}, {}});
            m = &modules.back();
        }
        m->offsets.push_back(pc - reinterpret_cast<uintptr_t>(info.dli_fbase));
        m->names.push_back(&names[i]);
    }
    for (Module& m : modules) addr2line(m.path.c_str(), m.offsets, m.names);
    return names;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Handlers
// ---------------------------------------------------------------------------------------------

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
    const uintptr_t at = faultingInstruction(info, context);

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

    const int fd = openReport(gReport);
    if (fd >= 0) {
        header(sig, at).write(fd);
        for (int i = 0; i < count; ++i) {
            Line l;
            l.add("  ");
            l.pointer(reinterpret_cast<uintptr_t>(report[i]));
            l.write(fd);
        }
        close(fd);
    }

    // Best effort from here on.
    const std::vector<FrameName> names = nameFrames(report, count);
    if (FILE* f = std::fopen(gPart, "w")) {
        Line l = header(sig, at);
        std::fprintf(f, "%.*s\n", static_cast<int>(l.n), l.text);
        for (const FrameName& name : names) {
            if (name.file.empty()) {
                std::fprintf(f, "  %s\n", name.symbol.c_str());
            } else {
                std::fprintf(f, "  %s  %s:%ld\n", name.symbol.c_str(), name.file.c_str(), name.line);
            }
        }
        if (std::fclose(f) == 0) rename(gPart, gReport);
    }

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
    const std::string folder = dataFolderNow();
    std::snprintf(gFolder, sizeof gFolder, "%s", folder.c_str());
    if (std::strlen(gFolder) > 1) gFolder[std::strlen(gFolder) - 1] = '\0';  // no trailing "/"
    copyPath(gReport, sizeof gReport, folder, "crash.txt");
    copyPath(gPart, sizeof gPart, folder, "crash.txt.part");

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
