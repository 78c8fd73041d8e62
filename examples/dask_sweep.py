#!/usr/bin/env python3
"""The restitution/friction sweep of bounce_sweep.py, one case per task on a Dask cluster.

By default a LocalCluster of worker processes on this machine:

    PYTHONPATH=build/python python3 examples/dask_sweep.py --out sweep.png

or a cluster of many machines, started with `dask scheduler` on one and `dask worker
tcp://HOST:8786` on each (with kestrel importable there, PYTHONPATH=build/python, and this
checkout's data/ folder at the same path):

    PYTHONPATH=build/python python3 examples/dask_sweep.py --scheduler tcp://HOST:8786
"""

import argparse
import os

import cloudpickle
from dask.distributed import Client, LocalCluster

import bounce_sweep

# The sweep's functions travel to the workers with the tasks: they need kestrel, not this folder.
cloudpickle.register_pickle_by_value(bounce_sweep)


def run_sweep(client, cases=bounce_sweep.CASES):
    """The results of bounce_sweep.measure for every (restitution, friction) case, in order."""
    futures = client.map(bounce_sweep.measure, [e for e, _ in cases], [mu for _, mu in cases],
                         pure=False)
    return client.gather(futures)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running scheduler, tcp://HOST:8786")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the local cluster (default: one per core)")
    parser.add_argument("--out", default="sweep.png", help="the plot's file (PNG)")
    args = parser.parse_args()
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        # One thread a worker: each case steps its own simulation.
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1))
    with client:
        results = run_sweep(client)
    for (e, mu), (bounce, stop) in zip(bounce_sweep.CASES, results):
        print(f"restitution {e:.1f} friction {mu:.1f}: bounce {bounce:.3f} m, rests {stop:.3f} m from the throw")
    bounce_sweep.plot(results, args.out)
    print(f"plot written to {args.out}")


if __name__ == "__main__":
    main()
