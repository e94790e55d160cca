// The layers' elements in a saved state: the same text, class numbers
// included, as the std::vector of their values, wherever the values are
// kept, and read back into storage placed as the layers' own.

#include "model/core/borderedlayer.h"

#include "tests/model/state/archivetestsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

using archivetest::loadText;
using archivetest::saveText;

namespace
{
// A double layer and an int layer among plain vectors of the same types,
// as a grid's layers stand among the state's other vectors.
template <class Doubles, class Ints>
struct Layers
{
  std::vector<double> before;
  Doubles doubles;
  Ints ints;
  std::vector<double> after;
  std::vector<int> counts;

  template <class Archive, class Layer>
  static void element(Archive& ar, const char* name, Layer& layer)
  {
    if constexpr (std::is_same_v<Layer, std::vector<typename Layer::value_type>>)
      ar& boost::serialization::make_nvp(name, layer);
    else
      layerElement(ar, name, layer);
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int)
  {
    ar& boost::serialization::make_nvp("before", before);
    element(ar, "doubles", doubles);
    element(ar, "ints", ints);
    ar& boost::serialization::make_nvp("after", after);
    ar& boost::serialization::make_nvp("counts", counts);
  }
};

template <class Doubles, class Ints>
Layers<Doubles, Ints> filled()
{
  Layers<Doubles, Ints> l;
  l.before = {1.5, -2.0};
  l.doubles = {0.25, 1e-300, -0.0, 7.0, 3.5};
  l.ints = {4, -1, 0};
  l.after = {9.0};
  l.counts = {2, 3};
  return l;
}
}  // namespace

TEST(LayerElementTest, ALayerIsSavedAsTheVectorOfItsValuesAndReadBackPlaced)
{
  using Placed = Layers<BorderedLayer, PlainLayer<int>>;
  using Plain = Layers<std::vector<double>, std::vector<int>>;
  const std::string placed = saveText("layers", filled<BorderedLayer, PlainLayer<int>>());
  const std::string plain = saveText("layers", filled<std::vector<double>, std::vector<int>>());
  EXPECT_EQ(plain, placed);

  Placed read;
  read.doubles.assign(1000, 5.0);  // a load replaces what was there
  loadText(plain, "layers", read);
  const Plain expected = filled<std::vector<double>, std::vector<int>>();
  EXPECT_EQ(expected.doubles, std::vector<double>(read.doubles.begin(), read.doubles.end()));
  EXPECT_EQ(expected.ints, std::vector<int>(read.ints.begin(), read.ints.end()));
  EXPECT_EQ(expected.after, read.after);
  EXPECT_EQ(expected.counts, read.counts);
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(read.doubles.data() + 1) % 64);
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(read.ints.data()) % 64);
}
