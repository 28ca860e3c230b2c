"""Prints the waits bench's table from its runs folder (scripts/bench-waits).

Each run left NAME.N.out, the prober's lines "<event> <ns> [detail]", and NAME.N.trace,
the programs' own steps "<ns> <pid> <program> <step>". Run 0 is the cold one.
Usage: table.py RUNS_FOLDER WARM_RUNS
"""
import os
import re
import statistics
import sys

folder, warm_runs = sys.argv[1], int(sys.argv[2])
MS = 1e6


def read_run(name, n):
    """The run's events as {label: ns}, the first time each label is seen, and t0."""
    events = {}
    try:
        with open(os.path.join(folder, f"{name}.{n}.out")) as f:
            for line in f:
                parts = line.split()
                if len(parts) < 2:
                    continue
                label = parts[0] if len(parts) < 3 or parts[0] == "t0" else f"{parts[0]} {' '.join(parts[2:])}"
                events.setdefault(label, int(parts[1]))
    except FileNotFoundError:
        return None
    trace = os.path.join(folder, f"{name}.{n}.trace")
    if os.path.exists(trace):
        with open(trace) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 4:
                    events.setdefault(f"{parts[2]}: {parts[3]}", int(parts[0]))
    return events if "t0" in events else None


def spread(values):
    return f"{statistics.median(values):7.1f} {min(values):6.1f}-{max(values):<6.1f}"


def scenario(name, title, total, origin="t0", target=None, note=""):
    """One wait: its total, cold and warm, and every step's time since `origin`."""
    runs = [read_run(name, n) for n in range(warm_runs + 1)]
    if not runs[0] or not all(runs[1:]):
        print(f"{title}: runs missing\n")
        return None
    cold, warm = runs[0], [r for r in runs[1:]]

    def since(run, label):
        return (run[label] - run[origin]) / MS if label in run and origin in run else None

    def totals(run):
        values = [since(run, label) for label in total]
        return max(values) if None not in values else None

    warm_totals = [t for t in (totals(r) for r in warm) if t is not None]
    median = statistics.median(warm_totals)
    verdict = ""
    if target:
        limit, text = target
        verdict = f" | target {text} = {limit:.0f}: {'met' if median <= limit else 'NOT met'}"
    print(f"{title}{note}")
    print(f"  total: cold {totals(cold):7.1f} | warm median {median:.1f}, min-max "
          f"{min(warm_totals):.1f}-{max(warm_totals):.1f}{verdict}")
    labels = {label for run in warm for label in run}
    rows = []
    for label in labels:
        values = [v for v in (since(r, label) for r in warm) if v is not None]
        if len(values) * 2 < len(warm):
            continue
        rows.append((statistics.median(values), label, values))
    rows.sort()
    print(f"  {'step (time since ' + origin + ')':44} {'cold':>7} {'warm median  min-max':>21} {'+ step':>7}")
    previous = None
    for at, label, values in rows:
        c = since(cold, label)
        step = "" if previous is None else f"{at - previous:7.1f}"
        print(f"  {label:44} {c if c is not None else float('nan'):7.1f} {spread(values):>21} {step:>7}")
        previous = at
    print()
    return median


print("Each wait: the whole process(es), seen from outside (the prober reads the window every 3 ms);")
print("the steps are the programs' own timestamps (QV_STEP_TRACE), in the order of their warm medians;")
print("'+ step' is the time from the step above, so the largest one is the slowest step.\n")
floor = scenario("floor", "Floor: a bare Qt 6 Widgets program, one label, start to first frame",
                 ["frame Bare label"])
if floor:
    scenario("editor", "The editor from the menu (trash-editor-session) beside a running Dock, to its first frame",
             ["frame Trash Editor"], target=(1.3 * floor, "1.3 x floor"))
    scenario("session", "A Dock stand-in session (trash-editor-session), until both windows are painted",
             ["frame Trash Editor", "frame Dock"], target=(floor + 150, "floor + 150 ms"))
    scenario("desktop", "The desktop target's menu entry (trash-editor --desktop), to its first frame",
             ["frame Trash Editor"], target=(1.3 * floor, "1.3 x floor"))
scenario("set", "Set New Trash in the Dock stand-in, from Alt+S", ["frame Dock"])
scenario("set", "Set New Trash in the Dock stand-in, from the click (Qt shows the mnemonic's press first)",
         ["frame Dock"], origin="trash-editor: set-pressed", target=(43, "43 ms"))

print("The dynamic loader's own statistics (LD_DEBUG=statistics, one start each):")
for program in ("floor", "editor", "dock"):
    path = os.path.join(folder, f"ld.{program}.txt")
    if not os.path.exists(path):
        continue
    text = open(path).read()
    found = {}
    for key, pattern in (("startup", r"total startup time in dynamic loader:\s+([\d,]+)"),
                         ("relocation", r"time needed for relocation:\s+([\d,]+)"),
                         ("relocations", r"number of relocations:\s+(\d+)"),
                         ("relative", r"number of relative relocations:\s+(\d+)"),
                         ("objects", r"number of loaded objects:\s+(\d+)")):
        m = re.search(pattern, text)
        found[key] = m.group(1).replace(",", "") if m else "?"
    print(f"  {program:7} {found['objects']:>4} objects, {found['relocations']:>6} symbol relocations, "
          f"{found['relative']:>6} relative; {int(found['startup']) / 1e6 if found['startup'] != '?' else 0:6.1f} M "
          f"cycles in the loader, {int(found['relocation']) / 1e6 if found['relocation'] != '?' else 0:6.1f} M "
          f"of them relocating")
