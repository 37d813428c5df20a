"""The sweep over test hosts' own arithmetic, on fixtures: the two models fitted to a cost against
hosts, the prediction by the better one, and the medians of the runs with the gather's bytes as those
of the job less those of the 1-interval job on as many hosts."""

import argparse
import datetime
import json
import math
import unittest
import unittest.mock

from pibench.bench.hosts_sweep import EMPTY, fit, note_of, predict, record, summary

COUNTS = (8, 16, 32, 64)


class Models(unittest.TestCase):
    CASES = [  # name, cost of hosts, the model that must win, its a and b
        ("linear", lambda h: 100 + 30 * h, "linear", 100, 30),
        ("logarithmic", lambda h: 200 + 50 * math.log2(h), "logarithmic", 200, 50),
    ]

    def test_each_model_is_found_and_predicts_a_thousand_hosts(self):
        for name, cost, winner, a, b in self.CASES:
            with self.subTest(name=name):
                models = fit([(h, cost(h)) for h in COUNTS for _ in range(3)])
                self.assertAlmostEqual(models[winner][0], a)
                self.assertAlmostEqual(models[winner][1], b)
                self.assertAlmostEqual(models[winner][2], 0)
                self.assertGreater(min(residual for _, _, residual in models.values() if
                                       residual != models[winner][2]), 1)
                self.assertEqual(predict(models, 1000), (winner, unittest.mock.ANY))
                self.assertAlmostEqual(predict(models, 1000)[1], cost(1000))


def row(hosts, method, intervals, launch, gather, total, bytes_in):
    return {"hosts": hosts, "method": method, "intervals": intervals, "launch first ms": launch - 5,
            "launch last ms": launch, "reported ms": gather + 100, "gather ms": gather,
            "total ms": total, "bytes in": bytes_in}


class Summary(unittest.TestCase):
    def test_medians_and_the_gather_less_the_empty_jobs_bytes(self):
        work = ("terms", 10 ** 10)
        rows = [row(4, *work, 300, 10, 900, 10_500_000), row(4, *work, 310, 12, 950, 10_600_000),
                row(4, *work, 900, 40, 2000, 10_400_000),  # one slow run: the median holds
                row(8, *work, 500, 11, 1200, 10_800_000), row(8, *work, 520, 13, 1300, 10_800_000),
                row(8, *work, 510, 12, 1250, 10_800_000)]
        rows += [row(4, *EMPTY, 300, 0, 600, 400_000 + k) for k in (0, 1, 2)]
        rows += [row(8, *EMPTY, 500, 0, 800, 800_000 + k) for k in (0, 1, 2)]
        table = summary(rows)
        self.assertEqual(table[work][4]["launch last ms"], 310)
        self.assertEqual(table[work][4]["gather ms"], 12)
        self.assertEqual(table[work][4]["total ms"], 950)
        self.assertEqual(table[work][4]["gather bytes"], 10_500_000 - 400_001)
        self.assertEqual(table[work][8]["gather bytes"], 10_800_000 - 800_001)
        self.assertEqual(table[EMPTY][8]["gather bytes"], 0)


class Record(unittest.TestCase):
    def test_the_record_beside_the_runs_names_the_machine_the_date_and_the_shape(self):
        began = datetime.datetime(2027, 1, 4, 15, 41, 7, tzinfo=datetime.timezone.utc)
        kept = json.loads(json.dumps(record(argparse.Namespace(rounds=3, threads=2), began)))
        self.assertIsInstance(kept["processor"], str)
        self.assertNotEqual(kept["processor"].strip(), "")
        self.assertEqual(kept["date"], "2027-01-04 15:41 UTC")
        self.assertRegex(note_of(kept), r"; 2027-01-04 15:41 UTC; commit .+; 3 rounds, 2 threads per rank$")


if __name__ == "__main__":
    unittest.main(verbosity=2)
