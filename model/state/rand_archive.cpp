/*
 * Saves and restores the random generator by way of a local copy of its State. The seed and the
 * last draws are plain elements, while each engine goes through EngineText, which has RandText
 * turn it into one string or back. Only a load hands the copy back to the generator.
 */
#include "model/core/rand.h"
#include "model/state/archive.h"
#include "model/state/randtext.h"

#include <boost/version.hpp>

#include <iostream>
#include <string>

namespace
{
// The two engines are stored as objects holding one text element each
// ("eng", "realEng"); these wrappers give them their own classes.
template <class Text>
struct EngineText
{
  // Not owned: points at the local copy in Rand::serialize, so the wrapper is valid only during
  // that call.
  Rand::State* state;

  template <class Archive>
  void save(Archive& ar, const unsigned int) const
  {
    const std::string text = Text::toText(*state);
    ar << boost::serialization::make_nvp(Text::name(), text);
  }

  template <class Archive>
  void load(Archive& ar, const unsigned int)
  {
    std::string text;
    ar >> boost::serialization::make_nvp(Text::name(), text);
    Text::fromText(text, *state);
  }

  // Supplies the serialize member that calls save for a writing archive and load for a reading
  // one.
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

struct IntEngine
{
  static const char* name() { return "eng"; }
  static std::string toText(const Rand::State& s) { return RandText::engToText(s); }
  static void fromText(const std::string& t, Rand::State& s) { RandText::engFromText(t, s); }
};

struct RealEngine
{
  static const char* name() { return "realEng"; }
  static std::string toText(const Rand::State& s) { return RandText::realEngToText(s); }
  static void fromText(const std::string& t, Rand::State& s) { RandText::realEngFromText(t, s); }
};
}  // namespace

template <class Archive>
void Rand::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  // Read into a copy, so the generator changes only once the whole element is good.
  State state = getState();
  // A variable, not the constant itself, because a load overwrites it with the version in the
  // file; a difference only warns and the load goes on.
  long boostVersion = BOOST_VERSION;
  ar& make_nvp("boost_version", boostVersion);
  if (Archive::is_loading::value && boostVersion != BOOST_VERSION)
    std::cerr << "Warning: Boost library version for serialized RNG is not the same.  Continuing simulation may lead "
                 "to unexpected results"
              << std::endl;
  ar& make_nvp("_seed", state.seed);
  EngineText<IntEngine> eng{&state};
  ar& make_nvp("_eng", eng);
  EngineText<RealEngine> realEng{&state};
  ar& make_nvp("_realEng", realEng);
  ar& make_nvp("_lastReal", state.lastReal);
  ar& make_nvp("_lastInt", state.lastInt);
  // A malformed engine text throws before this point, which leaves the generator as it was.
  if (Archive::is_loading::value)
    setState(state);
}

YB_INSTANTIATE_ARCHIVES(Rand)
