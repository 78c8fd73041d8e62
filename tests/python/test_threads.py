"""Stepping lets go of the interpreter: simulations step at once on Python threads."""

import threading
import time

import numpy as np

import kestrel
from conftest import DATA_DIR, states

SCENE = DATA_DIR / "scenes/demo.scn"
SECONDS = 2.0


def test_two_simulations_step_at_once_on_two_threads_and_move_as_alone():
    alone = kestrel.load(SCENE)
    alone.step(SECONDS)
    sims = [kestrel.load(SCENE, threads=1) for _ in range(2)]
    spans = [None, None]
    started = threading.Barrier(2)

    def run(i):
        started.wait()
        begin = time.perf_counter()
        sims[i].step(SECONDS)
        spans[i] = (begin, time.perf_counter())

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    # Each step ran while the other did: neither held the interpreter through its step.
    (a0, a1), (b0, b1) = spans
    assert a0 < b1 and b0 < a1
    overlap = min(a1, b1) - max(a0, b0)
    assert overlap > 0.5 * min(a1 - a0, b1 - b0)
    for sim in sims:
        np.testing.assert_array_equal(states(sim), states(alone))


def test_a_thread_reading_a_simulation_another_steps_waits_for_the_step():
    sim = kestrel.load(SCENE)
    initial = sim.positions
    reference = kestrel.load(SCENE)
    reference.step(SECONDS)
    stepping = threading.Thread(target=sim.step, args=(SECONDS,))
    stepping.start()
    seen = sim.positions  # before, after, never halfway
    stepping.join()
    assert sim.time == reference.time
    np.testing.assert_array_equal(states(sim), states(reference))
    assert np.array_equal(seen, initial) or np.array_equal(seen, reference.positions)
