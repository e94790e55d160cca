/*
 * Saves and loads a queue of agents, each paired with an int, and the travel time. Loading fills a
 * local queue first and replaces the held agents only after that queue is read and checked.
 */
#include "model/agentbase/agent.h"
#include "model/agent/lymphaticszere.h"
#include "model/state/archive.h"

#include <boost/serialization/deque.hpp>

using boost::serialization::make_nvp;

namespace
{
// The queue as the archive reads and writes it (the model holds its cells as const).
typedef std::deque<std::pair<Agent*, int>> SavedQueue;
}  // namespace

template <class Archive>
void LymphaticsZere::serialize(Archive& ar, const unsigned int)
{
  SavedQueue queue;
  if constexpr (Archive::is_saving::value)
  {
    for (const Entry& entry : _agents)
      queue.emplace_back(const_cast<Agent*>(entry.first), entry.second);
    ar& make_nvp("_agents", queue);
  }
  else
  {
    try
    {
      ar& make_nvp("_agents", queue);
      for (const SavedQueue::value_type& entry : queue)
        if (entry.first == nullptr)
          throw InvalidSavedState("_pLymphatics _agents holds a null agent");
    }
    catch (...)
    {
      // Deleting a null pointer does nothing, so this loop also serves a queue refused for a null
      // agent.
      for (const SavedQueue::value_type& entry : queue)
        delete entry.first;
      throw;
    }
    // The queue owns its agents, so the old ones go before their pointers are overwritten.
    for (const Entry& entry : _agents)
      delete entry.first;
    _agents.assign(queue.begin(), queue.end());
  }
  ar& make_nvp("_travelTime", _travelTime);
}

YB_INSTANTIATE_ARCHIVES(LymphaticsZere)
