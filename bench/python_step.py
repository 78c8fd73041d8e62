#!/usr/bin/env python3
"""The Python module's stepping against kestrel-cli simulate's, and the cost of reading states.

    PYTHONPATH=build-release/python python3 bench/python_step.py build-release/cli/kestrel-cli

For each standard scene both step the same frames (the scene's timer tick) for the same seconds;
the figure is the wall time spent stepping, the best of --runs runs each, every run a process of
its own (simulate reports its own, without loading or writing; here only Simulation.step is
timed). Then the time to read
positions, orientations, velocities and angular velocities of every body of pile1000.
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import time
import timeit

import kestrel

SCENES = pathlib.Path(os.environ.get("KESTREL_BENCH_SCENES",
                                     pathlib.Path(__file__).resolve().parents[2] / "shared" / "bench-scenes"))


def cli_seconds(cli, scene, seconds, threads):
    threads_option = ["--threads", str(threads)] if threads else []
    done = subprocess.run([cli, "simulate", scene, "--seconds", str(seconds), *threads_option], cwd=SCENES,
                          capture_output=True, text=True, check=True)
    return float(re.search(r"^wall seconds: ([0-9.]+)", done.stderr, re.M).group(1))


# Each Python run is a process of its own, as each simulate run is: the kit's helper threads
# keep to processors chosen by the process id, and a busy host spoils some choices.
PYTHON_RUN = """
import sys, time, kestrel
sim = kestrel.load(sys.argv[1], threads=int(sys.argv[3]) or None)
start = time.perf_counter()
sim.step(float(sys.argv[2]))
print(time.perf_counter() - start)
"""


def python_seconds(scene, seconds, threads):
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(kestrel.__file__).parent))
    done = subprocess.run([sys.executable, "-c", PYTHON_RUN, scene, str(seconds), str(threads or 0)],
                          cwd=SCENES, env=env, capture_output=True, text=True, check=True)
    return float(done.stdout)


def read_states(sim):
    return sim.positions, sim.orientations, sim.velocities, sim.angular_velocities


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli", type=lambda p: str(pathlib.Path(p).resolve()),
                        help="the kestrel-cli of the same build")
    parser.add_argument("--runs", type=int, default=5, help="runs of each, the best counts")
    parser.add_argument("--scenes", nargs="*", default=["pile100:5", "pile1000:5"],
                        help="SCENE:SECONDS of the standard scenes")
    parser.add_argument("--threads", type=int, help="the kit's threads in both (default: its own)")
    args = parser.parse_args()
    print(f"{'scene':<10} {'sim s':>6} {'cli s':>9} {'python s':>9} {'python/cli':>10}")
    for run in args.scenes:
        name, seconds = run.split(":")
        scene = f"{name}.scn"
        cli, py = [], []
        for _ in range(args.runs):  # interleaved, so that a busy host spoils both alike
            cli.append(cli_seconds(args.cli, scene, seconds, args.threads))
            py.append(python_seconds(scene, float(seconds), args.threads))
        print(f"{name:<10} {seconds:>6} {min(cli):9.4f} {min(py):9.4f} {min(py) / min(cli):10.3f}")

    os.chdir(SCENES)
    sim = kestrel.load("pile1000.scn")
    sim.step(1.0)
    count = 2000
    best = min(timeit.repeat(lambda: read_states(sim), number=count, repeat=5)) / count
    print(f"reading the four state arrays of {len(sim)} bodies: {best * 1e6:.1f} us")
    best = min(timeit.repeat(lambda: sim.positions, number=count, repeat=5)) / count
    print(f"reading positions alone: {best * 1e6:.1f} us")


if __name__ == "__main__":
    main()
