"""Shared fixtures of the module's tests: where the sources, the tool and the scenes are."""

import os
import pathlib
import subprocess

import numpy as np
import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("KESTREL_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
DATA_DIR = SOURCE_DIR / "data"
BENCH_SCENES = pathlib.Path(os.environ.get("KESTREL_BENCH_SCENES", SOURCE_DIR.parent / "shared" / "bench-scenes"))
CLI = os.environ.get("KESTREL_CLI", str(SOURCE_DIR / "build" / "cli" / "kestrel-cli"))

# A cube of mass 1 dropped from 1 m onto a fixed floor, in the data folder's geometry.
DROP_SCENE = """
inpath = "geometry";
maxTimeStep = 0.01;
{ fixed = true; translate(0, 0, -0.5); body("box.geo"); }
mass = 1;
{ translate(0, 0, 1.5); body("box.geo"); }
"""


@pytest.fixture
def drop():
    """A fresh two-body simulation: the floor (0, fixed) and a falling cube (1)."""
    import kestrel

    return kestrel.loads(DROP_SCENE, DATA_DIR)


@pytest.fixture
def bench_scenes():
    if not (BENCH_SCENES / "pile10.scn").exists():
        pytest.skip(f"no standard scenes in {BENCH_SCENES}")
    return BENCH_SCENES


def run_cli(*args, cwd):
    """kestrel-cli with `args` in `cwd`; its standard output and error as text."""
    done = subprocess.run([CLI, *map(str, args)], cwd=cwd, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout, done.stderr


def csv_frames(text):
    """simulate --csv rows as {time text: array of rows}, the numbers read as float32."""
    lines = text.strip().splitlines()[1:]
    frames = {}
    for line in lines:
        fields = line.split(",")
        frames.setdefault(fields[0], []).append(fields)
    return {t: np.array([[np.float32(v) for v in row[2:]] for row in rows], dtype=np.float32)
            for t, rows in frames.items()}


def states(sim):
    """Every body's row as the CSV has it: position, quaternion, velocity, angular velocity."""
    return np.hstack([sim.positions, sim.orientations, sim.velocities, sim.angular_velocities])
