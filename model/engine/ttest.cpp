/*
 * Compares two successive windows of samples to judge a run's outcome. update feeds the current
 * window and, when a test is due, calls test, which lets the derived class's evaluate write the
 * verdict. Only then does the current window become the previous one, because the p-value methods
 * read both as they stand.
 */
#include "model/engine/ttest.h"

#include "model/stats/stats.h"

#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace
{
const double EPS = 2.220446049250313e-16;
const double DOF_FLOOR = 2.220446049250313e-15;  // ten times EPS

int checkedPeriod(int period, const char* what)
{
  if (period < 1)
    throw std::runtime_error(std::string("TTest: invalid ") + what + " of " + std::to_string(period) +
                             ", it should be >= 1");
  return period;
}

double studentCdf(double dof, double t)
{
  return boost::math::cdf(boost::math::students_t_distribution<double>(dof), t);
}
}  // namespace

TTest::TTest(double alpha, int testPeriod, int samplePeriod, std::string name)
  : _prev(),
    _cur(),
    _alpha(alpha),
    _testPeriod(checkedPeriod(testPeriod, "test period")),
    _samplePeriod(checkedPeriod(samplePeriod, "sample period")),
    _name(std::move(name))
{
}

TTest::~TTest() {}

void TTest::setTestPeriod(int testPeriod)
{
  _testPeriod = checkedPeriod(testPeriod, "test period");
}

void TTest::setSamplePeriod(int samplePeriod)
{
  _samplePeriod = checkedPeriod(samplePeriod, "sample period");
}

void TTest::update(int time, int index, Stats& stats, double sample)
{
  // Sampling comes first, so a sample due at a test time counts in that test: with periods 2 and
  // 10, the test at time 10 sees the six samples of times 0 to 10.
  if (time % _samplePeriod == 0)
    _cur.update(sample);
  if (time % _testPeriod == 0 && _cur.getN() > 1)
    test(index, stats);
}

void TTest::perform(int index, Stats& stats)
{
  if (_cur.getN() > 1)
    test(index, stats);
}

void TTest::test(int index, Stats& stats)
{
  // The first test has no earlier window and compares the current one with itself.
  if (_prev.getN() == 0)
    _prev = _cur;
  // A constant previous window admits no test; rolling the windows lets the
  // next period be tested instead of silencing the test for the whole run.
  if (_prev.variance() == 0.0)
  {
    rollWindows();
    return;
  }
  if (stats.getTotExtMtb() + stats.getTotIntMtb() == 0.0)
  {
    // Returns without rolling, so the current window goes on growing.
    stats.setStatus(index, YB_CLEARANCE);
    return;
  }
  evaluate(index, stats, degreesOfFreedom());
  rollWindows();
}

void TTest::rollWindows()
{
  _prev = _cur;
  _cur.reset();
}

double TTest::degreesOfFreedom() const
{
  const double a = _prev.squaredStandardError();
  const double b = _cur.squaredStandardError();
  // Ten samples in each window with equal errors give about 4 / (2 / 11) - 2 = 20. EPS keeps the
  // denominator above 0 when both errors are 0; the result of -2 then takes the floor, as the
  // distribution needs a positive number.
  const double dof =
      (a + b) * (a + b) / ((a + EPS) * (a + EPS) / (_prev.getN() + 1) + (b + EPS) * (b + EPS) / (_cur.getN() + 1)) -
      2.0;
  return dof > 0.0 ? dof : DOF_FLOOR;
}

double TTest::tStat() const
{
  return (_prev.getMean() - _cur.getMean()) / std::sqrt(_prev.squaredStandardError() + _cur.squaredStandardError());
}

double TTest::oneSidedLess(double dof) const
{
  return studentCdf(dof, tStat());
}

double TTest::oneSidedMore(double dof) const
{
  // By the distribution's symmetry, the upper tail at t is the lower tail at -t.
  return studentCdf(dof, -tStat());
}

double TTest::twoSided(double dof) const
{
  return 2 * studentCdf(dof, -std::fabs(tStat()));
}
