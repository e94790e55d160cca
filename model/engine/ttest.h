#ifndef YB_MODEL_ENGINE_TTEST_H
#define YB_MODEL_ENGINE_TTEST_H

#include "model/engine/outcomemethod.h"
#include "model/stats/onlinestat.h"

#include <string>

class Stats;

// An outcome test: samples one statistic of the record every sample period
// into the current window and, every test period, compares the current with
// the previous window by a one-sided Welch t-test, writing its verdict into
// the record's "Status"[index]. No bacteria at a due test gives Clearance.
// Draws nothing. The periods must be >= 1 (std::runtime_error naming the
// period otherwise).
class TTest
{
public:
  TTest(double alpha, int testPeriod, int samplePeriod, std::string name);

  // Writes the verdict for the windows as they stand, dof the degrees of freedom.
  virtual void evaluate(int index, Stats& stats, double dof) = 0;
  virtual ~TTest();
  // The periodic step with this test's sampled value.
  virtual void update(int time, int index, Stats& stats) = 0;
  virtual OutcomeMethod getMethod() const = 0;
  // A new test of the same class, windows and settings copied; the caller owns it.
  virtual TTest* clone() const = 0;

  // Adds sample when time is a multiple of the sample period; tests when time
  // is a multiple of the test period and the current window holds two or more
  // samples.
  void update(int time, int index, Stats& stats, double sample);
  // Tests now, without the period checks; nothing with fewer than two samples.
  void perform(int index, Stats& stats);

  // Welch's degrees of freedom (n + 1 denominators), at least 2.220446049250313e-15.
  double degreesOfFreedom() const;
  // p-values from Student's t distribution with dof degrees of freedom.
  double oneSidedLess(double dof) const;
  double oneSidedMore(double dof) const;
  double twoSided(double dof) const;
  // (previous mean - current mean) / sqrt(se2(previous) + se2(current)).
  double tStat() const;

  double getAlpha() const { return _alpha; }
  int getTestPeriod() const { return _testPeriod; }
  int getSamplePeriod() const { return _samplePeriod; }
  const std::string& getName() const { return _name; }
  const OnlineStat& getPrev() const { return _prev; }
  const OnlineStat& getCur() const { return _cur; }
  void setAlpha(double alpha) { _alpha = alpha; }
  // Empties both sample windows; method, alpha and periods stay.
  void clearWindows()
  {
    _prev = OnlineStat();
    _cur = OnlineStat();
  }
  // Both refuse a period below 1, keeping the old one.
  void setTestPeriod(int testPeriod);
  void setSamplePeriod(int samplePeriod);

protected:
  TTest(const TTest&) = default;
  TTest& operator=(const TTest&) = default;

  OnlineStat _prev;
  OnlineStat _cur;
  double _alpha;
  int _testPeriod;
  int _samplePeriod;
  std::string _name;

private:
  // Steps 3 to 7 of a due test.
  void test(int index, Stats& stats);
  void rollWindows();
};

#endif
