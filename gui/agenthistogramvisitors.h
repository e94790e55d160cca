#ifndef YB_GUI_AGENTHISTOGRAMVISITORS_H
#define YB_GUI_AGENTHISTOGRAMVISITORS_H

#include <cstddef>

class AgentHistogram;

// The first scan of the histogram: widens each property's range by the
// agent's value (a NaN widens nothing) and, on the first scan that reaches
// a property, adds its curve. Only the double properties count; the index
// is the property's number and restarts at 0 for every agent.
class MinMaxAgentPropVisitor
{
public:
  explicit MinMaxAgentPropVisitor(AgentHistogram* histogram) : _histogram(histogram), _index(0) {}

  void visit(const char* name, const double& value, const char* description);
  template <class T>
  void visit(const char*, const T&, const char*)
  {
  }
  void restart() { _index = 0; }

private:
  AgentHistogram* _histogram;
  int _index;
};

// The second scan: counts each value in its property's bucket; a value that
// is not finite or lies outside the first scan's range is reported on
// standard output and not counted.
class HistogramAgentPropVisitor
{
public:
  explicit HistogramAgentPropVisitor(AgentHistogram* histogram) : _histogram(histogram), _index(0) {}

  void visit(const char* name, const double& value, const char* description);
  template <class T>
  void visit(const char*, const T&, const char*)
  {
  }
  void restart() { _index = 0; }

  // The bucket of value in [min, max] with n buckets:
  // trunc((value - min) (n - 1) / (max - min)), kept within 0 .. n - 1 (0
  // when the quotient is not a number).
  static std::size_t bucketOf(double value, double min, double max, std::size_t n);

private:
  AgentHistogram* _histogram;
  int _index;
};

#endif
