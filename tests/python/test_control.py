"""Reading and changing bodies, pairs and world settings; bad arguments change nothing."""

import numpy as np
import pytest

import kestrel
from conftest import DATA_DIR, DROP_SCENE, states


def test_state_arrays_are_read_only_float32_copies(drop):
    for name, shape in [("positions", (2, 3)), ("orientations", (2, 4)), ("velocities", (2, 3)),
                        ("angular_velocities", (2, 3)), ("inertia", (2, 3, 3)), ("masses", (2,))]:
        array = getattr(drop, name)
        assert array.shape == shape and array.dtype == np.float32, name
        with pytest.raises(ValueError):
            array[0] = 1
    assert drop.fixed.dtype == bool
    first = drop.positions
    drop.step(0.1)
    assert first[1, 2] == np.float32(1.5)  # a copy: the step does not reach it


def test_mass_properties_and_the_world_frame_inertia(drop):
    np.testing.assert_array_equal(drop.masses, [0, 1])
    np.testing.assert_array_equal(drop.inertia[0], np.zeros((3, 3)))
    np.testing.assert_allclose(drop.inertia[1], np.eye(3) / 6, rtol=1e-6)
    # A long box turned a quarter turn about z: its long axis, and its small moment, turn to y.
    sim = kestrel.loads('mass = 2; scale(3, 1, 1); body("box.geo");', DATA_DIR / "geometry")
    lying = sim.inertia[0].copy()
    sim.set_state(0, orientation=(np.cos(np.pi / 4), 0, 0, np.sin(np.pi / 4)))
    np.testing.assert_allclose(sim.inertia[0], lying[[1, 0, 2]][:, [1, 0, 2]], atol=1e-5)


def test_set_state_sets_what_is_given_and_keeps_the_rest(drop):
    drop.set_state(1, position=(1, 2, 3), velocity=np.array([0.5, 0, 0]))
    np.testing.assert_array_equal(drop.positions[1], [1, 2, 3])
    np.testing.assert_array_equal(drop.velocities[1], [0.5, 0, 0])
    np.testing.assert_array_equal(drop.orientations[1], [1, 0, 0, 0])
    drop.set_state(1, orientation=[2, 0, 0, 0], angular_velocity=(0, 0, 1))
    np.testing.assert_array_equal(drop.orientations[1], [1, 0, 0, 0])  # normalised
    drop.step(0.1, frame=0.1)
    x, _, z = drop.positions[1]
    assert x == pytest.approx(1.05, abs=1e-3) and z < 3
    assert drop.angular_velocities[1][2] == pytest.approx(1, abs=0.01)
    # The fixed floor can be moved, not set going.
    drop.set_state(0, position=(0, 0, -1))
    assert drop.positions[0][2] == -1


def test_an_impulse_changes_the_momenta_at_once(drop):
    drop.apply_impulse(1, (2, 0, 0))
    np.testing.assert_allclose(drop.velocities[1], [2, 0, 0])
    np.testing.assert_array_equal(drop.angular_velocities[1], [0, 0, 0])
    # Off the centre it turns the body too: L = r x J about the centre of mass.
    drop.apply_impulse(1, (0, 1, 0), point=(1, 0, 1.5))
    np.testing.assert_allclose(drop.angular_velocities[1], [0, 0, 6], rtol=1e-5)


def test_a_force_acts_through_the_next_step_only(drop):
    drop.apply_force(1, (0, 0, 4.9))
    drop.apply_force(1, (0, 0, 4.9))  # forces add up: together they hold the cube against gravity
    drop.step(0.3, frame=0.1)
    assert drop.positions[1][2] == pytest.approx(1.5, abs=1e-6)
    drop.step(0.1, frame=0.1)
    assert drop.positions[1][2] < 1.49


def test_pairs_and_world_settings_read_and_set(drop):
    assert drop.pair(0, 1) == pytest.approx((0.5, 0.5))
    drop.set_pair(1, 0, restitution=0.0)
    assert drop.pair(0, 1) == pytest.approx((0.5, 0.0))
    drop.gravity = (0, 0, -1.62)
    drop.linear_damping = 0
    drop.angular_damping = 0.5
    drop.max_time_step = 0.002
    assert drop.gravity == pytest.approx((0, 0, -1.62))
    assert (drop.linear_damping, drop.angular_damping) == pytest.approx((0, 0.5))
    assert drop.max_time_step == pytest.approx(0.002)
    drop.step(0.1, frame=0.1)
    # No damping under the moon's gravity: the velocity is g t, give or take a sub-step.
    assert -1.62 * 0.1 <= drop.velocities[1][2] <= -1.62 * 0.098
    assert drop.stats["sub_steps"] in (50, 51)  # the float cutting may leave a sliver


def test_a_dead_drop_stays_down_and_sleeps_unless_sleep_is_off(drop):
    awake = kestrel.loads(DROP_SCENE, DATA_DIR)
    drop.set_pair(0, 1, restitution=0.0)
    awake.set_pair(0, 1, restitution=0.0)
    drop.step(3.0)
    assert drop.stats["bodies_asleep"] == 1 and drop.stats["asleep_body_sub_steps"] > 0
    awake.sleep = False
    assert awake.sleep is False
    awake.step(3.0)
    assert awake.stats["bodies_asleep"] == 0 and awake.stats["asleep_body_sub_steps"] == 0


BAD_CALLS = [
    (lambda s: s.set_state(2, position=(0, 0, 0)), IndexError, "body index 2 is out of range"),
    (lambda s: s.set_state(-1, position=(0, 0, 0)), IndexError, "out of range"),
    (lambda s: s.set_state(1, position=(0, 0)), ValueError, r"3 numbers, got shape \(2,\)"),
    (lambda s: s.set_state(1, position=[[0, 0, 0]]), ValueError, "3 numbers"),
    (lambda s: s.set_state(1, position="abc"), TypeError, "3 numbers"),
    (lambda s: s.set_state(1, position=(0, 0, 0), velocity=(np.nan, 0, 0)), ValueError, "finite"),
    (lambda s: s.set_state(1, position=(1e39, 0, 0)), ValueError, "beyond single precision"),
    (lambda s: s.set_state(1, orientation=(0, 0, 0, 0)), ValueError, "not zero"),
    (lambda s: s.set_state(0, velocity=(1, 0, 0)), ValueError, "body 0 is fixed"),
    (lambda s: s.set_state(1, (0, 0, 0)), TypeError, ""),
    (lambda s: s.apply_impulse(0, (1, 0, 0)), ValueError, "fixed"),
    (lambda s: s.apply_impulse(1, (1, 0, 0), point=(np.inf, 0, 0)), ValueError, "finite"),
    (lambda s: s.apply_force(5, (1, 0, 0)), IndexError, "out of range"),
    (lambda s: s.pair(1, 1), ValueError, "two different bodies"),
    (lambda s: s.set_pair(0, 1, friction=-0.1), ValueError, "friction must be"),
    (lambda s: s.set_pair(0, 1, restitution=float("nan")), ValueError, "restitution must be"),
    (lambda s: setattr(s, "gravity", (0, 0)), ValueError, "gravity must be 3 numbers"),
    (lambda s: setattr(s, "gravity", (0, 0, np.inf)), ValueError, "gravity must be finite"),
    (lambda s: setattr(s, "max_time_step", 0), ValueError, "positive"),
    (lambda s: setattr(s, "linear_damping", np.nan), ValueError, "finite"),
    (lambda s: setattr(s, "threads", 0), ValueError, "from 1 to"),
    (lambda s: setattr(s, "bounce_threshold", -1), ValueError, "0 m/s or more"),
    (lambda s: setattr(s, "bounce_threshold", np.nan), ValueError, "finite speed"),
]


@pytest.mark.parametrize("call, error, words", BAD_CALLS)
def test_bad_arguments_raise_and_leave_the_simulation_as_it_was(drop, call, error, words):
    drop.step(0.2)
    before = (states(drop), drop.gravity, drop.max_time_step, drop.linear_damping, drop.pair(0, 1))
    with pytest.raises(error, match=words):
        call(drop)
    after = (states(drop), drop.gravity, drop.max_time_step, drop.linear_damping, drop.pair(0, 1))
    np.testing.assert_array_equal(after[0], before[0])
    assert after[1:] == before[1:]
    drop.step(0.2)  # and it still steps
