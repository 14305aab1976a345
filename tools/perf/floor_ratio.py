# A front end's CPU over the same seconds as the pacing floor's, as a multiple of the floor, by rounds.
#
# The pacing floor (tol_pacing_floor) runs beside the front end. CPU is the
# scheduler's run time of the live threads (nanoseconds, from schedstat), with
# utime + stime of the whole process in brackets (every thread, ended ones
# too, but counted in 10 ms ticks: over 10 s a floor of 0.5 % is five ticks,
# too coarse for a ratio). The multiple is taken of the run time. Wake-ups are
# the voluntary context switches of the live threads. The seconds are measured
# in rounds one after the other and the verdict is the median round's: a
# single round moves a good deal with the machine (two identical programs side
# by side differ by up to a fifth of the floor), so the median of several says
# more than any one of them.
import os
import sys
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def _read(path):
    with open(path) as f:
        return f.read()


def _process(pid):
    """(utime + stime ticks of the whole process, run time ns and wake-ups of its live threads)."""
    stat = _read(f"/proc/{pid}/stat")
    fields = stat[stat.rindex(") ") + 2:].split()  # after the name: the state is field 3
    ticks = int(fields[11]) + int(fields[12])  # utime and stime, fields 14 and 15
    runtime_ns = wakeups = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            runtime_ns += int(_read(f"/proc/{pid}/task/{task}/schedstat").split()[0])
            for line in _read(f"/proc/{pid}/task/{task}/status").splitlines():
                if line.startswith("voluntary_ctxt_switches:"):
                    wakeups += int(line.split()[1])
        except FileNotFoundError:  # a thread that ended meanwhile
            continue
    return ticks, runtime_ns, wakeups


def _sample(pids):
    """Each process's figures, read in one pass so that they are of nearly one moment."""
    try:
        return [_process(pid) for pid in pids]
    except FileNotFoundError as gone:
        sys.exit(f"perf-report: a measured process has ended ({gone.filename})")


class Share:
    """One process's CPU over a round: shares of one core and wake-ups a second."""

    def __init__(self, before, after, seconds):
        ticks, runtime_ns, wakeups = (a - b for a, b in zip(after, before))
        self.tick_pct = 100 * ticks / TICKS_PER_SECOND / seconds
        self.run_pct = 100 * runtime_ns / 1e9 / seconds
        self.wakeups = wakeups / seconds


class Round:
    """One round: the front end's share beside the floor's over the same seconds."""

    def __init__(self, seconds, game, floor):
        self.seconds, self.game, self.floor = seconds, game, floor
        self.ratio = game.run_pct / floor.run_pct if floor.run_pct > 0 else 0
        self.tick_ratio = game.tick_pct / floor.tick_pct if floor.tick_pct > 0 else 0


def measure(pid, floor_pid, seconds, rounds):
    """ROUNDS rounds of SECONDS each of process PID beside the floor's process FLOOR_PID."""
    before, start = _sample([pid, floor_pid]), time.time()
    measured = []
    for _ in range(rounds):
        time.sleep(seconds)
        after, end = _sample([pid, floor_pid]), time.time()
        elapsed = round(end - start, 3)  # the round's length as it is printed, to the millisecond
        measured.append(Round(elapsed, Share(before[0], after[0], elapsed), Share(before[1], after[1], elapsed)))
        before, start = after, end
    return measured


def median_round(rounds):
    """The round with len // 2 rounds below it by multiple, ties in round order: the upper middle when even."""
    for i, r in enumerate(rounds):
        below = sum(o.ratio < r.ratio or (o.ratio == r.ratio and j < i) for j, o in enumerate(rounds))
        if below == len(rounds) // 2:
            return r
    raise ValueError("no rounds")


def lines(rounds, label, budget):
    """The rounds in words, with the median round against BUDGET (a multiple of the floor)."""
    m = median_round(rounds)
    out = []
    if len(rounds) == 1:
        head = "CPU at the prompt as a multiple of the pacing floor"
    else:
        out.append(f"CPU at the prompt as a multiple of the pacing floor, {len(rounds)} rounds:"
                   + "".join(f" {r.ratio:.2f}" for r in rounds))
        head = f"  the median round, round {rounds.index(m) + 1}"
    out += [f"{head} (the same {m.seconds:.1f} s, share of one core):",
            f"  {label} {m.game.run_pct:.2f}% [{m.game.tick_pct:.2f}%], {m.game.wakeups:.0f} wake-ups a second",
            f"  pacing floor {m.floor.run_pct:.2f}% [{m.floor.tick_pct:.2f}%], {m.floor.wakeups:.0f} wake-ups a second"]
    median_of = f", the median of {len(rounds)} rounds" if len(rounds) > 1 else ""
    out.append(f"  {label}: {m.ratio:.2f} x the floor [{m.tick_ratio:.2f} x] (budget {budget.text()}){median_of}: "
               f"{budget.verdict(m.ratio)}")
    return out
