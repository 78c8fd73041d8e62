"""Pictures: what kestrel-cli export writes for the same frame, pixel for pixel."""

import numpy as np
import pytest

import kestrel
from conftest import DATA_DIR, run_cli, states

PIL = pytest.importorskip("PIL.Image")

WIDTH, HEIGHT = 160, 120
DTIME = 0.04


def exported(scene, frame, tmp_path, *view):
    """Frame `frame` of an export of `scene` at DTIME seconds a frame, as an array."""
    run_cli("export", scene, "--tend", DTIME * (frame + 1) - DTIME / 2, "--dtime", DTIME,
            "--width", WIDTH, "--height", HEIGHT, "--frames", f"{frame}:{frame}",
            "--where", tmp_path, *view, cwd=DATA_DIR.parent)
    with PIL.open(tmp_path / f"animation{frame}.png") as picture:
        return np.asarray(picture.convert("RGBA"))


def stepped(scene, frames):
    sim = kestrel.load(scene)
    for _ in range(frames):
        sim.step(DTIME, frame=DTIME)
    return sim


@pytest.mark.parametrize("scene, samples", [("demo", 0), ("textured", 0), ("stack", 0), ("demo", 1), ("stack", 2)])
def test_a_picture_is_the_exported_frame(tmp_path, scene, samples):
    path = DATA_DIR / f"scenes/{scene}.scn"
    sim = stepped(path, 3)
    before = states(sim)
    picture = sim.render(WIDTH, HEIGHT, samples=samples)
    assert picture.shape == (HEIGHT, WIDTH, 4) and picture.dtype == np.uint8
    assert picture[..., :3].max() > 0  # something is drawn
    given = ("--samples", samples) if samples else ()
    np.testing.assert_array_equal(picture, exported(path, 2, tmp_path, *given))
    np.testing.assert_array_equal(states(sim), before)  # drawing moves nothing


def test_the_lights_of_a_scene_drawn_before_do_not_shine_into_the_next(tmp_path):
    stepped(DATA_DIR / "scenes/demo.scn", 1).render(WIDTH, HEIGHT)  # three lights
    stack = DATA_DIR / "scenes/stack.scn"  # one light
    np.testing.assert_array_equal(stepped(stack, 1).render(WIDTH, HEIGHT), exported(stack, 0, tmp_path))


def test_a_camera_out_along_z_is_the_exports_view_distance(tmp_path):
    path = DATA_DIR / "scenes/demo.scn"
    sim = stepped(path, 1)
    far = sim.render(WIDTH, HEIGHT, camera=kestrel.Camera(eye=(0, 0, 20)))
    np.testing.assert_array_equal(far, exported(path, 0, tmp_path, "--view-distance", 20))
    np.testing.assert_array_equal(sim.render(WIDTH, HEIGHT, camera={"eye": (0, 0, 20)}), far)


def test_the_camera_turns_and_zooms_the_picture(drop):
    side = drop.render(64, 48, kestrel.Camera(eye=(6, 0, 1), target=(0, 0, 0.5), up=(0, 0, 1)))
    above = drop.render(64, 48)
    wide = drop.render(64, 48, kestrel.Camera(eye=(6, 0, 1), target=(0, 0, 0.5), up=(0, 0, 1), fov=120))
    assert not np.array_equal(side, above) and not np.array_equal(side, wide)
    # A wider view shows the same bodies smaller: fewer pixels are covered.
    assert (wide[..., 3] > 0).sum() < (side[..., 3] > 0).sum()


@pytest.mark.parametrize("call, error, words", [
    (lambda s: s.render(0, 0), ValueError, "at least 1 pixel"),
    (lambda s: s.render(-5, 10), ValueError, "at least 1 pixel"),
    (lambda s: s.render(20000, 10), ValueError, "too large"),
    (lambda s: s.render(16384, 16384), ValueError, "too large"),
    (lambda s: s.render(64, 48, samples=-1), ValueError, "samples must be at least 1"),
    (lambda s: s.render(64, 48, samples=1000), RuntimeError, "samples must be at most"),
    (lambda s: s.render(64, 48, camera="above"), TypeError, "kestrel.Camera"),
    (lambda s: s.render(64, 48, camera={"eye": (0, 0, 1), "zoom": 2}), TypeError, "zoom"),
    (lambda s: kestrel.Camera(eye=(0, 0, 0)), ValueError, "eye is on its target"),
    (lambda s: kestrel.Camera(up=(0, 0, 2)), ValueError, "up lies along its line of sight"),
    (lambda s: kestrel.Camera(up=(0, 0, 0)), ValueError, "up must not be zero"),
    (lambda s: kestrel.Camera(eye=(0, np.nan, 1)), ValueError, "finite"),
    (lambda s: kestrel.Camera(fov=180), ValueError, "between 0 and 180"),
    (lambda s: kestrel.Camera(eye=(0, 1)), ValueError, "eye must be 3 numbers"),
])
def test_bad_pictures_and_cameras_are_refused(drop, call, error, words):
    with pytest.raises(error, match=words):
        call(drop)
