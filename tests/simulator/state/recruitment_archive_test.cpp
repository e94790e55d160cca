/*
 * Saves an empty lymphatics queue, changes the travel-time parameter, and loads the queue again to
 * show that the saved time wins over the current parameter.
 */
#include "model/agent/lymphaticszere.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using archivetest::childNames;
using archivetest::loadText;
using archivetest::saveText;

namespace
{
class LymphaticsArchiveTest : public ModelTest
{
protected:
  // The parameter is set in the fixture's constructor, so it is in place before the test body
  // builds a queue.
  LymphaticsArchiveTest() { params().Core_DCellZere_lymphaticsExitInterval = 6; }
};
}  // namespace

// The lymphatics half of the recruitment records' round trips (the blood side
// is shared with the legacy edition).
TEST_F(LymphaticsArchiveTest, AnEmptyQueueRoundTripsWithTheTravelTimeItWasSavedWith)
{
  const LymphaticsZere queue;
  // Saving through a pointer matches the load below, where the archive allocates the queue.
  const LymphaticsZere* q = &queue;
  const std::string queueText = saveText("_pLymphatics", q);
  EXPECT_EQ(childNames(queueText, "boost_serialization._pLymphatics"),
            std::vector<std::string>({"_agents", "_travelTime"}));
  EXPECT_NE(queueText.find("version=\"0\">\n\t\t<count>0</count>\n\t\t<item_version>0</item_version>\n\t</_agents>"),
            std::string::npos);
  // With the parameter now at 9, a travel time of 6 after loading can come from the saved text
  // alone.
  params().Core_DCellZere_lymphaticsExitInterval = 9;
  LymphaticsZere* readQueue = nullptr;
  loadText(queueText, "_pLymphatics", readQueue);
  const std::unique_ptr<LymphaticsZere> loadedQueue(readQueue);
  EXPECT_TRUE(loadedQueue->empty());
  EXPECT_EQ(loadedQueue->getTravelTime(), 6);
}
