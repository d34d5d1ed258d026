#!/usr/bin/env python3
"""compare-windows.py WINDOWS_STEPS LINUX_STEPS LINUX_PORT: the state the Windows window read back from
its controls after each step of a session against what the Linux window read back from its widgets
after the same step (window-session.sh's WORKDIR/steps): every text, check, enabled state, list,
position and colour both report must be the same, but for the differences listed below, each for its
reason. A control one window reports and the other does not is a difference too."""
import os.path
import pathlib
import re
import sys

# (control, what, reason): shown differently by the two toolkits, not by the windows' models.
TOOLKIT = [
    (r"Main\.ComCombo", "items", "each system lists its own ports beside the one given: the registry's COM1 "
                                 "under wine, the terminals of sysfs on Linux"),
    (r"Main\.ComCombo", "index", "the index of COM5 follows the system's ports listed before it"),
    (r"Main\.(Label_stan_portu|PasekStanu|Tab[A-Za-z]+)", "enabled",
     "the status bar's parts and the tab pages are parts of one Win32 control, without a state of their own"),
    (r"Main\.(Temp\d|LabelZd|StatusBar|BarRSSI|LabelSMS|LabelVoice|Bateria|Zasilacz|Ubat|Uzs)",
     "(text|position|color)",
     "the device's live readings (temperature, GSM state and signal, the messages sent; grey until the status "
     "read after a download) go on with its clock, and the two sessions run one after the other"),
    (r"Main\.Panel\w+", "color",
     "the device's live readings (temperature, GSM state and signal, the messages sent) go on with its clock, "
     "and the two sessions run one after the other"),
    (r".*", "visible", "Qt hides the controls of a tab page not chosen and of a scrolled-away group; Win32 "
                       "keeps a child window visible under a hidden page (its own read-back says what "
                       "the model shows)"),
]


def shown(path):
    """(control, what) -> what the window shows, from its SAME and DIFF lines."""
    values = {}
    for line in path.read_text(encoding="utf-8").split("\n"):
        f = line.split("\t")
        if f[0] in ("SAME", "DIFF") and len(f) >= 4:
            values[(f[1], f[2])] = f[4] if f[0] == "DIFF" and len(f) > 4 else f[3]
    return values


def normal(value, linux_port, work):
    # A file as each system names it: Z:\work\x.ncf under wine is /work/x.ncf.
    value = re.sub(r"Z:(\\[^\s]*)", lambda m: m.group(1).replace("\\", "/"), value)
    # The program's data folder, where the backups go.
    value = re.sub(r"C:\\users\\[^\\]+\\AppData\\Local\\KX-5\\KX-5 Konfig\\[^\s]*", "<backup>", value)
    value = re.sub(r"/\S*/\.local/KX-5/KX-5 Konfig/\S*", "<backup>", value)
    # The seconds left of the wait for a lost adapter, counted down by each window's own clock.
    value = re.sub(r"\(\d+ s\)$", "(n s)", value)
    return value.replace(linux_port, "COM5").replace(work, "<work>")


def main():
    windows, linux, port = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), os.path.abspath(sys.argv[3])
    steps = sorted(p.name for p in windows.glob("*.txt"))
    if not steps or steps != sorted(p.name for p in linux.glob("*.txt")):
        print(f"compare-windows: the steps differ: {steps} and {sorted(p.name for p in linux.glob('*.txt'))}")
        return 1
    failed = 0
    allowed = {}
    for step in steps:
        w, q = shown(windows / step), shown(linux / step)
        for key in sorted(set(w) | set(q)):
            a = normal(w.get(key, "(none)"), port, str(windows.resolve().parent))
            b = normal(q.get(key, "(none)"), port, str(linux.resolve().parent))
            if a == b:
                continue
            rule = next((r for r in TOOLKIT if re.fullmatch(r[0], key[0]) and re.fullmatch(r[1], key[1])), None)
            if rule:
                allowed[rule[2]] = allowed.get(rule[2], 0) + 1
                continue
            failed += 1
            if failed <= 40:
                print(f"{step}: {key[0]} {key[1]}: Windows '{a}', Linux '{b}'")
    for reason, count in allowed.items():
        print(f"compare-windows: {count} allowed: {reason}")
    if failed:
        print(f"compare-windows: {failed} differences in {len(steps)} steps")
        return 1
    print(f"compare-windows: the windows agree in {len(steps)} steps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
