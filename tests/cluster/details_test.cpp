// pi_cluster's --details: pi_exact's lines unchanged, what rank 0 gathered, then the ranks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cluster/cluster_details.h"
#include "exact/details.h"

namespace pibench {
namespace {

TEST(ClusterDetails, FollowTheSingleMachineLinesWithOneLinePerRank) {
  const report_details run{1'000'000'000,        6,     "avx2", 0x1.7681CC9B2E10Ap+30,
                           0x1.921FB54442EA8p+1, 299008};
  // Both ends of a rank's indices are inclusive, so the second share starts at 500000000, right
  // after 499999999. The third rank's empty braces stand for a share without terms.
  const std::vector<rank_details> ranks = {
      {"node1", 4, {0, 499999999}, 231},
      {"node2.example", 2, {500000000, 999999999}, 240},
      {"node3", 1, {}, 0},
  };
  // The expected text takes its first part from details_lines itself, so this test pins only what
  // is appended after it, not the single-machine wording.
  EXPECT_EQ(cluster_details_lines(run, {61, 1952}, ranks),
            details_lines(run) +
                "ranks: 3\n"
                "gathered results: 61\n"
                "gathered bytes: 1952\n"
                "rank 0: host node1, threads 4, indices 0 to 499999999, 231 ms\n"
                "rank 1: host node2.example, threads 2, indices 500000000 to 999999999, 240 ms\n"
                "rank 2: host node3, threads 1, no indices, 0 ms\n");
}

TEST(ClusterDetails, RankZerosPhasesComeLastInMicroseconds) {
  // Readings of a counter of a million counts a second: each phase from the end of the one before.
  const cluster_readings at{1'000, 1'040, 1'400, 21'400, 22'900, 23'100, 23'150};
  EXPECT_EQ(cluster_time_lines(at, 1'000'000),
            "time crossings: 0.000040 s\n"
            "time plan: 0.000360 s\n"
            "time team: 0.020000 s\n"
            "time gather: 0.001500 s\n"
            "time ordered pass: 0.000200 s\n"
            "time total: 0.022150 s\n");
  const report_details run{1, 1, "scalar", 4.0, 4.0, 1};
  const std::vector<rank_details> ranks = {{"vm", 1, {0, 0}, 0}};
  const std::string times = cluster_time_lines(at, 1'000'000);
  EXPECT_EQ(cluster_details_lines(run, {1, 32}, ranks, times),
            cluster_details_lines(run, {1, 32}, ranks) + times);
}

TEST(ClusterDetails, AShareOfOneTermShowsItsIndexTwice) {
  // With inclusive ends, {0, 0} holds the one term 0 and must not print as "no indices", as the
  // empty share above does.
  EXPECT_EQ(rank_line(0, {"vm", 1, {0, 0}, 0}),
            "rank 0: host vm, threads 1, indices 0 to 0, 0 ms\n");
}

}  // namespace
}  // namespace pibench
