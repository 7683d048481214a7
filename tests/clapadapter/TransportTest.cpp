// The host's transport record as the framework's transport of a block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "clap/Transport.h"

namespace {

using namespace zql::clap;

constexpr double kRate = 48000.0;

// Times and beats travel as fixed-point integers, rounded here to the nearest step: 1.5 s becomes
// 3221225472 steps of 2^-31 s.
SecTime secondsAt(double seconds) { return std::llround(seconds * kSecTimeFactor); }
BeatTime beatsAt(double beats) { return std::llround(beats * kBeatTimeFactor); }

TEST(ClapTransport, NoRecordOrNoSecondsTimelineIsNoTimeInformation) {
  EXPECT_FALSE(transportInfo(nullptr, kRate).hasTimeInfo);
  EventTransport beatsOnly{};
  // Beats, tempo and the playing flag are all present, so the missing seconds timeline is the one
  // reason to report no time.
  beatsOnly.flags = kTransportHasBeatsTimeline | kTransportHasTempo | kTransportIsPlaying;
  beatsOnly.tempo = 120.0;
  beatsOnly.song_pos_beats = beatsAt(8.0);
  EXPECT_FALSE(transportInfo(&beatsOnly, kRate).hasTimeInfo);
  // A host's zeroed record before it fills the flags.
  const EventTransport zeroed{};
  EXPECT_FALSE(transportInfo(&zeroed, kRate).hasTimeInfo);
}

// The conversion must round, not truncate. 256 frames at 48000 Hz are 11453246.12 steps, stored as
// 11453246, which multiplies back to about 255.999997; cutting that off would give frame 255.
TEST(ClapTransport, SamplePositionIsSecondsTimesRateToTheNearestFrame) {
  struct Case {
    double seconds;
    double rate;
    double frame;
  } cases[] = {
      {0.0, kRate, 0.0},
      {1.5, kRate, 72000.0},
      {256.0 / kRate, kRate, 256.0},          // not a whole number of 2^-31 s
      {12345.0 / 44100.0, 44100.0, 12345.0},  // idem
      {3600.0, 96000.0, 345600000.0},
  };
  for (const Case& c : cases) {
    // Zeroed apart from what is set below, so playing, tempo and beats have no flag and must come
    // back unset.
    EventTransport t{};
    t.flags = kTransportHasSecondsTimeline;
    t.song_pos_seconds = secondsAt(c.seconds);
    const zql::TransportInfo info = transportInfo(&t, c.rate);
    EXPECT_TRUE(info.hasTimeInfo) << c.seconds;
    EXPECT_EQ(info.samplePosition, c.frame) << c.seconds << " s at " << c.rate;
    EXPECT_FALSE(info.playing);
    EXPECT_FALSE(info.tempoValid);
    EXPECT_FALSE(info.ppqValid);
  }
}

TEST(ClapTransport, FieldsFollowTheirFlags) {
  EventTransport t{};
  t.flags = kTransportHasSecondsTimeline | kTransportHasBeatsTimeline | kTransportHasTempo |
            kTransportHasTimeSignature | kTransportIsPlaying | kTransportIsRecording |
            kTransportIsLoopActive;
  t.song_pos_seconds = secondsAt(2.0);
  // The beat positions all differ, so a mix-up between two fields shows. Halves and whole beats
  // are exact in fixed point, which allows exact comparison.
  t.song_pos_beats = beatsAt(4.5);
  t.bar_start = beatsAt(4.0);
  t.loop_start_beats = beatsAt(2.0);
  t.loop_end_beats = beatsAt(10.0);
  t.tempo = 135.0;
  t.tsig_num = 7;
  t.tsig_denom = 8;
  const zql::TransportInfo info = transportInfo(&t, kRate);
  EXPECT_TRUE(info.hasTimeInfo && info.playing && info.recording && info.cycleActive);
  EXPECT_EQ(info.samplePosition, 96000.0);
  EXPECT_TRUE(info.tempoValid);
  EXPECT_EQ(info.tempo, 135.0);
  EXPECT_TRUE(info.ppqValid);
  EXPECT_EQ(info.ppqPosition, 4.5);
  EXPECT_EQ(info.barStartPosition, 4.0);
  EXPECT_EQ(info.cycleStart, 2.0);
  EXPECT_EQ(info.cycleEnd, 10.0);
  EXPECT_EQ(info.timeSigNumerator, 7);
  EXPECT_EQ(info.timeSigDenominator, 8);

  // What the flags do not declare, or declare as nonsense, keeps the defaults.
  t.flags = kTransportHasSecondsTimeline | kTransportHasTempo | kTransportHasTimeSignature;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is neither above nor below zero: a test that refuses tempo <= 0 would let it through,
  // while one that requires tempo > 0 stops it.
  for (const double tempo : {0.0, -120.0, nan}) {
    t.tempo = tempo;
    t.tsig_denom = 0;
    const zql::TransportInfo partial = transportInfo(&t, kRate);
    EXPECT_FALSE(partial.tempoValid) << tempo;
    // Compared with a default-constructed record, so the test follows the default if that changes.
    EXPECT_EQ(partial.tempo, zql::TransportInfo{}.tempo);
    EXPECT_FALSE(partial.ppqValid);
    EXPECT_FALSE(partial.cycleActive);
    EXPECT_EQ(partial.cycleStart, 0.0);
    EXPECT_EQ(partial.timeSigDenominator, 4);
  }
}

}  // namespace
