# The game's window under tools/perf-report's Xvfb: the probe that measures it, and starting and ending the game.
import json
import os
import subprocess
import sys
import time

WINDOW_WAIT_TRIES = 100  # tries 0.1 s apart for the window to appear
EXIT_WAIT_TRIES = 50  # tries 0.1 s apart for the game to end on Ctrl+Break


def figures(output):
    """The JSON object on the last line of a probe's output."""
    return json.loads(output.strip().splitlines()[-1])


def run_probe(probe, *args):
    """Runs tol_perf_probe and returns its figures; a failing probe has said why and ends the report."""
    done = subprocess.run([probe, *map(str, args)], stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(done.returncode)
    return figures(done.stdout)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def type_line(text):
    """Types TEXT at 80 ms a key and presses Return."""
    xdotool("type", "--delay", "80", text)
    xdotool("key", "Return")


class Game:
    """The window's game, started with EXTRA_ENV, at the screen's corner with the keyboard's focus."""

    def __init__(self, game, probe, extra_env=None):
        self.process = subprocess.Popen([game], env={**os.environ, **(extra_env or {})},
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        window = None
        for _ in range(WINDOW_WAIT_TRIES):
            found = subprocess.run([probe, "window"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if found.returncode == 0:
                window = str(figures(found.stdout)["window"])
                break
            time.sleep(0.1)
        if window is None:
            sys.exit("perf-report: the game window did not appear")
        xdotool("windowmove", window, "0", "0")
        xdotool("windowfocus", "--sync", window)

    def end(self):
        """Ctrl+Break, the orderly exit; the process must be gone within 5 s."""
        xdotool("key", "ctrl+Pause")
        for _ in range(EXIT_WAIT_TRIES):
            if self.process.poll() is not None:
                return
            time.sleep(0.1)
        print("perf-report: the game did not end on Ctrl+Break", file=sys.stderr)
        self.kill()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
