#!/usr/bin/env python3
"""Prints the course of a set of runs as a Markdown table: at the chosen days
the median and range over the seeds of bacteria, macrophages by state, T cells
by kind, caseated compartments and granuloma size, and the verdicts of the two
outcome tests.

    seed-table.py [--days 25,50,100,200] [--test-period 3600] DIR

DIR holds seed<N>.csv files written with a CSV interval that divides 144.
The verdicts are those of the program's outcome tests --test1 m,144,P (total
bacteria) and --test2 a,144,P (TNF area), worked out from the daily rows of the
CSV by the same rule: one sample a day, every P time steps a one-sided Welch
t-test of the current window against the previous one at alpha 0.05.
"""
import argparse
import csv
import glob
import math
import os
import re
import statistics
import sys

STEPS_PER_DAY = 144
ALPHA = 0.05
EPS = 2.220446049250313e-16

ROWS = [
    ("Total bacteria", lambda r: f(r, "TotMtb.")),
    ("  intracellular", lambda r: f(r, "Int.Mtb.")),
    ("  extracellular", lambda r: f(r, "Ext.Mtb.")),
    ("  extracellular, non-replicating", lambda r: f(r, "NonReplExt.Mtb.")),
    ("Macrophages resting", lambda r: f(r, "Mr")),
    ("  infected", lambda r: f(r, "Mi")),
    ("  chronically infected", lambda r: f(r, "Mci")),
    ("  activated", lambda r: f(r, "Ma")),
    ("T cells Tgam", lambda r: f(r, "Tgam")),
    ("  Tcyt", lambda r: f(r, "Tcyt")),
    ("  Treg", lambda r: f(r, "Treg")),
    ("Caseated compartments", lambda r: f(r, "NrCaseated")),
    ("Granuloma compartments (cell density)", lambda r: f(r, "AreaCellDensityLesionCompartmentCount")),
    ("Granuloma diameter (mm)", lambda r: f(r, "AreaCellDensityLesionDiameter")),
]

STATUS = {0: "Containment", 1: "Containment?", 2: "Clearance", 3: "Dissemination", 4: "Dissemination?",
          5: "Unknown", 6: "None"}


def f(row, name):
    return float(row[name])


def betacf(a, b, x):
    """Continued fraction of the regularised incomplete beta function (modified Lentz)."""
    tiny = 1e-300
    qab, qap, qam = a + b, a + 1.0, a - 1.0
    c, d = 1.0, 1.0 - qab * x / qap
    d = 1.0 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 500):
        m2 = 2 * m
        aa = m * (b - m) * x / ((qam + m2) * (a + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        h *= d * c
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
        d = 1.0 + aa * d
        d = 1.0 / (d if abs(d) > tiny else tiny)
        c = 1.0 + aa / c
        c = c if abs(c) > tiny else tiny
        delta = d * c
        h *= delta
        if abs(delta - 1.0) < 1e-15:
            break
    return h


def betai(a, b, x):
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    lbeta = math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x) + b * math.log(1.0 - x)
    if x < (a + 1.0) / (a + b + 2.0):
        return math.exp(lbeta) * betacf(a, b, x) / a
    return 1.0 - math.exp(lbeta) * betacf(b, a, 1.0 - x) / b


def student_cdf(t, df):
    if math.isinf(t):
        return 1.0 if t > 0 else 0.0
    tail = 0.5 * betai(df / 2.0, 0.5, df / (df + t * t))
    return 1.0 - tail if t > 0 else tail


class Window:
    def __init__(self):
        self.n, self.mean, self.m2 = 0, 0.0, 0.0

    def add(self, x):
        d = x - self.mean
        self.n += 1
        self.mean += d / self.n
        self.m2 += (x - self.mean) * d

    def copy(self):
        w = Window()
        w.n, w.mean, w.m2 = self.n, self.mean, self.m2
        return w

    def var(self):
        return self.m2 / (self.n - 1)

    def se2(self):
        return self.m2 / (self.n - 1) / self.n


def outcome_verdicts(rows, test_period, mtb):
    """Status after each daily row, as the program's outcome test would hold it."""
    prev, cur, status, out = Window(), Window(), 6, {}
    for r in rows:
        t = int(f(r, "time"))
        if t % STEPS_PER_DAY == 0:
            cur.add(f(r, "TotMtb.") if mtb else f(r, "AreaTNF"))
        if t > 0 and t % test_period == 0 and cur.n > 1:
            if prev.n == 0:
                prev = cur.copy()
            if prev.var() != 0.0:
                ext, intra = f(r, "Ext.Mtb."), f(r, "Int.Mtb.")
                if ext + intra == 0.0:
                    status = 2
                else:
                    a, b = prev.se2(), cur.se2()
                    tstat = (prev.mean - cur.mean) / math.sqrt(a + b) if a + b > 0 else 0.0
                    df = (a + b) ** 2 / ((a + EPS) ** 2 / (prev.n + 1) + (b + EPS) ** 2 / (cur.n + 1)) - 2.0
                    df = df if df > 0.0 else 10.0 * EPS
                    significant = ALPHA > student_cdf(tstat, df)
                    if mtb:
                        status = (3 if ext >= intra else 4) if significant else (0 if intra >= ext else 1)
                    else:
                        status = 3 if significant else 0
                    prev, cur = cur.copy(), Window()
        out[t] = status
    return out


def fmt(x):
    if x == int(x) or abs(x) >= 100:
        return str(int(round(x)))
    return "%.3g" % x


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--days", default="25,50,100,200")
    ap.add_argument("--test-period", type=int, default=3600)
    ap.add_argument("dir")
    args = ap.parse_args()
    days = [int(d) for d in args.days.split(",")]
    files = sorted(glob.glob(os.path.join(args.dir, "seed*.csv")),
                   key=lambda p: int(re.sub(r"\D", "", os.path.basename(p)) or 0))
    if not files:
        sys.exit("seed-table.py: no seed*.csv in " + args.dir)
    runs = {}
    for name in files:
        with open(name, newline="") as fh:
            rows = list(csv.DictReader(fh))
        by_time = {int(f(r, "time")): r for r in rows}
        mtb = outcome_verdicts(rows, args.test_period, True)
        area = outcome_verdicts(rows, args.test_period, False)
        runs[os.path.basename(name)] = (by_time, mtb, area)

    print("| | " + " | ".join("day %d" % d for d in days) + " |")
    print("|---" * (len(days) + 1) + "|")
    for label, get in ROWS:
        cells = []
        for d in days:
            vals = [get(bt[d * STEPS_PER_DAY]) for bt, _, _ in runs.values() if d * STEPS_PER_DAY in bt]
            if not vals:
                cells.append("-")
                continue
            cells.append("%s (%s-%s)" % (fmt(statistics.median(vals)), fmt(min(vals)), fmt(max(vals))))
        print("| %s | %s |" % (label, " | ".join(cells)))
    for label, which in (("Outcome, bacteria test (m)", 1), ("Outcome, TNF area test (a)", 2)):
        cells = []
        for d in days:
            t = d * STEPS_PER_DAY
            verdicts = [run[which][t] for run in runs.values() if t in run[which]]
            if not verdicts:
                cells.append("-")
                continue
            counts = {}
            for v in verdicts:
                counts[STATUS[v]] = counts.get(STATUS[v], 0) + 1
            cells.append(", ".join("%s %d" % (k, n) for k, n in sorted(counts.items(), key=lambda kv: -kv[1])))
        print("| %s | %s |" % (label, " | ".join(cells)))
    reached = {d: sum(1 for bt, _, _ in runs.values() if d * STEPS_PER_DAY in bt) for d in days}
    print()
    print("Seeds: %d (%s); runs that reached each day: %s." %
          (len(runs), ", ".join(sorted(runs, key=lambda s: int(re.sub(r"\D", "", s) or 0))),
           ", ".join("day %d: %d" % (d, n) for d, n in reached.items())))


if __name__ == "__main__":
    main()
