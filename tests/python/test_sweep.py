"""The examples' sweep gives on a cluster of worker processes what a plain loop gives."""

import sys

import pytest

from conftest import SOURCE_DIR

sys.path.insert(0, str(SOURCE_DIR / "examples"))
distributed = pytest.importorskip("dask.distributed")

import bounce_sweep  # noqa: E402
import dask_sweep  # noqa: E402

CASES = [(0.0, 0.8), (0.5, 0.3), (0.8, 0.1)]


def test_a_sweep_on_a_local_cluster_equals_the_plain_loop(tmp_path):
    expected = [bounce_sweep.measure(e, mu) for e, mu in CASES]
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None, local_directory=str(tmp_path))
    with cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        assert dask_sweep.run_sweep(client, CASES) == expected
    # The cases differ as their coefficients say: a livelier cube bounces higher.
    bounces = [bounce for bounce, _ in expected]
    assert bounces[0] < 0.01 < bounces[1] < bounces[2]


def test_the_plot_is_written(tmp_path):
    results = [(0.1 * i, 0.2 * i) for i in range(len(bounce_sweep.CASES))]
    bounce_sweep.plot(results, tmp_path / "sweep.png")
    assert (tmp_path / "sweep.png").read_bytes()[:4] == b"\x89PNG"
