#!/usr/bin/env python3
"""Sweep restitution and friction over a thrown cube; plot bounce heights and stopping distances.

A unit cube of 1 kg is thrown sideways at 2 m/s from 1 m above a fixed floor. For every pair of
coefficients (set on the cube-floor pair) the sweep measures how high the centre rises after the
first impact, and how far from where it was thrown the cube comes to rest (measured along the
floor; a cube that bounces and tumbles may end up behind the point of its first impact).

    PYTHONPATH=build/python python3 examples/bounce_sweep.py --out sweep.png

examples/dask_sweep.py runs the same sweep on a Dask cluster.
"""

import argparse
import itertools
import pathlib

import numpy as np

import kestrel

DATA = pathlib.Path(__file__).resolve().parents[1] / "data"
SCENE = """
inpath = "geometry";
{ fixed = true; translate(0, 0, -0.5); scale(40, 4, 1); body("box.geo"); }
mass = 1;
{ translate(0, 0, 1.5); body("box.geo"); }
"""
RESTITUTIONS = [0.0, 0.2, 0.4, 0.6, 0.8]
FRICTIONS = [0.1, 0.2, 0.4, 0.8]
CASES = list(itertools.product(RESTITUTIONS, FRICTIONS))
FRAME = 0.01      # s between the samples
SECONDS = 4.0     # s simulated per case
REST_SPEED = 0.01  # m/s: slower than this the cube has stopped


def measure(restitution, friction, data=DATA):
    """(bounce height, stopping distance) in metres of one case."""
    sim = kestrel.loads(SCENE, data)
    sim.set_pair(0, 1, restitution=restitution, friction=friction)
    sim.set_state(1, velocity=(2.0, 0.0, 0.0))
    heights, places, speeds, rising = [], [], [], []
    for _ in range(int(SECONDS / FRAME)):
        sim.step(FRAME, frame=FRAME)
        heights.append(sim.positions[1, 2])
        places.append(sim.positions[1, :2])
        speeds.append(np.linalg.norm(sim.velocities[1]))
        rising.append(sim.velocities[1, 2] > 0)
    heights = np.array(heights)
    impact = int(np.argmax(rising)) if any(rising) else int(np.argmin(heights))
    bounce = float(heights[impact:].max() - heights[impact])
    moving = np.nonzero(np.array(speeds) >= REST_SPEED)[0]
    rest = int(moving[-1]) + 1 if len(moving) else 0
    return bounce, float(np.linalg.norm(places[min(rest, len(places) - 1)]))


def plot(results, out):
    """Bounce height against restitution and stopping distance against friction, to `out`."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    table = dict(zip(CASES, results))
    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 4))
    for mu in FRICTIONS:
        left.plot(RESTITUTIONS, [table[(e, mu)][0] for e in RESTITUTIONS], "o-", label=f"friction {mu}")
    for e in RESTITUTIONS:
        right.plot(FRICTIONS, [table[(e, mu)][1] for mu in FRICTIONS], "o-", label=f"restitution {e}")
    left.set(xlabel="restitution", ylabel="bounce height (m)", title="First bounce")
    right.set(xlabel="friction", ylabel="distance to rest (m)", title="Where it stops")
    left.legend()
    right.legend()
    fig.tight_layout()
    fig.savefig(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="sweep.png", help="the plot's file (PNG)")
    args = parser.parse_args()
    results = [measure(e, mu) for e, mu in CASES]
    for (e, mu), (bounce, stop) in zip(CASES, results):
        print(f"restitution {e:.1f} friction {mu:.1f}: bounce {bounce:.3f} m, rests {stop:.3f} m from the throw")
    plot(results, args.out)
    print(f"plot written to {args.out}")


if __name__ == "__main__":
    main()
