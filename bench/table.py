#!/usr/bin/env python3
"""Runs the benchmark programs of a Release build and prints the budget table of bench/budgets.tsv:
work, budget, measured, baseline (what it is and its figure, from the same run), ratio, met or
missed. Every figure is the median over the repetitions of its benchmark.

  bench/table.py [--json OUT] [--repetitions N] [--min-time S] [NAME ...]   run, print the table
  bench/table.py --show A.json                                             the table of a saved run
  bench/table.py --compare A.json B.json                                   the change per row

scripts/bench builds Release first and then calls this. NAME runs only the programs whose path
contains it (and prints only their rows). Standard library only.
"""

import argparse
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUDGETS = ROOT / "bench" / "budgets.tsv"
PROGRAMS = ROOT / "build" / "release" / "bench"
RESULTS = ROOT / "build" / "release" / "bench-results"

# unit -> (dimension, factor to the dimension's base unit)
UNITS = {
    "ns": ("time", 1e-9), "us": ("time", 1e-6), "µs": ("time", 1e-6), "ms": ("time", 1e-3), "s": ("time", 1.0),
    "B/s": ("rate", 1.0), "KB/s": ("rate", 1e3), "MB/s": ("rate", 1e6), "GB/s": ("rate", 1e9),
    "B": ("size", 1.0), "KB": ("size", 1e3), "MB": ("size", 1e6), "GB": ("size", 1e9), "MiB": ("size", 1048576.0),
    "dB": ("dB", 1.0), "%": ("percent", 1.0), "/s": ("per_second", 1.0), "": ("count", 1.0),
}
COUNTER_SUFFIX = {"_ns": "ns", "_us": "us", "_ms": "ms", "_s": "s", "_KB": "KB", "_MB": "MB", "_GB": "GB", "_MiB": "MiB",
                  "_dB": "dB", "_percent": "%", "_pct": "%"}
TIME_UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Keys of a Google Benchmark JSON run that are not figures.
NOT_FIGURES = {"family_index", "per_family_instance_index", "repetitions", "repetition_index", "threads",
               "iterations"}
# Parts of a run's name that say how it was run, not what: a budget names the work.
RUN_OPTIONS = re.compile(r"/(?:iterations|repeats|min_time|min_warmup_time|threads):[^/]+|/real_time|"
                         r"/manual_time|/process_time")
# What is measured by a script rather than a Google Benchmark program (a window under Xvfb, a whole
# process): its command, run when it exists, and the figures read from its output, each as
# (benchmark, metric, pattern whose group is the number). Named in budgets.tsv as probe/benchmark@metric.
PROBES = {
    "idle_cpu": (["scripts/idle-cpu", "build/release", "10"], [
        ("window", "core_percent", r"^idle, .*= ([0-9.]+) % of a core"),
        ("busy_start", "core_percent", r"^baseline, first .*= ([0-9.]+) % of a core"),
        ("sleep", "core_percent", r"^baseline, sleep .*= ([0-9.]+) % of a core"),
    ]),
    # Every frame of the end-to-end flows, from the app's --frame-log.
    "flow_frames": (["bench/flows/frame-times.sh", "build/release"], [
        (flow, metric, rf"^flow {flow}: .*\b{word} ([0-9.]+) ms")
        for flow in ("title", "dress", "photo", "slots")
        for metric, word in (("p50_ms", "p50"), ("p99_ms", "p99"), ("max_ms", "max"))
    ]),
    # The page in headless chromium, built here when the machine can (a "not built" line otherwise).
    "web_page": (["bench/web/page-figures.sh", "build/release"], [
        ("first_visit", "title_ms", r"^first visit: navigation start to the title frame ([0-9.]+) ms"),
        ("second_visit", "title_ms", r"^second visit: navigation start to the title frame ([0-9.]+) ms"),
        ("shell", "gzip_MB", r"^shell transferred, gzip -9: ([0-9.]+) MB"),
        ("english_visit", "japanese_font_files", r"^Japanese font files fetched on an English visit: ([0-9]+)"),
        ("idle_title", "frames", r"^idle tab, title screen: ([0-9]+) frames in 10 s"),
        ("idle_dress", "frames", r"^idle tab, dress screen: ([0-9]+) frames in 10 s"),
        ("title_screen", "wasm_MiB", r"^wasm memory, title screen: ([0-9.]+) MiB"),
        ("dress_screen", "wasm_MiB", r"^wasm memory, dress screen: ([0-9.]+) MiB"),
        ("photo_screen", "wasm_MiB", r"^wasm memory, photo screen: ([0-9.]+) MiB"),
        ("photo_frame", "median_ms", r"^photo frame, one thread, .*median ([0-9.]+) ms"),
    ] + [
        (flow, metric, rf"^flow {flow}: .*\b{word} ([0-9.]+) ms")
        for flow in ("title", "dress")
        for metric, word in (("p50_ms", "p50"), ("p99_ms", "p99"), ("max_ms", "max"))
    ]),
    # Skia drawing the photo benchmark's draw list on one thread (npm's @napi-rs/canvas).
    "skia_photo": (["bench/skia/photo.sh", "build/release"], [
        ("frame", "one_thread_ms", r"^skia photo frame: ([0-9.]+) ms"),
    ]),
    "memory_window": (["bench/memory/window-rss.sh", "build/release", "--runs", "3"], [
        ("bare_process", "settled_MiB", r"^bare process \(--help\)\s+[0-9.]+\s+([0-9.]+)"),
        ("dress_screen", "settled_MiB", r"^dress screen\s+[0-9.]+\s+([0-9.]+)"),
        ("photo_screen", "settled_MiB", r"^photo screen, full\s+[0-9.]+\s+([0-9.]+)"),
        ("photo_screen", "peak_MiB", r"^photo screen, full\s+([0-9.]+)"),
    ]),
    # The same screens headless: what the app holds without a window's buffers.
    "memory_headless": (["build/release/bench/memory/memory_probe", "--runs", "3"], [
        ("bare_process", "settled_MiB", r"^bare process \(--help\)\s+[0-9.]+\s+([0-9.]+)"),
        ("photo_screen", "peak_MiB", r"^photo screen, full\s+([0-9.]+)"),
    ]),
}
CONDITION = re.compile(r"^(diff\s+)?(<=|>=|<|>|≤|≥)\s*(-?[0-9.]+)\s*(\S*)$")


# ---------------------------------------------------------------------------------------------
# The budget table


class Condition:
    def __init__(self, text):
        match = CONDITION.match(text.strip())
        if not match:
            raise ValueError(f"budget condition {text!r} is not like '<= 6 ms', '>= 0.9x' or 'diff <= 5 ms'")
        diff, op, number, unit = match.groups()
        self.text = text.strip()
        self.op = {"≤": "<=", "≥": ">="}.get(op, op)
        self.kind = "diff" if diff else ("ratio" if unit in ("x", "×") else "absolute")
        if self.kind == "ratio":
            self.limit, self.unit = float(number), "x"
        else:
            if unit not in UNITS:
                raise ValueError(f"unknown unit {unit!r} in {text!r}")
            self.unit = unit
            self.dimension, factor = UNITS[unit]
            self.limit = float(number) * factor

    def holds(self, value):
        return {"<=": value <= self.limit, ">=": value >= self.limit, "<": value < self.limit,
                ">": value > self.limit}[self.op]


class Reference:
    """program/benchmark[@metric]; "@metric" alone refers to the row's own benchmark."""

    def __init__(self, text, own=None):
        text = text.strip()
        if text.startswith("@"):
            if own is None:
                raise ValueError(f"{text!r}: a bare @metric needs the row's own benchmark")
            self.program, self.benchmark, self.metric = own.program, own.benchmark, text[1:]
        else:
            path, _, metric = text.partition("@")
            self.program, slash, self.benchmark = path.partition("/")
            if not slash or not self.benchmark:
                raise ValueError(f"{text!r} is not program/benchmark[@metric]")
            self.metric = metric or "real"
        self.key = f"{self.program}/{self.benchmark}"

    def unit(self):
        if self.metric in ("real", "cpu"):
            return "s"
        if self.metric == "bytes_per_second":
            return "B/s"
        if self.metric == "items_per_second":
            return "/s"
        return next((u for suffix, u in COUNTER_SUFFIX.items() if self.metric.endswith(suffix)), "")

    def value(self, results):
        """The figure in its dimension's base unit, or None when it was not measured."""
        run = results.get(self.key)
        if run is None:
            return None
        field = {"real": "real_time", "cpu": "cpu_time"}.get(self.metric, self.metric)
        value = run.get(field)
        return None if value is None else value * UNITS[self.unit()][1]

    def __str__(self):
        return self.key + ("" if self.metric == "real" else "@" + self.metric)


class Row:
    def __init__(self, fields, line):
        if len(fields) != 5:
            raise ValueError(f"{BUDGETS.name}:{line}: expected 5 tab-separated columns, found {len(fields)}")
        self.work, measured, budget, baseline, self.what = (f.strip() for f in fields)
        # "a | b": the first of these names that the run reports, so a row follows a benchmark
        # through a rename.
        self.measured_choices = [Reference(m) for m in measured.split("|")]
        self.baseline_choices = [] if baseline in ("", "-") else baseline.split("|")
        # "must: ...": a row that fails the run (exit status 1) when it is missed or not measured
        # although its program ran; the others only report.
        self.must = budget.startswith("must:")
        if self.must:
            budget = budget[len("must:"):]
        self.conditions = [Condition(c) for c in budget.split(";")]
        self.budget = ("must: " if self.must else "") + "; ".join(c.text for c in self.conditions)
        for measured_choice in self.measured_choices:
            dimension = UNITS[measured_choice.unit()][0]
            for base in self.baseline_choices:
                Reference(base, measured_choice)
            for c in self.conditions:
                if c.kind != "ratio" and c.dimension != dimension:
                    raise ValueError(f"{BUDGETS.name}:{line}: {c.text!r} does not measure what "
                                     f"{measured_choice} does ({dimension})")
                if c.kind != "absolute" and not self.baseline_choices:
                    raise ValueError(f"{BUDGETS.name}:{line}: {c.text!r} needs a baseline")

    def programs(self):
        return {m.program for m in self.measured_choices}

    def resolve(self, results):
        """The measured and baseline references this run reports (the first choices otherwise)."""
        reported = lambda r: r.value(results) is not None or r.key in results.get("__errors__", {})
        measured = next((m for m in self.measured_choices if reported(m)), self.measured_choices[0])
        bases = [Reference(b, measured) for b in self.baseline_choices]
        return measured, next((b for b in bases if reported(b)), bases[0] if bases else None)


def load_budgets():
    rows = []
    for number, line in enumerate(BUDGETS.read_text().splitlines(), 1):
        if line.strip() and not line.startswith("#"):
            rows.append(Row(line.split("\t"), number))
    return rows


# ---------------------------------------------------------------------------------------------
# Figures


def format_value(value, unit):
    """A figure in base units, shown in `unit` (or a readable unit of its dimension when None)."""
    if value is None:
        return "-"
    dimension = UNITS[unit][0]
    if dimension == "time" and unit == "s":
        unit = next(u for u in ("ns", "us", "ms", "s") if abs(value) < 1000 * UNITS[u][1] or u == "s")
    elif dimension == "rate" and unit == "B/s":
        unit = "GB/s" if abs(value) >= 1e9 else "MB/s"
    shown = value / UNITS[unit][1]
    text = f"{shown:.3g}" if abs(shown) < 1000 else f"{shown:,.0f}"
    if "e" in text:
        text = f"{shown:.2g}"
    label = {"us": "µs"}.get(unit, unit)
    return f"{text} {label}".strip() if label not in ("", "/s") else (text + label)


def evaluate(row, results):
    """The row's figures and verdict against one run's results."""
    measured_ref, baseline_ref = row.resolve(results)
    measured = measured_ref.value(results)
    base = baseline_ref.value(results) if baseline_ref else None
    error = results.get("__errors__", {}).get(measured_ref.key)
    shown_unit = next((c.unit for c in row.conditions if c.kind == "absolute"), measured_ref.unit())
    # Sizes side by side in one unit (MiB from /proc against a budget in MB); times and rates read
    # best each in its own.
    base_unit = None if baseline_ref is None else (
        shown_unit if UNITS[shown_unit][0] == "size" else baseline_ref.unit())
    out = {"work": row.work, "budget": row.budget, "measured": measured, "baseline": base,
           "measured_text": format_value(measured, shown_unit),
           "baseline_text": (f"{row.what}: {format_value(base, base_unit)}" if baseline_ref else "-"),
           "ratio": None, "diff": None}
    if baseline_ref and measured is not None and base is not None:
        out["ratio"] = measured / base if base else None
        out["diff"] = measured - base
    diff_unit = next((c.unit for c in row.conditions if c.kind == "diff"), None)
    if out["diff"] is None:
        out["ratio_text"] = "-"
    elif diff_unit:
        out["ratio_text"] = ("+" if out["diff"] >= 0 else "") + format_value(out["diff"], diff_unit)
    else:
        out["ratio_text"] = f"{out['ratio']:.3g}x" if out["ratio"] is not None else "-"
    if error:
        out["status"] = "error: " + error
    elif measured is None:
        out["status"] = "not measured"
    elif baseline_ref and base is None and any(c.kind != "absolute" for c in row.conditions):
        out["status"] = "no baseline"
    elif out["ratio"] is None and any(c.kind == "ratio" for c in row.conditions):
        out["status"] = "baseline is 0"
    else:
        ok = all(c.holds({"absolute": measured, "ratio": out["ratio"], "diff": out["diff"]}[c.kind])
                 for c in row.conditions)
        out["status"] = "met" if ok else "MISSED"
    return out


def print_table(header, lines):
    widths = [max(len(str(x)) for x in column) for column in zip(header, *lines)]
    show = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(show(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for line in lines:
        print(show(line))


def table(rows, results):
    lines = []
    for row in rows:
        e = evaluate(row, results)
        lines.append([e["work"], e["budget"], e["measured_text"], e["baseline_text"], e["ratio_text"], e["status"]])
    print_table(["work", "budget", "measured", "baseline (same run)", "ratio", "verdict"], lines)


def compare(rows, a, b, names):
    lines = []
    for row in rows:
        x, y = evaluate(row, a), evaluate(row, b)
        change = "-"
        # A budget on a difference (title -> dress as two start-ups) compares the difference.
        figure = "diff" if all(c.kind == "diff" for c in row.conditions) else "measured"
        if figure == "diff":
            x["measured_text"], y["measured_text"] = x["ratio_text"], y["ratio_text"]
        if x[figure] is not None and y[figure] is not None and x[figure]:
            percent = 100.0 * (y[figure] / x[figure] - 1.0)
            # Which way is better follows the budget: down for "<=", up for ">=".
            lower_is_better = row.conditions[0].op.startswith("<")
            better = (percent < 0) == lower_is_better
            change = f"{percent:+.1f} %" + ("" if abs(percent) < 0.05 else (" better" if better else " worse"))
        lines.append([row.work, row.budget, x["measured_text"], y["measured_text"], change,
                      f"{x['status']} -> {y['status']}"])
    print_table(["work", "budget", names[0], names[1], "change", "verdict"], lines)


# ---------------------------------------------------------------------------------------------
# Running the programs


def medians(report):
    """Google Benchmark's JSON report -> {normalised name: {figure: median over repetitions}},
    with times in seconds, and the errors it reported."""
    runs, errors = {}, {}
    for run in report.get("benchmarks", []):
        if run.get("run_type") == "aggregate":
            continue
        name = RUN_OPTIONS.sub("", run.get("run_name", run["name"]))
        if run.get("error_occurred"):
            errors[name] = run.get("error_message", "error")
            continue
        figures = {}
        scale = TIME_UNIT.get(run.get("time_unit", "ns"), 1e-9)
        for key, value in run.items():
            if key in NOT_FIGURES or isinstance(value, bool) or not isinstance(value, (int, float)):
                continue
            figures[key] = value * scale if key in ("real_time", "cpu_time") else value
        runs.setdefault(name, []).append(figures)
    out = {}
    for name, repetitions in runs.items():
        keys = set().union(*repetitions)
        out[name] = {k: statistics.median(r[k] for r in repetitions if k in r) for k in sorted(keys)}
        out[name]["repetitions"] = len(repetitions)
    return out, errors


def run_programs(filters, repetitions, min_time):
    programs = sorted(p for p in PROGRAMS.glob("*/*_bench") if os.access(p, os.X_OK))
    if filters:
        programs = [p for p in programs if any(f in str(p.relative_to(PROGRAMS)) for f in filters)]
    probes = {name: probe for name, probe in PROBES.items()
              if (not filters or any(f in name for f in filters)) and (ROOT / probe[0][0]).exists()}
    if not programs and not probes:
        sys.exit("no benchmark program" + (" matches " + " ".join(filters) if filters else f" in {PROGRAMS}"))
    RESULTS.mkdir(parents=True, exist_ok=True)
    results, errors, status = {}, {}, {}
    for program in programs:
        out, log = RESULTS / f"{program.name}.json", RESULTS / f"{program.name}.log"
        out.unlink(missing_ok=True)
        print(f"== {program.relative_to(ROOT)}", end="", file=sys.stderr, flush=True)
        start = time.monotonic()
        with open(log, "w") as console:
            code = subprocess.run([str(program), f"--benchmark_out={out}", "--benchmark_out_format=json",
                                   f"--benchmark_repetitions={repetitions}", f"--benchmark_min_time={min_time}",
                                   "--benchmark_display_aggregates_only=true", "--benchmark_counters_tabular=true"],
                                  cwd=RESULTS, stdout=console, stderr=subprocess.STDOUT).returncode
        print(f"  {time.monotonic() - start:.0f} s" + (f", exit status {code} (see {log})" if code else ""),
              file=sys.stderr, flush=True)
        status[program.name] = code
        try:
            figures, failed = medians(json.loads(out.read_text()))
        except (OSError, ValueError):
            figures, failed = {}, {}
        results.update({f"{program.name}/{k}": v for k, v in figures.items()})
        errors.update({f"{program.name}/{k}": v for k, v in failed.items()})
    for name, (command, figures) in probes.items():
        log = RESULTS / f"{name}.log"
        print(f"== {' '.join(command)}", end="", file=sys.stderr, flush=True)
        start = time.monotonic()
        with open(log, "w") as console:
            code = subprocess.run(command, cwd=ROOT, stdout=console, stderr=subprocess.STDOUT).returncode
        print(f"  {time.monotonic() - start:.0f} s" + (f", exit status {code} (see {log})" if code else ""),
              file=sys.stderr, flush=True)
        status[name] = code
        results.update(read_probe(name, figures, log.read_text(errors="replace"), errors))
    return results, errors, status


def read_probe(name, figures, text, errors):
    """A probe's output -> {probe/benchmark: {metric: value}}; a figure not found is an error."""
    out = {}
    # A probe that could not build what it measures says why once, for every one of its rows.
    skipped = re.search(r"^not built: (.*)$", text, re.M)
    if skipped:
        for benchmark, _, _ in figures:
            errors[f"{name}/{benchmark}"] = "not built: " + skipped.group(1)
        return out
    for benchmark, metric, pattern in figures:
        match = re.search(pattern, text, re.M)
        if match:
            out.setdefault(f"{name}/{benchmark}", {})[metric] = float(match.group(1))
        else:
            key = f"{name}/{benchmark}"
            errors[key] = (errors[key][:-len(" in its output")] + ", " if key in errors else "no ") + \
                f"{metric} in its output"
    return out


def git(*arguments):
    return subprocess.run(["git", *arguments], cwd=ROOT, capture_output=True, text=True).stdout.strip()


def load(path):
    data = json.loads(Path(path).read_text())
    results = dict(data["results"])
    results["__errors__"] = data.get("errors", {})
    return data, results


def main():
    parser = argparse.ArgumentParser(prog="scripts/bench", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("names", nargs="*", help="run only the programs whose path contains one of these")
    parser.add_argument("--json", metavar="OUT", help="write the merged medians and the table as JSON")
    parser.add_argument("--repetitions", type=int, default=3, help="repetitions of each benchmark (median)")
    parser.add_argument("--min-time", type=float, default=0.2, help="seconds each repetition runs at least")
    parser.add_argument("--show", metavar="A.json", help="print the table of a saved run")
    parser.add_argument("--compare", nargs=2, metavar=("A.json", "B.json"), help="the change per row")
    args = parser.parse_args()
    rows = load_budgets()

    if args.compare:
        (a_data, a), (b_data, b) = load(args.compare[0]), load(args.compare[1])
        names = [d["context"].get("commit") or Path(p).stem for d, p in ((a_data, args.compare[0]),
                                                                         (b_data, args.compare[1]))]
        if names[0] == names[1]:
            names = [Path(p).name for p in args.compare]
        compare(rows, a, b, names)
        return 0
    if args.show:
        data, results = load(args.show)
        print(f"{data['context'].get('commit', '?')}, {data['context'].get('date', '?')}", file=sys.stderr)
        table(rows, results)
        return 0

    started = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    load_before = list(os.getloadavg())  # a shared machine shows here
    results, errors, status = run_programs(args.names, args.repetitions, args.min_time)
    if args.names:
        rows = [r for r in rows if r.programs() & set(status)]
    merged = dict(results)
    merged["__errors__"] = errors
    rows_by_work = {r.work: r for r in rows}
    print()
    table(rows, merged)
    print(f"\nMedians of {args.repetitions} repetitions; every program's own output is in "
          f"{RESULTS.relative_to(ROOT)}/.", file=sys.stderr)
    if args.json:
        context = {"commit": git("rev-parse", "--short", "HEAD"), "dirty": bool(git("status", "--porcelain")),
                   "date": started, "host": platform.node(), "cpus": os.cpu_count(),
                   "load_average_before": load_before, "load_average_after": list(os.getloadavg()), "repetitions": args.repetitions,
                   "min_time": args.min_time, "programs": status}
        Path(args.json).write_text(json.dumps({
            "context": context, "results": results, "errors": errors,
            "table": [{k: v for k, v in evaluate(r, merged).items() if not k.endswith("_text")} | {"work": r.work}
                      for r in rows]}, indent=1, allow_nan=False, default=str) + "\n")
    failed = [e["work"] for e in (evaluate(r, merged) for r in rows if r.must)
              if e["status"] != "met" and e["status"] != "not measured"
              or e["status"] == "not measured" and all(p in status for p in rows_by_work[e["work"]].programs())]
    for work in failed:
        print(f"budget that must hold did not: {work}", file=sys.stderr)
    return 1 if any(status.values()) or failed else 0


if __name__ == "__main__":
    sys.exit(main())
