# The CPU probe's figures of one front end in words, judged against the budgets they are given.
import subprocess
import sys

import floor_ratio
from game_window import figures

# What each front end's display thread and other threads do, for the words.
FRONT_ENDS = {
    "window": {
        "display": "presents frames through the software OpenGL of Xvfb",
        "other": " (the OpenGL driver's llvmpipe workers and the like)",
        "whole": ", the OpenGL driver's included",
    },
    "terminal": {
        "display": "reads keys and signals; shows a frame only when the thread that composed it could not",
        "other": "",
        "whole": "",
    },
}


def _judged(figure, budget):
    return f" (budget {budget.text()}): {budget.verdict(figure)}" if budget else ""


def cpu_lines(cpu, label, front_end, threads_budget=None, whole_budget=None):
    """The probe's figures (perf_probe cpu) while LABEL, for FRONT_END ("window" or "terminal")."""
    words = FRONT_ENDS[front_end]
    t = cpu["threads"]
    ours, whole = cpu["ours"], cpu["whole"]

    def share(name):
        return f"{t[name]['cpu_pct']:.1f}% [{t[name]['run_pct']:.2f}%]"

    return [
        f"CPU while {label} ({cpu['seconds']:.1f} s, share of one core, utime+stime; scheduler run time in brackets):",
        f"  program {share('program')}, frame {share('frame')}, event {share('event')}",
        f"  program + frame + event: {ours['cpu_pct']:.1f}% [{ours['run_pct']:.2f}%]"
        + (_judged(ours["cpu_pct"], threads_budget) or " (no budget)"),
        f"  display thread {share('display')} ({words['display']}), {t['display']['wakeups']:.0f} wake-ups a second",
        f"  other threads of the process {share('other')}{words['other']}",
        f"  whole process {whole['cpu_pct']:.1f}% [{whole['run_pct']:.2f}%] (every thread{words['whole']}; "
        "in brackets the live threads' run time)" + _judged(whole["cpu_pct"], whole_budget),
        "  wake-ups a second: " + ", ".join(f"{n} {t[n]['wakeups']:.0f}"
                                            for n in ("program", "frame", "event", "display", "other")),
    ]


def at_prompt(probe, pid, floor_pid, seconds, rounds):
    """The probe's figures of PID over all the rounds, and the floor's rounds over the same seconds."""
    cpu = subprocess.Popen([probe, "cpu", str(pid), str(seconds * rounds)], stdout=subprocess.PIPE, text=True)
    measured = floor_ratio.measure(pid, floor_pid, seconds, rounds)
    output, _ = cpu.communicate()
    if cpu.returncode != 0:
        sys.exit(cpu.returncode)
    return figures(output), measured
