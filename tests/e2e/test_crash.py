"""The crash report: crash_check faults on purpose (a null write, an abort, an uncaught
exception, a null write on a worker thread, a fault 100 calls deep, a fault inside malloc with
the allocator's lock held) and each run must leave a crash.txt in its data folder with the right
first line and named frames, and end by its signal. A naming step that hangs ends the process
with the raw report."""
import os
import re
import signal

from harness import Session, check

CASES = [
    # console command, signal, a frame that must be named, a frame that must not be there
    ("null", signal.SIGSEGV, "nullWrite", None),
    ("abort", signal.SIGABRT, "abortNow", None),
    ("throw", signal.SIGABRT, "throwUncaught", None),
    ("worker", signal.SIGSEGV, "workerFault", "game::console"),
    ("deep", signal.SIGSEGV, "deepFault", None),
    ("malloc", signal.SIGSEGV, "faultInAllocator", None),
]
FRAME = re.compile(r"^  (\S.*?)(?:  (\S+):(\d+))?$")


def report(run):
    path = os.path.join(run.folder, "data", "crash.txt")
    return open(path).read().splitlines() if os.path.exists(path) else []


with Session() as s:
    program = s.program("crash_check")
    for command, sig, named, absent in CASES:
        run = s.run(["wait 0.2", "game " + command, "wait 5", "quit"], program=program,
                    name=command, timeout=60)
        lines = report(run)
        if command == "malloc" and "malloc -> unsupported" in run.game_log():
            print("skip malloc: the sanitizer runtime owns the allocator")
            continue
        check(run.rc == -sig, "%s: ends by %s (rc %s)" % (command, sig.name, run.rc))
        if not check(len(lines) > 1, "%s: crash.txt has a header and frames" % command):
            continue
        check(re.fullmatch(r"exception %08x at 0x[0-9a-f]+" % sig, lines[0]) is not None,
              "%s: first line %r" % (command, lines[0]))
        frames = [FRAME.match(l) for l in lines[1:]]
        check(all(frames), "%s: every frame line is well formed" % command)
        symbols = [m.group(1) for m in frames if m]
        check(any(named in x for x in symbols), "%s: a frame names %s" % (command, named))
        check(any(m and m.group(2) and m.group(2).endswith("main.cpp") for m in frames),
              "%s: a frame has its file and line" % command)
        if absent:
            check(not any(absent in x for x in symbols),
                  "%s: only the faulting thread's stack (no %s)" % (command, absent))
        if command == "deep":
            check(len(lines) == 49, "deep: 48 frames at most (%d lines)" % len(lines))
        check(not os.path.exists(run.path("data/crash.txt.part")), "%s: no part file left" % command)

    # A later crash replaces the earlier report.
    data = os.path.join(s.folder, "again-data")
    s.run(["wait 0.2", "game deep", "wait 5", "quit"], program=program, data=data, name="first")
    s.run(["wait 0.2", "game abort", "wait 5", "quit"], program=program, data=data, name="second")
    lines = open(os.path.join(data, "crash.txt")).read().splitlines()
    check(lines[0].startswith("exception 00000006 "), "second crash's header replaces the first")
    check(len(lines) < 49, "no frames of the first report are left (%d lines)" % len(lines))

    # The naming step hangs (its addr2line stops the naming process): the alarm ends the
    # process by its own signal, and the raw report stays.
    tools = os.path.join(s.folder, "stopping-tools")
    os.makedirs(tools, exist_ok=True)
    with open(os.path.join(tools, "addr2line"), "w") as f:
        f.write("#!/bin/sh\nkill -STOP $PPID\n")
    os.chmod(os.path.join(tools, "addr2line"), 0o755)
    run = s.run(["wait 0.2", "game null", "wait 5", "quit"], program=program, name="hang",
                env={"PATH": tools + os.pathsep + os.environ.get("PATH", "")}, timeout=60)
    lines = report(run)
    check(run.rc == -signal.SIGSEGV, "hang: ends by SIGSEGV (rc %s)" % run.rc)
    check(len(lines) > 1 and lines[0].startswith("exception 0000000b ")
          and all(re.fullmatch(r"  0x[0-9a-f]+", l) for l in lines[1:]),
          "hang: the raw report stays (%r)" % lines[:2])
