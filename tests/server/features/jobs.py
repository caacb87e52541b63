"""The town server's jobs: the board, taking and quitting a job, work at the spots of "central"
and story time at the library.

    jobs                 -> "jobBoard" {job, season, jobs: [{id, open, today}]}
    jobTake {id}         -> "job" {id, today, cap} (an unknown id changes nothing)
    jobQuit              -> "job" {id: ""}
    work {kind, i}       on a spot of the held job: "jobSpot" {kind, i, at: a minute later},
                         "paid" {job, coins, today, cap} to the worker and "working"
                         {id, kind, until} to everyone on the map; the dumpster and the tub
                         only "working"
    work {kind: "story"} with the job "library": "story" {by, end, lines a second apart, cheer}
                         to everyone on the map

Entering "central" queues "jobSpots" with every spot due and the season, which
/_control/config {"season": ...} sets (default "autumn").
"""
import time

JOBS = {"trash": {"cap": 10, "pay": 5}, "cafe": {"cap": 8, "pay": 4},
        "leaves": {"cap": 12, "pay": 3}, "snow": {"cap": 6, "pay": 6},
        "library": {"cap": 3, "pay": 0}}
# Spot kind of a "work" message: (the job it needs, its due list)
SPOTS = {"bin": ("trash", "trash"), "table": ("cafe", "cafe"), "leaves": ("leaves", "leaves"),
         "snow": ("snow", "snow")}
HELPERS = {"dump": ("trash", "leaves"), "tub": ("cafe",)}
STORY = ["Once upon a time, a cat lived in the library.",
         "Every night she read one book.",
         "And then she fell asleep. The end."]


def now_ms():
    return int(time.time() * 1000)


def reset(town):
    town.jobs_held = {}    # citizen name (lower case) -> job id
    town.jobs_today = {}   # (citizen name, job id) -> count
    town.jobs_season = "autumn"


def config(town, req):
    if "season" in req:
        town.jobs_season = str(req["season"])


def enter(town, session, name):
    if name != "central":
        return []
    return [{"t": "jobSpots", "season": town.jobs_season, "trash": [0, 0], "cafe": [0, 0],
             "leaves": [0, 0, 0], "snow": [0, 0]}]


def job_message(town, who, job):
    if not job:
        return {"t": "job", "id": ""}
    return {"t": "job", "id": job, "today": town.jobs_today.get((who, job), 0),
            "cap": JOBS[job]["cap"]}


def react(town, session, msg, account):
    t = msg.get("t")
    who = session.name.lower()
    held = town.jobs_held.get(who, "")
    if t == "jobs":
        town.queue_to(session, [{
            "t": "jobBoard", "job": held, "season": town.jobs_season,
            "jobs": [{"id": j, "open": town.jobs_today.get((who, j), 0) < d["cap"],
                      "today": town.jobs_today.get((who, j), 0)} for j, d in JOBS.items()]}])
        return True
    if t == "jobTake":
        job = msg.get("id")
        if isinstance(job, str) and job in JOBS:
            town.jobs_held[who] = job
            held = job
        town.queue_to(session, [job_message(town, who, held)])
        return True
    if t == "jobQuit":
        town.jobs_held.pop(who, None)
        town.queue_to(session, [job_message(town, who, "")])
        return True
    if t != "work":
        return False
    kind, i, pid = msg.get("kind"), msg.get("i"), account.get("id", 0)
    if kind == "story":
        if held == "library" and session.map == "library":
            start = now_ms()
            lines = [[start + 1000 * k, line] for k, line in enumerate(STORY)]
            town.to_map(session, [{"t": "story", "by": pid, "title": "The library cat",
                                   "end": start + 1000 * len(STORY) + 1000, "lines": lines,
                                   "cheer": "Hooray!"}])
        return True
    until = now_ms() + 3000
    if kind in SPOTS and isinstance(i, int) and held == SPOTS[kind][0]:
        due = SPOTS[kind][1]
        today = town.jobs_today.get((who, held), 0) + 1
        town.jobs_today[(who, held)] = today
        town.to_map(session, [{"t": "jobSpot", "kind": due, "i": i, "at": now_ms() + 60000}])
        town.queue_to(session, [{"t": "paid", "job": held, "coins": JOBS[held]["pay"],
                                 "today": today, "cap": JOBS[held]["cap"]}])
        town.to_map(session, [{"t": "working", "id": pid, "kind": kind, "until": until}])
    elif kind in HELPERS and held in HELPERS[kind]:
        town.to_map(session, [{"t": "working", "id": pid, "kind": kind, "until": until}])
    return True
