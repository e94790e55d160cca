#ifndef YB_GUI_GRAPHCONTROLLERVISITORS_H
#define YB_GUI_GRAPHCONTROLLERVISITORS_H

#include "gui/graphcontroller.h"
#include "model/engine/stats.h"

#include <array>
#include <cstddef>

// Names the store's series from one walk of a record: a scalar or text
// field gives its name, an array element "name.element", a group nothing.
class StatCounterVisitor
{
public:
  explicit StatCounterVisitor(GraphController& controller) : _controller(controller) {}

  void visit(const char*, const Stats::group_type&, const char*) {}
  void visit(const char* name, const int&, const char*) { add(name); }
  void visit(const char* name, const double&, const char*) { add(name); }
  void visit(const char* name, const char* const&, const char*) { add(name); }
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>&, const char*, Index)
  {
    for (std::size_t i = 0; i < N; ++i)
      _controller._names.push_back(QString::fromLatin1(name) + QLatin1Char('.') +
                                   QString::fromLatin1(StatsIndexTraits<Index>::names[i]));
  }

private:
  void add(const char* name) { _controller._names.push_back(QString::fromLatin1(name)); }

  GraphController& _controller;
};

// Writes one walk of a record into one slot of the series (series-major,
// capacity slots each), the k-th item into series k; a text field writes
// 0.0, a group neither writes nor advances; items past seriesCount are
// dropped.
class StatUpdateVisitor
{
public:
  StatUpdateVisitor(double* series, std::size_t capacity, std::size_t slot, std::size_t seriesCount)
    : _series(series),
      _capacity(capacity),
      _slot(slot),
      _seriesCount(seriesCount),
      _index(0)
  {
  }

  void visit(const char*, const Stats::group_type&, const char*) {}
  void visit(const char*, const int& value, const char*) { write(static_cast<double>(value)); }
  void visit(const char*, const double& value, const char*) { write(value); }
  void visit(const char*, const char* const&, const char*) { write(0.0); }
  template <class T, std::size_t N, class Index>
  void visit(const char*, const std::array<T, N>& values, const char*, Index)
  {
    for (const T& value : values)
      write(static_cast<double>(value));
  }

  // Items seen so far.
  std::size_t getIndex() const { return _index; }

private:
  void write(double value)
  {
    if (_index < _seriesCount)
      _series[_index * _capacity + _slot] = value;
    ++_index;
  }

  double* _series;
  std::size_t _capacity;
  std::size_t _slot;
  std::size_t _seriesCount;
  std::size_t _index;
};

#endif
