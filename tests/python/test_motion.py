"""Stepping: the frames, states and counters of kestrel-cli simulate, bit for bit."""

import os
import re
import signal
import threading

import numpy as np
import pytest

import kestrel
from conftest import DATA_DIR, csv_frames, run_cli, states

# (scene, seconds, --step or None for the scene's timer tick). pile1000 is left to the benchmark:
# it takes minutes under the sanitizers.
BENCH_RUNS = [
    ("drop1", 3.0, None),
    ("drop1", 1.0, 0.004),
    ("pile10", 2.0, 0.05),
    ("pile100", 1.0, None),
    ("stack5", 2.0, 0.1),
]


@pytest.mark.parametrize("scene, seconds, frame", BENCH_RUNS)
def test_bench_scenes_step_bit_for_bit_as_simulate(bench_scenes, monkeypatch, scene, seconds, frame):
    step_option = [] if frame is None else ["--step", frame]
    out, err = run_cli("simulate", f"{scene}.scn", "--seconds", seconds, *step_option, "--csv", "-",
                       cwd=bench_scenes)
    expected = csv_frames(out)
    last = list(expected)[-1]
    monkeypatch.chdir(bench_scenes)
    sim = kestrel.load(f"{scene}.scn")
    frames = sim.step(seconds, frame=frame)
    assert frames == len(expected)
    assert np.float32(sim.time) == np.float32(last)
    np.testing.assert_array_equal(states(sim), expected[last])
    # The counters simulate prints of the same run.
    printed = dict(re.findall(r"^([a-z -]+): (\d+)", err, re.M))
    stats = sim.stats
    for name, key in [("passes", "passes"), ("halvings", "halvings"),
                      ("sub-steps", "sub_steps"), ("contacts resolved", "contacts_resolved"),
                      ("body sub-steps asleep", "asleep_body_sub_steps"),
                      ("sub-steps that hit the pass bound", "pass_bound_hits"),
                      ("resolutions that hit the round bound", "round_bound_hits")]:
        assert stats[key] == int(printed[name]), name


def test_every_frame_of_a_run_is_the_csv_row_of_that_frame():
    scene = DATA_DIR / "scenes/stack.scn"
    out, _ = run_cli("simulate", scene, "--seconds", 1, "--step", 0.05, "--csv", "-", cwd=DATA_DIR.parent)
    sim = kestrel.load(scene)
    for time, rows in csv_frames(out).items():
        assert sim.step(0.05, frame=0.05) == 1
        assert np.float32(sim.time) == np.float32(time)
        np.testing.assert_array_equal(states(sim), rows)


def test_step_cuts_seconds_into_whole_frames(drop):
    assert drop.step(0.01) == 1            # one timer tick of 0.033 s covers it
    assert drop.time == pytest.approx(0.033)
    assert drop.step(0.099, frame=0.033) == 3
    assert drop.step(0) == 0
    assert drop.time == pytest.approx(0.132)


@pytest.mark.parametrize("seconds, frame, words", [
    (-1, None, "seconds must be a finite number, 0 or more"),
    (float("nan"), None, "seconds must be a finite number"),
    (float("inf"), None, "seconds must be a finite number"),
    (1e300, None, "beyond single precision"),
    (1.0, 0.0, "frame must be a positive"),
    (1.0, -0.01, "frame must be a positive"),
    (1e6, 1e-6, "more than 10000000 frames"),
    (1e4, 100.0, "more than 100000000 sub-steps"),
])
def test_bad_steps_raise_value_error_and_move_nothing(drop, seconds, frame, words):
    drop.max_time_step = 1e-5 if frame == 100.0 else drop.max_time_step
    before = states(drop)
    with pytest.raises(ValueError, match=words):
        drop.step(seconds, frame=frame)
    np.testing.assert_array_equal(states(drop), before)
    assert drop.time == 0.0


def test_step_takes_numbers_only(drop):
    with pytest.raises(TypeError):
        drop.step("1")


def test_motion_that_stops_being_finite_raises_and_reset_recovers(drop):
    start = states(drop)
    drop.set_state(1, velocity=(3e38, 0, 0))
    with pytest.raises(kestrel.NonFiniteMotion, match="body 1 stopped being finite"):
        drop.step(3, frame=0.5)
    assert not np.isfinite(drop.positions).all()
    drop.reset()
    assert drop.time == 0.0
    np.testing.assert_array_equal(states(drop), start)
    drop.step(0.5)  # usable again: no exception


def test_reset_repeats_the_same_motion(drop):
    drop.step(1.0)
    first = states(drop)
    drop.reset()
    drop.step(1.0)
    np.testing.assert_array_equal(states(drop), first)


def test_ctrl_c_ends_a_long_step_after_whole_frames(drop):
    threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
    with pytest.raises(KeyboardInterrupt):
        drop.step(1e5, frame=0.01)  # ten million frames
    frames = round(drop.time / np.float32(0.01))
    assert 0 < frames < 10_000_000
    assert drop.time == frames * float(np.float32(0.01))
    assert drop.step(0.01, frame=0.01) == 1  # and it steps on


# The departures from plain impulses, switched off from Python as from the command line.
SWITCHES = [
    ("sleep", False, ["--no-sleep"]),
    ("gap_keeping", False, ["--no-gap-keeping"]),
    ("bounce_threshold", 2.0, ["--bounce-threshold", "2"]),
]


@pytest.mark.parametrize("name, value, options", SWITCHES)
def test_switches_step_as_simulates_options(bench_scenes, monkeypatch, name, value, options):
    out, _ = run_cli("simulate", "drop1.scn", "--seconds", 3.0, *options, "--csv", "-", cwd=bench_scenes)
    expected = csv_frames(out)
    monkeypatch.chdir(bench_scenes)
    sim = kestrel.load("drop1.scn")
    setattr(sim, name, value)
    assert getattr(sim, name) == value
    sim.step(3.0)
    np.testing.assert_array_equal(states(sim), expected[list(expected)[-1]])
