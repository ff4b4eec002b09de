#!/usr/bin/env bash
# Bad-input and fault sweep of the optimiser and the learner. Orvik runs on the example
# optimisation (data/examples/orvik, a short run: POPULATIONSIZE 4, NUMGENS 1) with one fault
# at a time: every key of orvik.par given a bad value (none, abc, 36.5, -1, the key in lower
# case), the file empty, garbage or with a byte-order mark, a folder in place of a template,
# the seed file or orvik.par, an output or the console on /dev/full or closed, children that
# hang (from the start or after three designs), crash, end with status 200 or are not executable,
# a learner that cannot write its rules, and kills at three moments with an earlier run's best
# designs in ORVIKR/ (the set left must be complete and marked, or unmarked). lum runs on a small input with one fault at a time (a value missing in an
# example, a negative or out-of-range value, an unclosed comment, its output on /dev/full) and
# on 1000 and 2000 one-example classes (time printed, not judged).
#
# A case fails when it ends with status 0 where a fault must stop the run (or the other way
# round), when it takes more than --limit seconds, when the message names neither the file nor
# its line or key, or when a cut result is left (a *.part file).
#
#   bench/orvik-lum-sweep.sh [--build DIR] [--jobs N] [--only orvik|lum] [--all] [--limit S]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
exec nice python3 - "$src" "$@" <<'PYTHON'
import argparse, concurrent.futures as cf, os, random, shutil, signal, subprocess, sys, tempfile, time

src = sys.argv[1]
ap = argparse.ArgumentParser(prog="orvik-lum-sweep.sh")
ap.add_argument("--build", default=os.path.join(src, "build/release"))
ap.add_argument("--jobs", type=int, default=3)
ap.add_argument("--only", action="append")
ap.add_argument("--all", action="store_true")
ap.add_argument("--limit", type=float, default=60.0)
args = ap.parse_args(sys.argv[2:])
build = os.path.abspath(args.build)
orvik_bin, ifrimo_bin, lum_bin = (os.path.join(build, p) for p in ("optimizer/Orvik", "simulator/ifrimo", "learner/lum"))
example = os.path.join(src, "data/examples/orvik")
SHORT = "POPULATIONSIZE 4\nNUMGENS 1\nCHILD_TIME_LIMIT 5\n"

def write(path, text, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode("latin-1"))
    if mode: os.chmod(path, mode)

def lay_out(d):
    for n in os.listdir(example): shutil.copy(os.path.join(example, n), d)
    subprocess.run(["bash", os.path.join(src, "scripts/make-datafolder.sh"), os.path.join(d, "COILS/FRIMO")],
                   check=True, stdout=subprocess.DEVNULL)
    shutil.copy(os.path.join(src, "data/examples/FRIMO.OPC"), os.path.join(d, "COILS/Frimo.opc"))
    for sub in ("ORVIKR", "COILS/HX/HIST", "prog/COILS/FRIMO"): os.makedirs(os.path.join(d, sub), exist_ok=True)
    shutil.copy(orvik_bin, os.path.join(d, "prog/Orvik"))
    shutil.copy(ifrimo_bin, os.path.join(d, "prog/COILS/FRIMO/IFRIMO"))
    shutil.copy(lum_bin, os.path.join(d, "prog/lum"))
    with open(os.path.join(d, "orvik.par"), "a") as f: f.write(SHORT)

# --- Orvik cases: (name, edit(d), must_fail, words the message must hold) ----------------------
def par_line(key, value):
    def edit(d):
        p = os.path.join(d, "orvik.par")
        lines = [l for l in open(p).read().split("\n") if l and not l.startswith(key + " ")]
        open(p, "w").write("\n".join(lines + [key + (" " + value if value is not None else "")]) + "\n")
    return edit

def replace_par(text):
    return lambda d: write(os.path.join(d, "orvik.par"), text)

def folder_at(rel):
    def edit(d):
        p = os.path.join(d, rel)
        if os.path.exists(p): os.remove(p)
        os.makedirs(p)
    return edit

def full_at(rel):
    return lambda d: os.symlink("/dev/full", os.path.join(d, rel))

def child(rel, script):
    return lambda d: write(os.path.join(d, rel), script, 0o755)

def both(*edits):
    def edit(d):
        for e in edits: e(d)
    return edit

INT_KEYS = ["NUMBEROFTUBES", "NUMBEROFROWS", "POPULATIONSIZE", "NUMGENS", "TRACE", "RANDOM_SEED", "MIN_INLETS",
            "MAX_INLETS", "MAX_FED", "NUM-OPTRIES", "ORVIKPERSIST", "P_PROBE", "L_PROBE"]
orvik_cases = [("valid", lambda d: None, False, [])]
for key in INT_KEYS:
    for v in (None, "abc", "36.5", "nan"):
        orvik_cases.append((f"{key} {v}", par_line(key, v), True, ["orvik.par", "line", key]))
    orvik_cases.append((f"{key.lower()} in lower case", par_line(key.lower(), "2"), True, ["orvik.par", "line", key.lower()]))
for key in ("NUMBEROFTUBES", "NUMBEROFROWS", "POPULATIONSIZE", "MIN_INLETS", "MAX_FED"):
    orvik_cases.append((f"{key} -1", par_line(key, "-1"), True, ["orvik.par", key]))
for key in ("MAX_DIST", "DUAL_MODE_CONDENSER_W"):
    orvik_cases.append((f"{key} abc", par_line(key, "abc"), True, ["orvik.par", "line", key]))
orvik_cases += [
    ("empty orvik.par", replace_par(""), True, ["orvik.par"]),
    ("garbage orvik.par", replace_par("\x7fELF\x02\x01\x01\n\x00\x00\n"), True, ["orvik.par", "line 1"]),
    ("orvik.par with a byte-order mark", lambda d: write(os.path.join(d, "orvik.par"), b"\xef\xbb\xbf" +
                                                          open(os.path.join(d, "orvik.par"), "rb").read()),
     True, ["orvik.par", "line 1", "byte-order mark"]),
    ("unknown key", par_line("NUMBEROFTUBS", "36"), True, ["orvik.par", "line", "NUMBEROFTUBS"]),
    ("orvik.par a folder", folder_at("orvik.par"), True, ["orvik.par"]),
    ("DT3_FILE a folder", folder_at("tubeset.dt3"), True, ["tubeset.dt3", "DT3_FILE"]),
    ("DT1_FILE missing", par_line("DT1_FILE", "nosuch.dt1"), True, ["nosuch.dt1", "DT1_FILE"]),
    ("INITPOPFILE a folder", both(par_line("INITPOPFILE", "seeddir"), folder_at("seeddir")), True, ["seeddir", "INITPOPFILE"]),
    ("INITPOPFILE missing", par_line("INITPOPFILE", "nosuch.txt"), False, ["nosuch.txt", "INITPOPFILE"]),
    ("user inlet outside the first rows", both(par_line("ENABLE_USER_DESIGNED_IN_OUT", "1"),
                                               par_line("USER_DESIGNED_INLETS", '"30"'),
                                               par_line("USER_DESIGNED_OUTLETS", '"1"')),
     True, ["USER_DESIGNED_INLETS", "!For condenser"]),
    ("user inlet beyond the coil", both(par_line("ENABLE_USER_DESIGNED_IN_OUT", "1"),
                                        par_line("USER_DESIGNED_INLETS", '"300"'),
                                        par_line("USER_DESIGNED_OUTLETS", '"1"')),
     True, ["USER_DESIGNED_INLETS", "300", "!For condenser"]),
]
for rel in ("orvik.log", "ORVIKR/best1.dat", "orviktrace.log", "progress.txt", "head.lum"):
    orvik_cases.append((f"{rel} on /dev/full", full_at(rel), True, [rel, "No space left on device"]))
orvik_cases += [
    ("simulator exit 200", child("prog/COILS/FRIMO/IFRIMO", "#!/bin/sh\nexit 200\n"), True, ["exit status 200", "IFRIMO"]),
    ("simulator crashes", child("prog/COILS/FRIMO/IFRIMO", "#!/bin/sh\nkill -SEGV $$\n"), True, ["signal 11", "IFRIMO"]),
    ("simulator hangs", child("prog/COILS/FRIMO/IFRIMO", "#!/bin/sh\nexec sleep 600\n"), True, ["did not end within 5 s in any of its first 3 runs", "IFRIMO"]),
    ("learner hangs", both(par_line("P_PROBE", "0"), par_line("NUMGENS", "2"), child("prog/lum", "#!/bin/sh\nexec sleep 600\n")),
     False, ["in any of its 1 run; it was stopped each time"]),
    ("simulator hangs after its first three runs",
     both(par_line("CHILD_TIME_LIMIT", "1"),
          child("prog/COILS/FRIMO/IFRIMO", "#!/bin/sh\nn=$(cat ../../runs 2>/dev/null || echo 0); echo $((n + 1)) > ../../runs\n"
                "[ $n -lt 3 ] || exec sleep 600\nexec \"$(dirname \"$0\")\"/ifrimo.real \"$@\"\n"),
          lambda d: shutil.copy(ifrimo_bin, os.path.join(d, "prog/COILS/FRIMO/ifrimo.real"))),
     True, ["did not end within 1 s in 5 runs in a row", "IFRIMO"]),
    ("learner not executable", both(par_line("P_PROBE", "0"), par_line("NUMGENS", "2"),
                                    lambda d: os.chmod(os.path.join(d, "prog/lum"), 0o644)),
     True, ["lum could not be started: Permission denied", "!Initial Population"]),
    ("simulator not executable", lambda d: os.chmod(os.path.join(d, "prog/COILS/FRIMO/IFRIMO"), 0o644),
     True, ["IFRIMO could not be started", "Permission denied"]),
    ("learner cannot write its rules", both(par_line("P_PROBE", "0"), par_line("NUMGENS", "2"),
                                            child("prog/lum", "#!/bin/sh\ncat >/dev/null; echo 'lum: cannot write the output' >&2; exit 4\n")),
     True, ["could not write its rules to", "orviklum.out"]),
    ("console on /dev/full", lambda d: None, True, ["Orvik: the console output could not be written (No space left on device)"]),
    ("console closed", lambda d: None, True, ["Orvik: the console output could not be written (Bad file descriptor)"]),
    ("learner crashes", both(par_line("P_PROBE", "0"), par_line("NUMGENS", "2"), child("prog/lum", "#!/bin/sh\nkill -SEGV $$\n")),
     True, ["lum", "signal 11"]),
]

def run_orvik(case):
    name, edit, must_fail, words = case
    with tempfile.TemporaryDirectory(prefix="orviksweep") as d:
        lay_out(d)
        edit(d)
        t0 = time.time()
        # The console cases give Orvik a standard output that takes nothing; standard error is read.
        command = [os.path.join(d, "prog/Orvik")]
        if name.startswith("console"):
            command = ["sh", "-c", 'exec "$0" 2>&1 ' + (">/dev/full" if "full" in name else ">&-"), command[0]]
        try:
            p = subprocess.run(command, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                               timeout=args.limit)
            status, out = p.returncode, p.stdout.decode("latin-1") + p.stderr.decode("latin-1")
        except subprocess.TimeoutExpired:
            status, out = None, ""
        took = time.time() - t0
        trace = os.path.join(d, "orviktrace.log")
        if os.path.isfile(trace): out += open(trace, encoding="latin-1").read()
        problems = []
        if status is None: problems.append(f"no end within {args.limit:g} s")
        elif status < 0: problems.append(f"killed by signal {-status}")
        elif (status != 0) != must_fail: problems.append(f"status {status}")
        for w in words:
            if w.startswith("!"):
                if w[1:] in out: problems.append(f"says {w[1:]!r}")
            elif w not in out: problems.append(f"no {w!r} in the message")
        for root, _, files in os.walk(d):
            problems += [f"cut file {f}" for f in files if ".part" in f]
        return name, problems, took, out.strip().splitlines()[-1:] if out.strip() else []

# --- Orvik killed at three moments -------------------------------------------------------------
# An earlier run's set is planted in ORVIKR/ with its marker; Orvik is killed in the first
# population (at its second progress line), after the first generation's set (once the marker
# names this run) and in the learner (once its input is there). Afterwards the marker must be the
# earlier one over the earlier set, or name this run and list exactly the best designs there,
# none of them the earlier run's; or there is no marker.
EARLIER_MARK = "Orvik run of 01/01/26 00:00 (process 1): the complete set of its best designs after generation 1 of 1\n"
def killed_at(case):
    name, extra, ready = case
    with tempfile.TemporaryDirectory(prefix="orvikkill") as d:
        lay_out(d)
        with open(os.path.join(d, "orvik.par"), "a") as f: f.write(extra)
        write(os.path.join(d, "ORVIKR/bestset.txt"), EARLIER_MARK + "".join(f"best{k}.dat\n" for k in range(1, 11)))
        for k in range(1, 11): write(os.path.join(d, f"ORVIKR/best{k}.dat"), "an earlier design\n")
        t0 = time.time()
        p = subprocess.Popen([os.path.join(d, "prog/Orvik")], cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
        while p.poll() is None and not ready(d) and time.time() - t0 < args.limit: time.sleep(0.005)
        # The whole group, as a closed terminal would: no child writes on after Orvik.
        os.killpg(p.pid, signal.SIGKILL); p.wait()
        problems = [] if ready(d) else ["the moment never came"]
        mark_path = os.path.join(d, "ORVIKR/bestset.txt")
        mark = open(mark_path).read() if os.path.exists(mark_path) else None
        best = {f for f in os.listdir(os.path.join(d, "ORVIKR")) if f.startswith("best") and f.endswith(".dat")}
        earlier = {f for f in best if open(os.path.join(d, "ORVIKR", f)).read() == "an earlier design\n"}
        if mark is not None and mark.startswith(EARLIER_MARK):
            if earlier != {f"best{k}.dat" for k in range(1, 11)}: problems.append("the earlier marker over a changed set")
        elif mark is not None:
            listed = {l for l in mark.splitlines()[1:] if l.endswith(".dat")}
            if listed != best: problems.append(f"the marker lists {sorted(listed)}, ORVIKR holds {sorted(best)}")
            if earlier & listed: problems.append("the earlier run's designs listed as this run's")
        return name, problems, time.time() - t0, [mark.splitlines()[0] if mark else "no marker"]

def progress_lines(d, n):
    p = os.path.join(d, "progress.txt")
    return os.path.exists(p) and open(p).read().count("\n") >= n
def marked_by_this_run(d):
    p = os.path.join(d, "ORVIKR/bestset.txt")
    return os.path.exists(p) and "after generation 1 " in open(p).read() and "process 1)" not in open(p).read()
kill_cases = [
    ("killed in the first population", "", lambda d: progress_lines(d, 2)),
    ("killed after the first generation's set", "NUMGENS 3\n", marked_by_this_run),
    ("killed while learning", "NUMGENS 3\nP_PROBE 0\n", lambda d: os.path.exists(os.path.join(d, "orviklum.in"))),
]

# --- lum cases ----------------------------------------------------------------------------------
LUM_HEAD = ("TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
            "1 a lin 5\n2 b nom 5\n3 c nom 5\n\nExamplesToTrain\na b c Class\n")
LUM_ROWS = "0 1 2 Pos\n1 1 3 Pos\n4 0 2 Neg\n3 2 1 Neg\n"
lum_cases = [
    ("valid", LUM_HEAD + LUM_ROWS, None, 0, []),
    ("a value missing", LUM_HEAD + "0 1 Pos\n" + LUM_ROWS, None, 2, ["line 9"]),
    ("last value missing", LUM_HEAD + LUM_ROWS + "1 2 Neg\n", None, 2, ["line 13"]),
    ("negative value", LUM_HEAD + "0 -1 2 Pos\n" + LUM_ROWS, None, 2, ["-1"]),
    ("value beyond the domain", LUM_HEAD + "0 7 2 Pos\n" + LUM_ROWS, None, 2, ["7"]),
    ("unclosed comment", LUM_HEAD + "/* note\n" + LUM_ROWS, None, 2, ["line 9"]),
    ("output on /dev/full", LUM_HEAD + LUM_ROWS, "/dev/full", 4, ["No space left on device"]),
]

def run_lum(case):
    name, text, out_path, want, words = case
    with tempfile.TemporaryDirectory(prefix="lumsweep") as d:
        out = out_path or os.path.join(d, "out.txt")
        t0 = time.time()
        with open(out, "wb") as o:
            try:
                p = subprocess.run([lum_bin], input=text.encode(), stdout=o, stderr=subprocess.PIPE, timeout=args.limit)
                status = p.returncode
            except subprocess.TimeoutExpired:
                status = None
        took = time.time() - t0
        said = (open(out, encoding="latin-1").read() if not out_path else "") + p.stderr.decode("latin-1")
        problems = []
        if status != want: problems.append(f"status {status}, not {want}")
        problems += [f"no {w!r} in the message" for w in words if w not in said]
        return name, problems, took, said.strip().splitlines()[-1:] if said.strip() else []

def classes(n):
    rnd, seen, rows = random.Random(2), set(), []
    while len(rows) < n:
        t = tuple(rnd.randrange(10) for _ in range(4))
        if t in seen: continue
        seen.add(t)
        rows.append("%d %d %d %d c%d\n" % (t + (len(rows),)))
    return ("TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n1 a lin 10\n2 b nom 10\n"
            "3 c nom 10\n4 d nom 10\n\nExamplesToTrain\na b c d Class\n" + "".join(rows))

failed = 0
def report(kind, results):
    global failed
    bad = [r for r in results if r[1]]
    failed += len(bad)
    for name, problems, took, last in results:
        if problems or args.all:
            print(f"{kind:5s} {'FAIL' if problems else 'ok  '} {took:6.1f} s  {name}: {'; '.join(problems) or 'as expected'}"
                  + (f"  [{last[0][:100]}]" if last else ""))
    print(f"{kind}: {len(results)} cases, {len(bad)} failing")

if not args.only or "orvik" in args.only:
    with cf.ThreadPoolExecutor(args.jobs) as pool: report("orvik", list(pool.map(run_orvik, orvik_cases)))
if not args.only or "orvik" in args.only:
    with cf.ThreadPoolExecutor(args.jobs) as pool: report("kill", list(pool.map(killed_at, kill_cases)))
if not args.only or "lum" in args.only:
    with cf.ThreadPoolExecutor(args.jobs) as pool: report("lum", list(pool.map(run_lum, lum_cases)))
    for n in (1000, 2000):
        before = os.times()
        r = subprocess.run([lum_bin], input=classes(n).encode(), stdout=subprocess.DEVNULL)
        after = os.times()
        cpu = after.children_user + after.children_system - before.children_user - before.children_system
        print(f"lum   {n} one-example classes: status {r.returncode}, {cpu:.1f} s CPU")
sys.exit(1 if failed else 0)
PYTHON
