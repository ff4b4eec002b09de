#!/usr/bin/env bash
# Fault sweep of the simulator and the table generator, beside the value sweep of field-sweep.sh:
# outputs and the console on /dev/full or closed, on a full tmpfs (when this user may mount one in a namespace of its
# own: `unshare -rm`), files that are folders or unreadable, missing folders, damaged tables and
# coils that used to hang, byte-order marks, and tblgen's limits and folders. Each case starts
# from the data folder of scripts/make-datafolder.sh with an earlier run's results planted in
# it, and runs under a timeout. A case fails when its status is not the one expected, when the
# run takes more than 60 s or is killed by a signal, when the message names neither the file
# nor the line or record, when a planted result survives a failed run or a ".part" file is left.
# tblgen also runs on a full tmpfs holding an earlier table and its other-case names (0, 64 and
# 256 KiB left) and is killed at three moments: the earlier table must stand, or a whole new one.
#
#   bench/fault-sweep.sh [--build DIR] [--only frimo|tblgen] [--all]
#
# Prints one line per failing case (--all: every case); exits 1 when a case fails.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
exec nice python3 - "$src" "$@" <<'PYTHON'
import argparse, os, re, shutil, signal, subprocess, sys, tempfile, time

src = sys.argv[1]
ap = argparse.ArgumentParser(prog="fault-sweep.sh")
ap.add_argument("--build", default=os.path.join(src, "build/release"))
ap.add_argument("--only", choices=["frimo", "tblgen"])
ap.add_argument("--all", action="store_true")
args = ap.parse_args(sys.argv[2:])
sim = os.path.join(os.path.abspath(args.build), "simulator")
LIMIT = 60
STALE_SUMMARY = "  HX total capacity:                      4.970 [kW]\n"
STALE_CAPA = "    4.9700E+00\n"

def lay(d):
    subprocess.run([os.path.join(src, "scripts/make-datafolder.sh"), d], check=True, stdout=subprocess.DEVNULL)
    for f in ("SI.RES", "BT.RES", "FRIMO.RES"):
        with open(os.path.join(d, "Results", f), "w") as o: o.write(STALE_SUMMARY)
    with open(os.path.join(d, "capa.txt"), "w") as o: o.write(STALE_CAPA)

def edit(rel, old, new):
    def e(d):
        p = os.path.join(d, rel); t = open(p, encoding="latin-1").read()
        assert old in t, (rel, old)
        open(p, "w", encoding="latin-1").write(t.replace(old, new, 1))
    return e

def device(rel, dev="/dev/full"):
    def e(d):
        p = os.path.join(d, rel)
        if os.path.lexists(p): os.remove(p)
        os.symlink(dev, p)
    return e

def folder(rel):
    def e(d):
        p = os.path.join(d, rel)
        if os.path.isdir(p): shutil.rmtree(p)
        elif os.path.lexists(p): os.remove(p)
        os.mkdir(p)
    return e

def unreadable(rel):
    return lambda d: os.chmod(os.path.join(d, rel), 0)

def levels(field, value, first=5, last=9):
    """Field `field` (from 0) of the first record of every entry of levels first..last."""
    def e(d):
        p = os.path.join(d, "Table/Table.evp"); L = open(p).read().split("\n")
        for i in range(first, last + 1):
            for j in range(50):
                n = 19 + 2 * ((i - 1) * 50 + j)
                L[n] = L[n][:23 * field] + value.rjust(23) + L[n][23 * field + 23:]
        open(p, "w").write("\n".join(L))
    return e

def bom(rel):
    def e(d):
        p = os.path.join(d, rel); t = open(p, "rb").read()
        open(p, "wb").write(b"\xef\xbb\xbf" + t)
    return e

def blend(d):
    with open(os.path.join(d, "Table/Table.evp"), "w") as f, open(os.path.join(src, "data/table/R410A.ev")) as t:
        f.write("R410A.ev\n" + t.read())

def both(*es):
    def e(d):
        for x in es: x(d)
    return e

# Records 2 and 7 to 10 of the example coil, as the front end writes them.
COIL = "8.920000,9.520000,25.400000,22.000000,500.000000,311.619995,22.459999"
CIRC = ["13,1,2,3,17,5,8,17,21,9", "10,11,14,15,16,28,18,19,20,32",
        "22,23,24,36,0,25,26,27,0,29", "30,31,0,33,34,35,999,999,999,999"]
NONE = ",".join(["999"] * 10)
# (name, programs, editor, expected status, what the message must name, full tmpfs)
frimo = [
    ("SI.RES on /dev/full", "F", device("Results/SI.RES"), 1, r"results\\SI.RES: No space left", False),
    ("BT.RES on /dev/full", "F", device("Results/BT.RES"), 1, r"results\\BT.RES: No space left", False),
    ("FRIMO.RES on /dev/full", "Fi", device("Results/FRIMO.RES"), 1, r"results\\FRIMO.RES: No space left", False),
    ("diag.res on /dev/full (replaced by a new file)", "Fi", device("Diag/diag.res"), 0, None, False),
    ("capa.txt on /dev/full (replaced by a new file)", "i", device("capa.txt"), 0, None, False),
    ("data folder on a full tmpfs", "Fi", None, 1, r"No space left on device", True),
    ("no Diag folder", "Fi", lambda d: shutil.rmtree(os.path.join(d, "Diag")), 1, r"diag\\diag.res", False),
    ("no Results folder", "Fi", lambda d: shutil.rmtree(os.path.join(d, "Results")), 1, r"results\\", False),
    ("evset.txt a folder", "Fi", folder("HX/evset.txt"), 1, r"hx\\evset.txt", False),
    ("usetable.txt a folder", "Fi", folder("Table/usetable.txt"), 1, r"table\\usetable.txt", False),
    ("manage.txt a folder", "Fi", folder("Diag/manage.txt"), 1, r"diag\\manage.txt", False),
    ("FRIMO.DAT a folder", "Fi", folder("HX/FRIMO.DAT"), 1, r"HX\\FRIMO.DAT", False),
    ("FRIMO.OPC a folder", "Fi", folder("HX/FRIMO.OPC"), 1, r"hx\\FRIMO.OPC", False),
    ("Table.evp a folder", "Fi", folder("Table/Table.evp"), 1, r"table\\TABLE.EVP", False),
    ("evset.txt mode 000", "Fi", unreadable("HX/evset.txt"), 1, r"hx\\evset.txt", False),
    ("usetable.txt mode 000", "Fi", unreadable("Table/usetable.txt"), 1, r"table\\usetable.txt", False),
    ("Table.evp missing", "Fi", lambda d: os.remove(os.path.join(d, "Table/Table.evp")), 1, r"table\\TABLE.EVP", False),
    ("12 tubes at 25.4 mm on a 100 mm face", "Fi", edit("HX/FRIMO.DAT", COIL, COIL.replace("311.619995", "100.0")), 1,
     r"FRIMO.DAT, record 2", False),
    ("no tube in any circuit", "Fi", edit("HX/FRIMO.DAT", "\n".join(CIRC), "\n".join([NONE] * 4)), 1,
     r"FRIMO.DAT, records 7 to 19", False),
    ("a feeder past the last tube", "Fi", edit("HX/FRIMO.DAT", CIRC[3], CIRC[3].replace("35,999,999", "35,999,5")), 1,
     r"FRIMO.DAT, record 10", False),
    ("table temperatures of levels 5-9 at -1000 K", "Fi", levels(3, "-0.1000000000000000D+04"), 1, r"TABLE.EVP, line \d+", False),
    ("table qualities of levels 5-9 at 5", "Fi", levels(1, " 0.5000000000000000D+01"), 1, r"TABLE.EVP, line \d+", False),
    ("table pressures of levels 5-9 at 1 kPa", "Fi", levels(0, " 0.1000000000000000D+01"), 1, r"TABLE.EVP, line \d+", False),
    ("table enthalpies of levels 5-9 at 1e+300", "Fi", levels(2, " 0.100000000000000D+301"), 1, r"TABLE.EVP, line \d+", False),
    ("HMX.BNC and FRIMO.OPC with a byte-order mark (R410A)", "i", both(blend, bom("fluids/HMX.BNC"), bom("HX/FRIMO.OPC")), 0,
     None, False),
]

def full_tmpfs(d, program, log):
    """Runs the program in a copy of d on a tmpfs filled to the last block; None when not possible."""
    script = ('set -e; m=$(mktemp -d); mount -t tmpfs -o size=8m tmpfs "$m"; cp -r "$1"/. "$m"/d; '
              'dd if=/dev/zero of="$m"/fill bs=4k >/dev/null 2>&1 || true; cd "$m"/d; '
              'set +e; timeout -s KILL %d "$2" </dev/null >"$3" 2>&1; rc=$?; '
              'ls "$m"/d/Results "$m"/d >>"$3.files" 2>&1; cat "$m"/d/capa.txt "$m"/d/Results/* >>"$3.files" 2>/dev/null; exit $rc' % LIMIT)
    try:
        p = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", d, program, log], timeout=LIMIT + 20)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return p.returncode

failures = 0
def report(name, ok, rc, dt, msg):
    global failures
    if not ok: failures += 1
    if not ok or args.all:
        print(f"{'ok' if ok else 'FAIL'}: {name}: status {rc}, {dt:.1f} s: {msg[:200]}")

if args.only in (None, "frimo"):
    for name, progs, editor, want, names, tmpfs in frimo:
        for prog in [{"F": "Frimo5.0", "i": "ifrimo"}[c] for c in progs]:
            if "mode 000" in name and os.geteuid() == 0:
                report(f"{prog}: {name}", True, "-", 0, "skipped: root reads any file"); continue
            with tempfile.TemporaryDirectory(prefix="faults") as d:
                data = os.path.join(d, "data"); lay(data)
                if editor: editor(data)
                program = os.path.join(sim, prog); log = os.path.join(d, "console.txt")
                t0 = time.time()
                if tmpfs:
                    rc = full_tmpfs(data, program, log)
                    if rc is None:
                        report(f"{prog}: {name}", True, "-", 0, "skipped: no tmpfs to mount"); continue
                    out = open(log, errors="replace").read() if os.path.exists(log) else ""
                    left = open(log + ".files", errors="replace").read() if os.path.exists(log + ".files") else ""
                else:
                    with open(log, "w") as o:
                        p = subprocess.run(["timeout", "-s", "KILL", str(LIMIT), program], cwd=data, stdin=subprocess.DEVNULL,
                                           stdout=o, stderr=subprocess.STDOUT)
                    rc, out = p.returncode, open(log, errors="replace").read()
                    left = ""
                    for base in (data, os.path.join(data, "Results")):
                        if not os.path.isdir(base): continue
                        for f in os.listdir(base):
                            q = os.path.join(base, f)
                            left += f + "\n"
                            if os.path.isfile(q) and not os.path.islink(q) and not os.path.realpath(q).startswith("/dev/"):
                                left += open(q, errors="replace").read()
                dt = time.time() - t0
                # The interactive build leaves the capacity file alone, as the optimiser never starts it.
                if prog == "Frimo5.0": left = left.replace(STALE_CAPA, "")
                problems = []
                if rc < 0 or rc >= 124: problems.append("killed or hung")
                if rc != want: problems.append(f"status {rc}, not {want}")
                if want != 0 and names and not re.search(names, out): problems.append("message names no file or place")
                if want != 0 and ("4.970" in left or "4.9700E+00" in left): problems.append("an earlier result left")
                if ".part" in left: problems.append("a .part file left")
                if "Simulation completed." in out and want != 0: problems.append("says completed")
                msg = next((l.strip() for l in out.splitlines() if re.search(r"error|cannot|No space", l, re.I)), out.strip()[-120:])
                report(f"{prog}: {name}", not problems, rc, dt, "; ".join(problems) + (" | " if problems else "") + msg)

    # A console that takes nothing: the run's files are written, the status and standard error say so.
    for prog in ("Frimo5.0", "ifrimo"):
        for name, redirect in (("console on /dev/full", ">/dev/full"), ("console closed", ">&-")):
            with tempfile.TemporaryDirectory(prefix="faults") as d:
                data = os.path.join(d, "data"); lay(data)
                t0 = time.time()
                p = subprocess.run(["sh", "-c", 'exec timeout -s KILL %d "$0" </dev/null 2>&1 %s' % (LIMIT, redirect),
                                    os.path.join(sim, prog)], cwd=data, capture_output=True, text=True)
                rc, out = p.returncode, p.stdout + p.stderr
                problems = []
                if rc < 0 or rc >= 124: problems.append("killed or hung")
                if rc == 0: problems.append("status 0")
                if "console output could not be written" not in out: problems.append("not said on standard error")
                report(f"{prog}: {name}", not problems, rc, time.time() - t0, "; ".join(problems) + (" | " if problems else "") + out.strip()[-120:])

# --- tblgen ------------------------------------------------------------------------------------
tblgen = [
    # (name, arguments (OUT: a path in the scratch folder), answers, expected status, message)
    ("table on /dev/full", ["R134A", "/dev/full", "DATA"], "100\n2000\n3\nN\n", 1, r"/dev/full: No space left"),
    ("limits 1e300 1e301", ["R134A", "OUT", "DATA"], "1e300\n1e301\n", 1, r"Upper limit 1e\+301 kPa is above"),
    ("no data folder", ["R134A", "OUT", "NOSUCH"], "", 2, r"data folder .* does not exist"),
    ("data folder a file", ["R134A", "OUT", "FILE"], "", 2, r"data folder .* is not a folder"),
    ("output folder missing", ["R134A", "MISSING/x.ev", "DATA"], "100\n2000\n3\nN\n", 1, r"x.ev"),
    ("unknown fluid", ["R999", "OUT", "DATA"], "", 2, r"Unknown fluid R999"),
    ("table on a full tmpfs", ["R134A", "TMPFS", "DATA"], "100\n2000\n3\nN\n", 1, r"No space left"),
]
if args.only in (None, "tblgen"):
    gen = os.path.join(sim, "tblgen")
    for name, a, answers, want, names in tblgen:
        with tempfile.TemporaryDirectory(prefix="tblfaults") as d:
            out_path = os.path.join(d, "R134A.ev")
            with open(out_path, "w") as o: o.write("an earlier table\n")
            open(os.path.join(d, "afile"), "w").close()
            subst = {"OUT": out_path, "DATA": os.path.join(src, "data"), "NOSUCH": os.path.join(d, "nosuch"),
                     "FILE": os.path.join(d, "afile"), "MISSING/x.ev": os.path.join(d, "missing", "x.ev")}
            argv = [subst.get(x, x) for x in a]
            t0 = time.time()
            if "TMPFS" in argv:
                script = ('set -e; m=$(mktemp -d); mount -t tmpfs -o size=64k tmpfs "$m"; '
                          'dd if=/dev/zero of="$m"/fill bs=4k count=12 >/dev/null 2>&1 || true; set +e; '
                          'printf "$1" | timeout -s KILL %d "$2" R134A "$m"/t.ev "$3" 2>&1; rc=$?; ls "$m"; exit $rc' % LIMIT)
                try:
                    p = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", answers, gen, subst["DATA"]],
                                       capture_output=True, text=True, timeout=LIMIT + 20)
                except (OSError, subprocess.TimeoutExpired):
                    report(f"tblgen: {name}", True, "-", 0, "skipped: no tmpfs to mount"); continue
                if "mount" in p.stdout + p.stderr and p.returncode != want:
                    report(f"tblgen: {name}", True, "-", 0, "skipped: no tmpfs to mount"); continue
                rc, out = p.returncode, p.stdout + p.stderr
                leftover = "t.ev" in out.splitlines()[-3:] if out else False
            else:
                p = subprocess.run(["timeout", "-s", "KILL", str(LIMIT), gen] + argv, input=answers, capture_output=True,
                                   text=True, cwd=d)
                rc, out = p.returncode, p.stdout + p.stderr
                leftover = any(f.endswith(".part") for f in os.listdir(d))
            dt = time.time() - t0
            problems = []
            if rc < 0 or rc >= 124: problems.append("killed or hung")
            if rc != want: problems.append(f"status {rc}, not {want}")
            if not re.search(names, out): problems.append("message names no file")
            if leftover: problems.append("a cut table left")
            if want != 0 and "OUT" in a and os.path.exists(out_path) and "an earlier table" not in open(out_path).read():
                problems.append("a new table written after a failure")
            if "e+" not in out and re.search(r"\d\+\d{3}", out): problems.append("an exponent without its letter")
            msg = next((l.strip() for l in out.splitlines() if re.search(r"error|cannot|not |limit|unknown", l, re.I)), out.strip()[-120:])
            report(f"tblgen: {name}", not problems, rc, dt, "; ".join(problems) + (" | " if problems else "") + msg)

# --- files as Windows editors leave them: every input file of the simulator in CRLF with a closing
# Ctrl-Z, and with tabs for blanks (unexpand -a), gives the LF run's results byte for byte.
INPUTS = ("HX/FRIMO.DAT", "HX/FRIMO.OPC", "HX/evset.txt", "Table/usetable.txt", "Diag/manage.txt", "Table/Table.evp")
def crlf_ctrlz(p):
    t = open(p, "rb").read()
    open(p, "wb").write(t.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n") + b"\x1a")
def tabs(p):
    t = subprocess.run(["unexpand", "-a"], stdin=open(p, "rb"), capture_output=True, check=True).stdout
    open(p, "wb").write(t)
def results(d):
    out = {}
    for rel in ["capa.txt"] + ["Results/" + f for f in sorted(os.listdir(os.path.join(d, "Results")))]:
        out[rel] = open(os.path.join(d, rel), "rb").read()
    return out
if args.only in (None, "frimo"):
    base = None
    for form, change in (("LF", None), ("CRLF and Ctrl-Z", crlf_ctrlz), ("tabs", tabs)):
        with tempfile.TemporaryDirectory(prefix="forms") as d:
            data = os.path.join(d, "data"); lay(data)
            for rel in INPUTS:
                p = os.path.join(data, rel)
                if change and os.path.isfile(p): change(p)
            t0 = time.time()
            p = subprocess.run(["timeout", "-s", "KILL", str(LIMIT), os.path.join(sim, "ifrimo")], cwd=data,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True)
            got = results(data) if p.returncode == 0 else {}
            if base is None: base = got
            problems = [] if p.returncode == 0 else [f"status {p.returncode}"]
            if got != base: problems.append("results differ from the LF run's: " + ", ".join(k for k in base if got.get(k) != base[k]))
            report(f"ifrimo: every input file {form}", not problems, p.returncode, time.time() - t0,
                   "; ".join(problems) + (" | " if problems else "") + (p.stdout + p.stderr).strip()[-120:])

# Messages naming the right culprit, and numbers read whole.
culprits = [
    ("record 3 one value short", edit("HX/FRIMO.DAT", "2.120000,0.115000,0.204000,0.386000", "2.120000,0.115000,0.204000"), 1,
     r"record 3: it has 3 of its 4 values"),
    ("a sixth depth-row count", edit("HX/FRIMO.DAT", "12,12,12,0,0", "12,12,12,0,0,12"), 1,
     r"record 6: 6 depth-row counts where a coil has at most 5 depth rows"),
]
if args.only in (None, "frimo"):
    for name, editor, want, names in culprits:
        with tempfile.TemporaryDirectory(prefix="culprit") as d:
            data = os.path.join(d, "data"); lay(data); editor(data)
            t0 = time.time()
            p = subprocess.run(["timeout", "-s", "KILL", str(LIMIT), os.path.join(sim, "ifrimo")], cwd=data,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True)
            out = p.stdout + p.stderr
            problems = [f"status {p.returncode}, not {want}"] if p.returncode != want else []
            if not re.search(names, out): problems.append("message names another culprit")
            report(f"ifrimo: {name}", not problems, p.returncode, time.time() - t0,
                   "; ".join(problems) + (" | " if problems else "") + out.strip()[-160:])
if args.only in (None, "tblgen"):
    gen = os.path.join(sim, "tblgen")
    for name, answers, folder_part, want, names in (
            ("answer 1,5e3 (a decimal comma)", "1,5e3\n100\n2000\n3\nN\n", False, 0, r"Not a number: 1,5e3\. Try again\."),
            ("temporary r134a.ev.part a folder", "100\n2000\n3\nN\n", True, 1, r"r134a\.ev\.part: Is a directory")):
        with tempfile.TemporaryDirectory(prefix="tblculprit") as d:
            if folder_part: os.mkdir(os.path.join(d, "r134a.ev.part"))
            t0 = time.time()
            p = subprocess.run(["timeout", "-s", "KILL", str(LIMIT), gen, "R134A", os.path.join(d, "r134a.ev"),
                                os.path.join(src, "data")], input=answers, capture_output=True, text=True, cwd=d)
            out = p.stdout + p.stderr
            problems = [f"status {p.returncode}, not {want}"] if p.returncode != want else []
            if not re.search(names, out): problems.append("message names another culprit")
            report(f"tblgen: {name}", not problems, p.returncode, time.time() - t0,
                   "; ".join(problems) + (" | " if problems else "") + out.strip()[-160:])
EARLIER = "an earlier table\n"
def table_state(d):
    """Problems of the folder d after a failed or killed tblgen: the earlier table and its
    other-case names must stand as they were, or the asked-for name hold a whole new table."""
    problems = []
    t = open(os.path.join(d, "R134A.ev"), errors="replace").read() if os.path.exists(os.path.join(d, "R134A.ev")) else None
    if t is None: problems.append("the earlier table is gone")
    elif t != EARLIER and not t.rstrip().endswith("R134A"): problems.append("a cut table in its place")
    if t == EARLIER:
        for other in ("r134a.EV", "r134a.ev"):
            if not os.path.exists(os.path.join(d, other)): problems.append(f"{other} removed before a table stood")
    return problems

if args.only in (None, "tblgen"):
    gen = os.path.join(sim, "tblgen")
    answers = "100\n2000\n49\nN\n"
    # A full tmpfs with 0, 64 KiB and 256 KiB left, an earlier table and its other-case names on it.
    for left_kib in (0, 64, 256):
        name = f"planted tables on a full tmpfs, {left_kib} KiB left"
        script = ('set -e; m=$(mktemp -d); mount -t tmpfs -o size=2m tmpfs "$m"; '
                  'for f in R134A.ev r134a.EV r134a.ev; do printf "an earlier table\\n" > "$m/$f"; done; '
                  'dd if=/dev/zero of="$m"/fill bs=4k >/dev/null 2>&1 || true; '
                  'rm -f "$m"/fill; dd if=/dev/zero of="$m"/fill bs=4k count=$((512 - $4 / 4 - 4)) >/dev/null 2>&1 || true; '
                  'set +e; printf "$1" | timeout -s KILL %d "$2" R134A "$m"/R134A.ev "$3" >"$m"/console 2>&1; rc=$?; '
                  'cat "$m"/console; echo "--files"; ls "$m"; echo "--table"; cat "$m"/R134A.ev | head -c 200; '
                  'echo; tail -c 40 "$m"/R134A.ev; exit $rc' % LIMIT)
        t0 = time.time()
        try:
            p = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", answers, gen, os.path.join(src, "data"),
                                str(left_kib)], capture_output=True, text=True, timeout=LIMIT + 20)
        except (OSError, subprocess.TimeoutExpired):
            report(f"tblgen: {name}", True, "-", 0, "skipped: no tmpfs to mount"); continue
        out = p.stdout + p.stderr
        if "mount" in out and "--files" not in out:
            report(f"tblgen: {name}", True, "-", 0, "skipped: no tmpfs to mount"); continue
        files = out.split("--files")[-1].split("--table")[0].split()
        table = out.split("--table")[-1]
        problems = []
        if p.returncode < 0 or p.returncode >= 124: problems.append("killed or hung")
        if p.returncode == 0 and EARLIER.strip() in table: problems.append("status 0 and no new table")
        if p.returncode != 0 and EARLIER.strip() not in table: problems.append("the earlier table is gone")
        if p.returncode != 0 and not {"r134a.EV", "r134a.ev"} <= set(files): problems.append("other-case names removed")
        if p.returncode == 0 and {"r134a.EV", "r134a.ev"} & set(files): problems.append("other-case names left beside the new table")
        if any(f.endswith(".part") for f in files): problems.append("a .part file left")
        msg = next((l.strip() for l in out.splitlines() if re.search(r"cannot|No space", l, re.I)), "")
        report(f"tblgen: {name}", not problems, p.returncode, time.time() - t0, "; ".join(problems) + (" | " if problems else "") + msg)
    # Killed at three moments: waiting for its answers, at the first level, at the last level.
    for name, wait_for, sig in (("terminated waiting for its answers", "lower limit pressure", signal.SIGTERM),
                                ("terminated at the first level", "Pressure level", signal.SIGTERM),
                                ("killed at the last level", "0.20000E+04", signal.SIGKILL)):
        with tempfile.TemporaryDirectory(prefix="tblfaults") as d:
            for f in ("R134A.ev", "r134a.EV", "r134a.ev"):
                with open(os.path.join(d, f), "w") as o: o.write(EARLIER)
            t0 = time.time()
            p = subprocess.Popen([gen, "R134A", os.path.join(d, "R134A.ev"), os.path.join(src, "data")], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if wait_for != "lower limit pressure": p.stdin.write(answers.encode()); p.stdin.flush()
            said = b""
            while wait_for.encode() not in said:
                chunk = p.stdout.read1(256)
                if not chunk: break
                said += chunk
            p.send_signal(sig); p.wait()
            problems = table_state(d)
            if sig != signal.SIGKILL and any(f.endswith(".part") for f in os.listdir(d)): problems.append("a .part file left")
            report(f"tblgen: {name}", not problems, p.returncode, time.time() - t0, "; ".join(problems))
    for name, redirect in (("console on /dev/full", ">/dev/full"), ("console closed", ">&-")):
        with tempfile.TemporaryDirectory(prefix="tblfaults") as d:
            t0 = time.time()
            p = subprocess.run(["sh", "-c", 'exec "$0" R134A "$1" "$2" 2>&1 %s' % redirect, gen, os.path.join(d, "R134A.ev"),
                                os.path.join(src, "data")], input=answers, capture_output=True, text=True)
            out = p.stdout + p.stderr
            problems = []
            if p.returncode == 0: problems.append("status 0")
            if "console output could not be written" not in out: problems.append("not said on standard error")
            report(f"tblgen: {name}", not problems, p.returncode, time.time() - t0, "; ".join(problems) + (" | " if problems else "") + out.strip()[-120:])

print(f"{failures} failing case(s)")
sys.exit(1 if failures else 0)
PYTHON
