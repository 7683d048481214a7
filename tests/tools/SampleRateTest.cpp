/*
 * Checks from a table that a measured rate snaps to a standard one close by, is otherwise rounded
 * to whole hertz, and gives nothing when implausible or not a number.
 */
#include "tools/tambril-linkmon/SampleRate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zqlmon {
namespace {

TEST(SampleRate, SnapsMeasurementsToTheNearbyStandardRate) {
  // 49900 lies 3.96% above 48000 and snaps to it, while 46000 lies 4.17% below and stays as
  // measured.
  const std::pair<double, std::optional<int>> cases[] = {
      {44100.0, 44100}, {43000.0, 44100}, {47000.0, 48000}, {49900.0, 48000},
      {46000.0, 46000}, {12345.6, 12346}, {95000.0, 96000}, {191000.0, 192000},
      {3000.0, {}},     {1e7, {}},        {0.0, {}},        {NAN, {}},
  };
  for (const auto& [measured, rate] : cases) EXPECT_EQ(sampleRateFor(measured), rate) << measured;
}

}  // namespace
}  // namespace zqlmon
