"""Loading scenes from files and text: what loads, what is refused and what it says."""

import os

import pytest

import kestrel
from conftest import DATA_DIR, DROP_SCENE


def test_a_scene_file_loads_relative_to_the_working_directory(monkeypatch):
    monkeypatch.chdir(DATA_DIR.parent)
    sim = kestrel.load("data/scenes/stack.scn")
    assert len(sim) == 6
    assert sim.names == [str(DATA_DIR.parent / "data/geometry" / n) for n in ["floor.geo"] + ["box.geo"] * 5]
    assert sim.time == 0.0


def test_search_path_finds_what_the_scene_names_as_written(tmp_path):
    scene = tmp_path / "drop.scn"
    scene.write_text(DROP_SCENE.replace('inpath = "geometry";', ""))
    assert len(kestrel.load(scene, search_path=str(DATA_DIR / "geometry"))) == 2
    # Without it the names are looked for in the working directory, where they are not.
    lost = kestrel.load(scene)
    assert len(lost) == 0
    assert all(d[2] == "warning" and "not found" in d[3] for d in lost.diagnostics)


def test_scene_text_finds_its_files_from_its_folder():
    sim = kestrel.loads(DROP_SCENE, DATA_DIR)
    assert list(sim.fixed) == [True, False]
    assert sim.diagnostics == []


def test_warnings_of_a_scene_that_loads_are_kept():
    sim = kestrel.loads(DROP_SCENE + 'body("missing.geo");\nfriction(0, 7) = 0.1;\n', DATA_DIR)
    assert [(d[0], d[1], d[2]) for d in sim.diagnostics] == [
        ("<scene text>", 7, "warning"), ("<scene text>", 8, "warning")]
    assert "missing.geo" in sim.diagnostics[0][3]


@pytest.mark.parametrize("text, line, message", [
    ("gravity = (0, 0, ;", 1, "parse error"),
    ("{ body(\"box.geo\"); }}\n}", 2, "Bad nesting"),
    ('inpath = "geometry";\nmaxTimeStep = 0;', 2, "maxTimeStep 0 is not a positive number of seconds"),
])
def test_a_scene_with_errors_raises_scene_error_with_every_finding(text, line, message):
    with pytest.raises(kestrel.SceneError) as caught:
        kestrel.loads(text, DATA_DIR)
    errors = [d for d in caught.value.diagnostics if d[2] == "error"]
    assert errors[0][:2] == ("<scene text>", line)
    assert errors[0][3].startswith(message)
    assert f"<scene text>:{line}: {message}" in str(caught.value)


def test_a_missing_scene_file_raises_scene_error(tmp_path):
    with pytest.raises(kestrel.SceneError) as caught:
        kestrel.load(tmp_path / "none.scn")
    assert caught.value.diagnostics == [(str(tmp_path / "none.scn"), 0, "error", "no such scene file")]


@pytest.mark.parametrize("call, error, words", [
    (lambda: kestrel.load(42), TypeError, "PathLike"),
    (lambda: kestrel.load(DATA_DIR / "scenes/stack.scn", threads=0), ValueError, "threads must be from 1"),
    (lambda: kestrel.load(DATA_DIR / "scenes/stack.scn", threads="2"), TypeError, ""),
    (lambda: kestrel.loads(DROP_SCENE, DATA_DIR / "nowhere"), ValueError, "is not an existing folder"),
    (lambda: kestrel.loads(None), TypeError, ""),
])
def test_bad_arguments_raise_type_or_value_errors(call, error, words):
    with pytest.raises(error, match=words):
        call()


def test_the_module_and_its_names_are_documented():
    assert "kestrel-cli simulate" in kestrel.__doc__
    for name in ["load", "loads", "Simulation", "Camera", "SceneError", "NonFiniteMotion"]:
        assert getattr(kestrel, name).__doc__, name
    for name, member in vars(kestrel.Simulation).items():
        if not name.startswith("_"):
            assert member.__doc__, name
