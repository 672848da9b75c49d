"""The progress bar on a terminal (databases done out of all, the rate of
this run's conversions and the time left) and the summary by status."""

import shutil
import time

from shelfconv import manifest

# The bar is drawn again at most this often (seconds).
REDRAW_INTERVAL = 0.1
# The rate is taken once this many seconds of conversions have passed.
FIRST_RATE_AFTER = 0.5
NARROWEST_BAR = 10


def clock(seconds):
    seconds = int(round(seconds))
    hours, rest = divmod(seconds, 3600)
    minutes, seconds = divmod(rest, 60)
    return "%d:%02d:%02d" % (hours, minutes, seconds) if hours else "%d:%02d" % (minutes, seconds)


class Progress:
    """Counts the databases done; draws the bar on `stream` when it is a
    terminal, else draws nothing."""

    def __init__(self, stream, total):
        self.stream = stream
        self.drawing = stream.isatty()
        self.total = total
        self.done = 0
        self.first = 0
        self.started = time.monotonic()
        self.drawn = 0.0

    def restart(self):
        """The rate counts from here: the databases done so far needed no
        conversion."""
        self.first = self.done
        self.started = time.monotonic()

    def line(self, now):
        done = self.done
        converted = done - self.first
        elapsed = now - self.started
        if converted and elapsed >= FIRST_RATE_AFTER:
            rate = converted / elapsed
            speed = "%.0f/s" % rate
            left = clock((self.total - done) / rate) + " left"
        else:
            speed, left = "-/s", "-:-- left"
        figures = " %d/%d  %s  %s" % (done, self.total, speed, left)
        width = shutil.get_terminal_size((80, 24)).columns - 1
        room = width - len(figures) - 2
        if room < NARROWEST_BAR:
            return figures.strip()
        filled = room * done // self.total if self.total else room
        return "[" + "#" * filled + "." * (room - filled) + "]" + figures

    def advance(self, count=1):
        self.done += count
        now = time.monotonic()
        if self.drawing and (now - self.drawn >= REDRAW_INTERVAL or self.done == self.total):
            self.drawn = now
            self.stream.write("\r" + self.line(now) + "\x1b[K")
            self.stream.flush()

    def close(self):
        """Takes the bar off the screen."""
        if self.drawing:
            self.stream.write("\r\x1b[K")
            self.stream.flush()


def summary(lines, seconds):
    """The summary: every status that some database has, best first, and
    how many outputs this run wrote."""
    counts = {}
    for line in lines:
        counts[line["status"]] = counts.get(line["status"], 0) + 1
    parts = ["%d %s" % (counts[s], s) for s in manifest.STATUSES if counts.get(s)]
    written = sum(1 for line in lines if line["written"])
    kept = sum(1 for line in lines if line["outputs"] and not line["written"])
    return ("%d databases: %s; %d converted in this run, %d kept from an earlier one (%s)"
            % (len(lines), ", ".join(parts) or "none", written, kept, clock(seconds)))
