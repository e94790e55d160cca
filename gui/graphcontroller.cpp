#include "gui/graphcontroller.h"

#include "gui/graphcontrollervisitors.h"
#include "model/stats/stats.h"

#include <stdexcept>

GraphController::GraphController(const Stats& stats, unsigned long capacity) : GraphStore(capacity)
{
  if (capacity == 0)
    throw std::invalid_argument("GraphController: a capacity of 0 samples per series");
  StatCounterVisitor counter(*this);
  stats.visit(counter);
  // Zeroed here, so the whole block is in memory from the start and no
  // update pays for its first touch.
  _block.reset(new double[(_names.size() + 1) * _capacity]());
  _days = _block.get() + _names.size() * _capacity;
}

void GraphController::update(const Stats& stats, double step)
{
  const bool full = _count == _capacity;
  const std::size_t slot = (_head + _count) % _capacity;
  _days[slot] = step / 144.0;
  StatUpdateVisitor values(_block.get(), _capacity, slot, _names.size());
  stats.visit(values);
  // Series the walk did not reach (a record with fewer extents) get what an
  // appended sample starts with, 0.0, or, once full, keep their last value.
  double* block = _block.get();
  const std::size_t previous = (slot + _capacity - 1) % _capacity;
  for (std::size_t i = values.getIndex(); i < _names.size(); ++i)
    block[i * _capacity + slot] = full ? block[i * _capacity + previous] : 0.0;
  if (full)
    _head = (_head + 1) % _capacity;
  else
    ++_count;
  ++_updateCount;
  emit updated();
}
