/*
 * Compares the text form of the generator's two engines with Boost engines of the same seed, then
 * reads the text back into a Rand::State and lets the old and the new generator draw side by side.
 * The eng text holds 624 integer words, the realEng text the 25 numbers behind getReal().
 * Malformed texts must give an exact message and leave the state unchanged.
 */
#include "model/state/randtext.h"

#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/ranlux.hpp>

#include <climits>
#include <sstream>
#include <string>

namespace
{
// A Boost engine writes its whole state through operator<<, separated by spaces, which gives the
// reference for the RandText output.
template <class Engine>
std::string streamText(const Engine& e)
{
  std::ostringstream os;
  os << e;
  return os.str();
}

}  // namespace

TEST(RandTextTest, EngMatchesTheBoostTwisterAfterSeedingAndDraws)
{
  const Rand fresh(5489);
  const std::string seeded = RandText::engToText(fresh.getState());
  EXPECT_EQ(seeded, streamText(boost::random::mt19937(5489)));
  // Literal words pin both ends of the text without relying on the engine: 31 characters are three
  // words and two spaces, the last 9 a space and eight digits.
  EXPECT_EQ(seeded.substr(0, 31), "621461756 1301868182 2938499221");
  EXPECT_EQ(seeded.substr(seeded.size() - 9), " 79981964");

  // The twister works in blocks of 624 words: 623 and 624 lie on either side of a block's end, and
  // 1300 is past the second one at 1248.
  for (int draws : {1, 100, 623, 624, 700, 1300})
  {
    Rand r(20260101);
    for (int d = 0; d < draws; ++d)
      r.getInt(0, INT_MAX - 1);
    // Each of these integer draws takes one word.
    boost::random::mt19937 e(20260101);
    e.discard(draws);
    EXPECT_EQ(RandText::engToText(r.getState()), streamText(e)) << draws << " draws";
  }
}

TEST(RandTextTest, EngLoadedResumesTheSameDrawsAndSavesTheSameText)
{
  Rand r(777);
  for (int d = 0; d < 100; ++d)
    r.getInt(0, 99);
  r.getReal();
  const std::string text = RandText::engToText(r.getState());

  // Starts from another seed, so matching words can only have come from the text.
  Rand::State s = Rand(1).getState();
  RandText::engFromText(text, s);
  EXPECT_EQ(RandText::engToText(s), text);
  const Rand::State orig = r.getState();
  // The eng text carries the integer engine alone; the other fields are copied by hand to complete
  // the state.
  s.seed = orig.seed;
  s.realValues = orig.realValues;
  s.realCarry = orig.realCarry;
  s.realIndex = orig.realIndex;
  s.lastReal = orig.lastReal;
  s.lastInt = orig.lastInt;
  Rand loaded(1);
  loaded.setState(s);
  for (int d = 0; d < 1000; ++d)
    ASSERT_EQ(loaded.getInt(0, 1000000), r.getInt(0, 1000000)) << d;
}

TEST(RandTextTest, RealEngMatchesTheBoostEngineAndRoundTrips)
{
  for (int draws : {0, 1, 23, 24, 37, 1000})
  {
    Rand r(4242);
    boost::random::ranlux64_base_01 e(4242);
    for (int d = 0; d < draws; ++d)
    {
      // One getReal() has to use up exactly one number of the Boost engine, or the texts drift
      // apart.
      r.getReal();
      e();
    }
    const std::string text = RandText::realEngToText(r.getState());
    EXPECT_EQ(text, streamText(e)) << draws << " draws";

    std::istringstream is(text);
    int count = 0;
    std::string word, lastWord;
    while (is >> word)
    {
      ++count;
      lastWord = word;
      // The point and six decimals make 7 characters: "0.000000" has size 8 and its point at 1.
      EXPECT_EQ(word.size() - word.find('.'), 7u) << word;
    }
    EXPECT_EQ(count, 25);
    // The 25th number is the carry after the 24 values, so it can only be zero or one.
    EXPECT_TRUE(lastWord == "0.000000" || lastWord == "1.000000") << lastWord;

    // The copy is complete except for what the text overwrites, so a later difference in the draws
    // would come from the text.
    Rand::State s = r.getState();
    RandText::realEngFromText(text, s);
    EXPECT_EQ(RandText::realEngToText(s), text);
    Rand loaded(1);
    loaded.setState(s);
    for (int d = 0; d < 1000; ++d)
      ASSERT_EQ(loaded.getReal(), r.getReal()) << d;
  }
}

TEST(RandTextTest, MalformedTextsAreRefusedAndLeaveTheStateAlone)
{
  const Rand r(9);
  const Rand::State before = r.getState();
  const std::string eng = RandText::engToText(before);
  const std::string real = RandText::realEngToText(before);
  struct Case
  {
    bool isEng;
    std::string text;
    std::string message;
  };
  // Counts stop at the first word that can't be read: "12 x" gives 1, and 4294967296, one above
  // the largest 32-bit word, gives 0 when placed first. Positions in the range messages count from
  // 1, so the replaced carry is number 25.
  const Case cases[] = {
      {true, eng.substr(0, eng.rfind(' ')), "Invalid saved state: g_Rand eng has 623 valid words, expected 624"},
      {true, eng + " 5", "Invalid saved state: g_Rand eng has more than 624 words"},
      {true, "12 x", "Invalid saved state: g_Rand eng has 1 valid words, expected 624"},
      {true, "4294967296 " + eng.substr(eng.find(' ') + 1),
       "Invalid saved state: g_Rand eng has 0 valid words, expected 624"},
      {false, real.substr(0, real.rfind(' ')), "Invalid saved state: g_Rand realEng has 24 valid numbers, expected 25"},
      {false, real.substr(0, real.rfind(' ')) + " 2.000000",
       "Invalid saved state: g_Rand realEng number 25 is out of range"},
      {false, "-1.000000 " + real.substr(real.find(' ') + 1),
       "Invalid saved state: g_Rand realEng number 1 is out of range"},
      {false, real + " 0.000000", "Invalid saved state: g_Rand realEng has more than 25 numbers"},
  };
  for (const Case& c : cases)
  {
    Rand::State s = before;
    const std::string err = c.isEng ? errorOf([&] { RandText::engFromText(c.text, s); })
                                    : errorOf([&] { RandText::realEngFromText(c.text, s); });
    EXPECT_EQ(err, c.message);
    // Compares the whole state, so a reader may not store the words it accepted before the bad
    // one.
    EXPECT_TRUE(s == before) << c.message;
  }
}
