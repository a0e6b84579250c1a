"""Prints scripts/bench's one table from the benchmark reports and the driver's figures.

Usage: benchtable.py FRAMES_JSON SINGLE_CORE_FRAMES_JSON MEMORY_JSON WORLD_JSON DRIVER_FILE
                    WHOLE_GAME_JSON REPLAY_JSON
The driver file holds "key value" lines (start-up, shutdown and memory of the real binary, and
the start-up of the platform alone).
"""

import json
import sys

FRAME_LIMIT_MS = 1000.0 / 60.0
REFERENCE_FACTOR = 1.25
UPDATE_LIMIT_MS = 0.5
# A ten-minute game of the simulation alone, 36,000 steps.
HEADLESS_GAME_LIMIT_MS = 500
MEMORY_GROWTH_PCT = 5.0
VERIFY_LIMIT_MS = 500.0
LONGEST_FRAME_PERIODS = 2
BETWEEN_STEPS_FACTOR = 1.02
SCENE_NAMES = ["title", "play", "game over", "transition", "high scores"]
COLUMNS = 10

SCREENS = [
    ("title", "title"),
    ("play_first_maze", "play, start of the first maze"),
    ("play_dense_20x20", "play, densest walls of a 20x20 maze"),
    ("transition", "transition"),
    ("game_over_full_table", "game over, full table"),
    ("high_scores", "high scores"),
]


def medians(path):
    """Each benchmark's median aggregate (or its single run), by run name without suffixes."""
    with open(path) as f:
        report = json.load(f)
    runs = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b["run_name"].split("/iterations")[0].split("/manual_time")[0]
        runs[name] = b
    return report["context"], runs


def ms(value):
    return f"{value:.2f} ms" if value < 10 else f"{value:.1f} ms"


def duration(value, unit):
    """A benchmark time in its own unit, shown in ms from 1 ms up."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
    if value * scale >= 1.0:
        return ms(value * scale)
    return f"{value:.1f} {unit}"


def verdict(ok):
    return "met" if ok else "MISSED"


def row(*cells):
    return list(cells) + [""] * (COLUMNS - len(cells))


def single_core(run):
    """The frame's median with one rasteriser thread, and its ratio to the reference's."""
    if not run:
        return ""
    if run.get("error_occurred"):
        return "error"
    text = ms(run["ms_median"])
    if "x_reference" in run:
        text += f", x {run['x_reference']:.2f}"
    return text


def frame_rows(runs, single_runs):
    rows = []
    base = runs.get("baseline")
    if base:
        rows.append(row("frame: baseline (swap, clear, poll)", ms(base["ms_median"]),
                        ms(base["ms_p95"]), ms(base["cpu_ms_median"]), "", "1.00", "", "", "",
                        single_core(single_runs.get("baseline"))))
    for key, label in SCREENS:
        run = runs.get("screenFrame/" + key)
        if not run:
            continue
        if run.get("error_occurred"):
            rows.append(row("frame: " + label, "error: " + run.get("error_message", "")))
            continue
        median, update = run["ms_median"], run["update_ms_median"]
        reference = run["x_reference"]
        ok = median <= FRAME_LIMIT_MS and reference <= REFERENCE_FACTOR
        goal = f"<= {FRAME_LIMIT_MS:.1f} ms, x reference <= {REFERENCE_FACTOR}"
        if key.startswith("play"):
            ok = ok and update < UPDATE_LIMIT_MS
            goal += f", update < {UPDATE_LIMIT_MS} ms"
        rows.append(row("frame: " + label, ms(median), ms(run["ms_p95"]),
                        ms(run["cpu_ms_median"]), f"{update * 1000:.0f} us",
                        f"{run.get('x_baseline', 0.0):.2f}", f"{reference:.2f}", goal,
                        verdict(ok), single_core(single_runs.get("screenFrame/" + key))))
    return rows


def between_steps_row(runs):
    """The play frame drawn between two steps against the same frame at its step."""
    run = runs.get("betweenSteps")
    if not run:
        return []
    if run.get("error_occurred"):
        return [row("frame: play, drawn between steps", "error: " + run.get("error_message", ""))]
    extra = run["x_at_step"]
    return [row("frame: play, drawn between steps", ms(run["ms_median"]), "", "", "", "", "",
                f"x at step {extra:.3f} < {BETWEEN_STEPS_FACTOR}",
                verdict(extra < BETWEEN_STEPS_FACTOR))]


def world_rows(runs):
    rows = []
    for name, run in runs.items():
        label = name.replace("/", " ")
        time = duration(run["real_time"], run["time_unit"])
        if name.startswith("headlessGame/"):
            # A ten-minute game's steps, headless.
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
            ok = run["real_time"] * scale < HEADLESS_GAME_LIMIT_MS
            rows.append(row("world: " + label + " steps", time, "", "", "", "", "",
                            f"< {HEADLESS_GAME_LIMIT_MS} ms", verdict(ok)))
            continue
        rows.append(row("world: " + label, time))
    return rows


def replay_rows(runs):
    rows = []
    verify = runs.get("verifyTenMinutes")
    if verify:
        took = verify["real_time"]
        rows.append(row(f"replay: verify ten minutes ({int(verify['steps'])} steps)",
                        duration(took, verify["time_unit"]), "", "", "", "", "",
                        f"< {VERIFY_LIMIT_MS:.0f} ms", verdict(took < VERIFY_LIMIT_MS)))
    plain, recorded = runs.get("playStep"), runs.get("playStepRecorded")
    if plain and recorded:
        rows.append(row("replay: play step, keys not recorded",
                        duration(plain["real_time"], plain["time_unit"])))
        rows.append(row("replay: play step, keys recorded",
                        duration(recorded["real_time"], recorded["time_unit"]), "", "", "",
                        f"{recorded['real_time'] / plain['real_time']:.3f}"))
    return rows


def driver_rows(driver, memory):
    rows = []
    if "startup_ms_median" in driver:
        startup = float(driver["startup_ms_median"])
        platform = float(driver["platform_startup_ms_median"])
        reference = startup / platform
        rows.append(row("binary: start-up to first frame (median of " + driver["runs"] + ")",
                        ms(startup), "max " + ms(float(driver["startup_ms_max"])), "", "", "",
                        f"{reference:.2f}", f"x reference <= {REFERENCE_FACTOR}",
                        verdict(reference <= REFERENCE_FACTOR)))
        rows.append(row("platform alone: start-up to first frame (median of " + driver["runs"] +
                        ")", ms(platform)))
        rows.append(row("binary: Escape to exit (median of " + driver["runs"] + ")",
                        ms(float(driver["exit_ms_median"])),
                        "max " + ms(float(driver["exit_ms_max"]))))
    if "peak_rss_mb" in driver:
        rows.append(row("binary: peak resident memory over a game (" + driver["game"] + ")",
                        f"{float(driver['peak_rss_mb']):.1f} MB"))
    if memory and not memory.get("error_occurred"):
        growth = memory["rss_growth_pct"]
        rows.append(row("in-process: resident after 1 -> 100 cleared mazes",
                        f"{memory['rss_after_1_MB']:.1f} -> {memory['rss_after_100_MB']:.1f} MB",
                        f"{growth:+.1f} %", "", "", "", "", f"within {MEMORY_GROWTH_PCT:.0f} %",
                        verdict(abs(growth) <= MEMORY_GROWTH_PCT)))
        rows.append(row("in-process: allocated after 1 -> 100 cleared mazes",
                        f"{memory['allocated_after_1_MB']:.1f} -> "
                        f"{memory['allocated_after_100_MB']:.1f} MB"))
    return rows


def whole_game_rows(run):
    """The longest and the 99th-percentile frame of a whole game, each with where it fell."""
    if not run:
        return []
    if run.get("error_occurred"):
        return [row("whole game: longest frame", "error: " + run.get("error_message", ""))]
    period = run["refresh_period_ms"]
    limit = LONGEST_FRAME_PERIODS * period

    def where(kind):
        start, end = SCENE_NAMES[int(run[kind + "_from"])], SCENE_NAMES[int(run[kind + "_to"])]
        screens = start if start == end else f"{start} -> {end}"
        return f"frame {int(run[kind + '_frame'])} ({screens})"

    frames = int(run["frames"])
    return [
        row(f"whole game: longest of {frames} frames", ms(run["longest_ms"]), where("longest"),
            "", "", "", "", f"<= {LONGEST_FRAME_PERIODS} periods of {ms(period)}",
            verdict(run["longest_ms"] <= limit)),
        row(f"whole game: 99th percentile of {frames} frames", ms(run["p99_ms"]), where("p99"),
            "", "", "", "", f"refresh period {ms(period)}"),
        row("whole game: most CPU time of the game's thread in a frame",
            ms(run["most_thread_cpu_ms"]), f"frame {int(run['most_thread_cpu_frame'])}"),
        row("whole game: most fresh pages (page faults) taken in a frame",
            f"{int(run['most_page_faults'])}", f"frame {int(run['most_page_faults_frame'])}"),
    ]


def main():
    frame_context, frame_runs = medians(sys.argv[1])
    _, single_runs = medians(sys.argv[2])
    _, memory_runs = medians(sys.argv[3])
    _, world_runs = medians(sys.argv[4])
    with open(sys.argv[5]) as f:
        driver = dict(line.split(None, 1) for line in f.read().splitlines() if line.strip())
    driver = {k: v.strip() for k, v in driver.items()}
    memory = memory_runs.get("clearedMazes")
    _, whole_game_runs = medians(sys.argv[6])
    _, replay_runs = medians(sys.argv[7])

    rows = (frame_rows(frame_runs, single_runs) + between_steps_row(frame_runs) +
            world_rows(world_runs) + replay_rows(replay_runs) + driver_rows(driver, memory) +
            whole_game_rows(whole_game_runs.get("wholeGame")))
    header = ["measure", "median", "p95", "CPU", "update", "x baseline", "x reference", "goal",
              "result", "single core"]
    print(f"Renderer: {frame_context.get('gl_renderer', '?')}, framebuffer "
          f"{frame_context.get('framebuffer', '?')}, {frame_context.get('num_cpus', '?')} CPUs; "
          f"load average at the start of the frame benchmark "
          f"{' '.join(f'{x:.2f}' for x in frame_context.get('load_avg', []))}")
    print()
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    print("median, p95: wall time of the whole frame (update, render, swap) with its GL work "
          "finished; CPU: median CPU time per frame of the whole process, the game's thread and "
          "the driver's rasteriser threads together; update: median of the update phase alone; "
          "x baseline: median over the baseline frame's median of the same run; x reference: "
          "median over the median of the least-work drawing of the same picture (frames, timed "
          "in turns with the game's) or of the platform alone (start-up, started in turns with "
          "the binary); single core: the frame's median and x reference with llvmpipe held to "
          "one rasteriser thread (LP_NUM_THREADS=1); whole game: every frame from its buffer swap "
          "to the next one's, the first second left out as start-up, held to the refresh rate by "
          "the game's own pacer, in the second column the frame where it happened (the frame "
          "log, with the CPU time of the game's thread in each frame, lists every one).")


if __name__ == "__main__":
    main()
