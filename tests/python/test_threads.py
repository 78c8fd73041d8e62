"""Stepping lets go of the interpreter: simulations step at once on Python threads."""

import threading
import time

import numpy as np

import kestrel
from conftest import DATA_DIR, states

SCENE = DATA_DIR / "scenes/demo.scn"
LANDED = 1.5  # s: by then the bodies have met the floor and each step has contacts to resolve
SECONDS = 0.5


def landed(**options):
    sim = kestrel.load(SCENE, **options)
    sim.step(LANDED)
    return sim


def test_two_simulations_step_at_once_on_two_threads_and_move_as_alone():
    alone = landed()
    alone.step(SECONDS)
    sims = [landed(threads=1) for _ in range(2)]
    spans = [None, None]
    started = threading.Barrier(3)

    def run(i):
        started.wait()
        begin = time.perf_counter()
        sims[i].step(SECONDS)
        spans[i] = (begin, time.perf_counter())

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    started.wait()
    # Python code on this thread goes on running while both step: neither holds the interpreter.
    ticks = []
    while any(t.is_alive() for t in threads):
        ticks.append(time.perf_counter())
        time.sleep(0.001)
    for t in threads:
        t.join()
    (a0, a1), (b0, b1) = spans
    assert a0 < b1 and b0 < a1
    for begin, end in spans:
        quarter = (end - begin) / 4
        assert any(begin + quarter < tick < end - quarter for tick in ticks)
    for sim in sims:
        np.testing.assert_array_equal(states(sim), states(alone))


def test_a_thread_reading_a_simulation_another_steps_waits_for_the_step():
    sim = landed()
    initial = sim.positions
    reference = landed()
    reference.step(SECONDS)
    stepping = threading.Thread(target=sim.step, args=(SECONDS,))
    stepping.start()
    seen = sim.positions  # before, after, never halfway
    stepping.join()
    assert sim.time == reference.time
    np.testing.assert_array_equal(states(sim), states(reference))
    assert np.array_equal(seen, initial) or np.array_equal(seen, reference.positions)
