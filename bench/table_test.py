"""The budget table's reading of Google Benchmark's JSON and its verdicts (python3 -m unittest)."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import table  # noqa: E402


def run(name, real_ms, **figures):
    return {"name": name, "run_name": name, "run_type": "iteration", "repetitions": 3, "iterations": 10,
            "real_time": real_ms, "cpu_time": real_ms / 2, "time_unit": "ms", **figures}


class TableTest(unittest.TestCase):
    def test_every_budget_row_parses(self):
        # A typo in the table would otherwise surface only after a whole benchmark run.
        rows = table.load_budgets()
        self.assertTrue(rows)
        for row in rows:
            self.assertEqual(table.evaluate(row, {})["status"], "not measured", row.work)

    def test_medians_of_repetitions_under_the_work_name(self):
        report = {"benchmarks": [
            run("BM_Frame/-1/iterations:5/real_time", 9.0, worst_ms=20.0),
            run("BM_Frame/-1/iterations:5/real_time", 4.0, worst_ms=10.0),
            run("BM_Frame/-1/iterations:5/real_time", 5.0, worst_ms=12.0),
            # Google Benchmark's own aggregates are not repetitions.
            dict(run("BM_Frame/-1/iterations:5/real_time", 100.0), run_type="aggregate", aggregate_name="mean"),
            dict(run("BM_Broken", 1.0), error_occurred=True, error_message="no content"),
        ]}
        figures, errors = table.medians(report)
        self.assertEqual(set(figures), {"BM_Frame/-1"})
        self.assertAlmostEqual(figures["BM_Frame/-1"]["real_time"], 0.005)
        self.assertAlmostEqual(figures["BM_Frame/-1"]["cpu_time"], 0.0025)
        self.assertEqual(figures["BM_Frame/-1"]["worst_ms"], 12.0)
        self.assertEqual(errors, {"BM_Broken": "no content"})

    def test_verdicts(self):
        results = {
            "p/Work": {"real_time": 0.004, "cpu_time": 0.001, "bytes_per_second": 2e9, "ours_dB": 36.8,
                       "squish_dB": 37.2, "static_ms": 3.0, "worst_ms": 17.0},
            "p/Base": {"real_time": 0.002, "bytes_per_second": 4e9},
            "p/Zero": {"real_time": 0.0},
            "__errors__": {"p/Failed": "no content"},
        }
        cases = [
            # measured, budget, baseline, verdict, ratio column
            ("p/Work", "<= 6 ms; <= 3x", "p/Base", "met", "2x"),
            ("p/Work", "<= 6 ms; <= 1.5x", "p/Base", "MISSED", "2x"),
            ("p/Work", "<= 3 ms", "-", "MISSED", "-"),
            ("p/Work@cpu", "<= 1000 us", "-", "met", "-"),
            ("p/Work@bytes_per_second", ">= 1 GB/s; >= 0.5x", "p/Base@bytes_per_second", "met", "0.5x"),
            ("p/Work@worst_ms", "<= 16 ms", "@static_ms", "MISSED", "5.67x"),
            ("p/Work@ours_dB", "diff >= -0.5 dB", "@squish_dB", "met", "-0.4 dB"),
            ("p/Work", "diff <= 1 ms", "p/Base", "MISSED", "+2 ms"),
            ("p/Renamed | p/Work", "<= 3x", "p/Gone | p/Base", "met", "2x"),
            ("p/Work", "<= 2x", "p/Missing", "no baseline", "-"),
            ("p/Work", "<= 2x", "p/Zero", "baseline is 0", "-"),
            ("p/Missing", "<= 6 ms", "p/Base", "not measured", "-"),
            ("p/Failed", "<= 6 ms", "-", "error: no content", "-"),
            ("p/Work@ours_dB", "must: >= 36 dB", "@squish_dB", "met", "0.989x"),
            ("p/Work@ours_dB", "must: >= 39 dB", "@squish_dB", "MISSED", "0.989x"),
        ]
        for measured, budget, baseline, verdict, ratio in cases:
            with self.subTest(measured=measured, budget=budget):
                row = table.Row(["work", measured, budget, baseline, "what"], 1)
                out = table.evaluate(row, results)
                self.assertEqual(out["status"], verdict)
                self.assertEqual(out["ratio_text"], ratio)

    def test_probe_output(self):
        idle = ("idle, 10 s:          2 ticks = 0.20 % of a core\n"
                "baseline, first 2 s busy: 158 ticks = 79.00 % of a core\n")
        errors = {}
        figures = table.read_probe("idle_cpu", table.PROBES["idle_cpu"][1], idle, errors)
        self.assertEqual(figures, {"idle_cpu/window": {"core_percent": 0.2},
                                   "idle_cpu/busy_start": {"core_percent": 79.0}})
        self.assertEqual(errors, {"idle_cpu/sleep": "no core_percent in its output"})
        memory = ("window (3 runs, medians; MiB)\n"
                  "case                         peak  settled     anon     file\n"
                  "bare process (--help)        24.0     23.1     10.0     13.1\n"
                  "photo screen, full          180.5    142.0    120.0     22.0\n")
        figures = table.read_probe("memory_window", table.PROBES["memory_window"][1], memory, {})
        self.assertEqual(figures["memory_window/photo_screen"], {"settled_MiB": 142.0, "peak_MiB": 180.5})
        self.assertEqual(figures["memory_window/bare_process"], {"settled_MiB": 23.1})
        row = table.Row(["memory", "memory_window/photo_screen@settled_MiB", "<= 150 MB",
                         "memory_window/bare_process@settled_MiB", "bare"], 1)
        self.assertEqual(table.evaluate(row, figures)["status"], "met")  # 142 MiB = 149 MB

    def test_malformed_rows_are_refused(self):
        for fields in (["work", "p/Work", "about 6 ms", "-", "-"],      # no comparison
                       ["work", "p/Work", "<= 6 furlongs", "-", "-"],   # unknown unit
                       ["work", "p/Work", "<= 6 GB/s", "-", "-"],       # a rate budget on a time
                       ["work", "p/Work", "<= 3x", "-", "-"],           # a ratio without a baseline
                       ["work", "Work", "<= 6 ms", "-", "-"]):          # no program
            with self.subTest(fields=fields), self.assertRaises(ValueError):
                table.Row(fields, 1)


if __name__ == "__main__":
    unittest.main()
