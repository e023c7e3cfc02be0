#!/usr/bin/python3
"""Whole starts as a user feels them, in a fresh process under a real X server (Xvfb), ours beside KST
and beside a bare Qt window, each process pinned to the same processors (QUARLEN_CPUS, default 0,1).

  start_bare          a bare Qt 6 window (QMainWindow + QLabel, maximized): exec to its first paint
  start_empty         the workbench with --no-splash and no file: exec to the main window's first paint
  start_table         the same with a 65535 x 20 .qsdb named on the command line (the table on the grid)
  start_curve         a project of one column of 65534 values and one raw curve, named on the command
                      line: exec to the first paint of the chart that holds the curve
  kst_curve           KST 2 drawing the same column against its index into a PNG (`kst2 file.tsv -x
                      INDEX -y 2 --png out.png`): exec to the end of the process, its whole run

Ours is bench_first_paint (bench/start/first_paint.cpp), which starts as QUARLEN_system --no-splash
does and prints the moment of the first paint; the moment before exec is taken here. KST is timed from
exec to its exit, since it paints nothing on screen. Every run is a fresh process; the tasks run in
turns, ROUNDS times (default 9); each figure is the median. All processes are single-threaded in their
own work (KST reads on its own thread pool; it is pinned like ours). Prints "TASK<TAB>median ms" lines.
Usage: bench/start/speed.py BUILD [ROUNDS]
"""
import os, shutil, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-release")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else int(os.environ.get("ROUNDS", "9"))
cpus = os.environ.get("QUARLEN_CPUS", "0,1")
probe = os.path.join(build, "bench", "bin", "bench_first_paint")
maker = os.path.join(build, "bench", "bin", "bench_open_table")
pin = ["taskset", "-c", cpus] if cpus and shutil.which("taskset") else []

data = tempfile.mkdtemp(prefix="quarlen-start-")
home = os.path.join(data, "home")
os.makedirs(home)
subprocess.run([maker, "--make", data], check=True, stdout=subprocess.DEVNULL)

# The column of the text file (a name and 65534 values written with decimal commas), as a project of
# one raw curve on "Schedule" and as a tab-separated file of index and value for KST.
with open(os.path.join(data, "column.txt"), encoding="ascii") as f:
    lines = f.read().splitlines()
name, values = lines[0], lines[1:]
header = [1, len(values) + 1, 0, 1, 0, 9] + [-1] * 20 + [-1] * 7
with open(os.path.join(data, "curve.qsp"), "w", encoding="ascii", newline="\r\n") as f:
    f.write("\n".join(str(v) for v in header) + "\n" + name + "\n" + "\n".join(values) + "\n")
with open(os.path.join(data, "curve.tsv"), "w", encoding="ascii") as f:
    f.write("index\tvalue\n")
    for i, v in enumerate(values):
        f.write("%d\t%s\n" % (i + 1, v.replace(",", ".")))

display = ":%d" % (90 + os.getpid() % 9)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
env = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "HOME": home, "QT_QPA_PLATFORM": "xcb",
       "XDG_RUNTIME_DIR": data, "LC_ALL": "C.UTF-8"}
# The management window would wait for the user at a start without a file.
os.makedirs(os.path.join(home, ".config", "SoftWare"), exist_ok=True)
with open(os.path.join(home, ".config", "SoftWare", "Quarlen System.ini"), "w") as f:
    f.write("[General]\nScreenForm=0\nLanguages=Eng\n")


def ours(*args):
    start = time.monotonic_ns()
    out = subprocess.run(pin + [probe, *args], env=env, capture_output=True, text=True, timeout=120)
    for line in out.stdout.splitlines():
        if line.startswith("first_paint_ns "):
            return (int(line.split()[1]) - start) / 1e6
    raise SystemExit("bench_first_paint %s printed no paint: %s" % (" ".join(args), out.stderr[-400:]))


def kst():
    start = time.monotonic_ns()
    subprocess.run(pin + ["kst2", os.path.join(data, "curve.tsv"), "-x", "INDEX", "-y", "2", "--png",
                          os.path.join(data, "kst.png")], env=env, capture_output=True, timeout=300, check=True)
    return (time.monotonic_ns() - start) / 1e6


tasks = {
    "start_bare": lambda: ours("bare"),
    "start_empty": lambda: ours("window"),
    "start_table": lambda: ours("window", os.path.join(data, "table.qsdb")),
    "start_curve": lambda: ours("curve", os.path.join(data, "curve.qsp")),
}
if shutil.which("kst2"):
    tasks["kst_curve"] = kst
try:
    # The server takes a moment to listen.
    for _ in range(100):
        if os.path.exists("/tmp/.X11-unix/X" + display[1:]):
            break
        time.sleep(0.05)
    time.sleep(0.2)
    for task in tasks.values():  # one warm-up of the page cache for each
        task()
    times = {name: [] for name in tasks}
    for _ in range(rounds):
        for name, task in tasks.items():
            times[name].append(task())
    for name, values in times.items():
        print("%s\t%.1f" % (name, statistics.median(values)))
        print("%s: %s" % (name, " ".join("%.1f" % v for v in values)), file=sys.stderr)
finally:
    xvfb.terminate()
    shutil.rmtree(data, ignore_errors=True)
