"""Prints the frame rows of the Windows build under Wine beside the same rows of the native build.

Usage: winetable.py --native NATIVE_JSON... --wine WINE_JSON...
Each report is one run of frame_bench's frame rows, the two sides taken in turns on the same
display and llvmpipe; a row's figure is the median over its side's runs of the runs' median
frame times, and under Wine it is to stay within WINE_FACTOR of the native one.
"""

import argparse
import statistics

from benchtable import SCREENS, medians, ms, verdict

WINE_FACTOR = 1.5
ROWS = [("baseline", "empty frame")] + [(f"screenFrame/{key}", label) for key, label in SCREENS] + [
    ("betweenSteps", "between two steps")
]


def side(paths):
    """The first report's context, and each row's median frame time over the reports."""
    reports = [medians(path) for path in paths]
    rows = {}
    for _, runs in reports:
        for name, run in runs.items():
            if "ms_median" in run:
                rows.setdefault(name, []).append(run["ms_median"])
    return reports[0][0], {name: statistics.median(values) for name, values in rows.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", nargs="+", required=True)
    parser.add_argument("--wine", nargs="+", required=True)
    args = parser.parse_args()
    native_context, native = side(args.native)
    wine_context, wine = side(args.wine)
    for name, context in (("native", native_context), ("Wine", wine_context)):
        print(f"{name}: framebuffer {context.get('framebuffer')}, {context.get('gl_renderer')}")
    print(f"runs: {len(args.native)} native, {len(args.wine)} under Wine, taken in turns")
    print(f"{'frame':40} {'native':>10} {'Wine':>10} {'ratio':>7}  goal (<= {WINE_FACTOR}x)")
    for key, label in ROWS:
        if key not in native or key not in wine:
            print(f"{label:40} {'no run':>10}")
            continue
        a = native[key]
        b = wine[key]
        print(f"{label:40} {ms(a):>10} {ms(b):>10} {b / a:>6.2f}x  {verdict(b <= WINE_FACTOR * a)}")


if __name__ == "__main__":
    main()
