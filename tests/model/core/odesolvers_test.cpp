#include "model/core/odesolvers.h"

#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ODESolvers;

namespace
{
// dy/dt = y
struct Growth : DerivativeFunc
{
  void operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt, void*) const override
  {
    dydt[0] = y[0];
  }
  std::size_t dim() const override { return 1; }
};

// dy/dt = t^3
struct Cubic : DerivativeFunc
{
  void operator()(const std::valarray<double>&, double t, std::valarray<double>& dydt, void*) const override
  {
    dydt[0] = t * t * t;
  }
  std::size_t dim() const override { return 1; }
};

// dy/dt = t
struct Ramp : DerivativeFunc
{
  void operator()(const std::valarray<double>&, double t, std::valarray<double>& dydt, void*) const override
  {
    dydt[0] = t;
  }
  std::size_t dim() const override { return 1; }
};

// A coupled, non-linear, time-dependent pair: y0' = y1 t + 1, y1' = -y0^2 + t.
struct Coupled : DerivativeFunc
{
  void operator()(const std::valarray<double>& y, double t, std::valarray<double>& dydt, void*) const override
  {
    dydt[0] = y[1] * t + 1.0;
    dydt[1] = -y[0] * y[0] + t;
  }
  std::size_t dim() const override { return 2; }
};

// dy/dt = 0 for three variables; checks that params is handed through.
struct Still : DerivativeFunc
{
  void operator()(const std::valarray<double>&, double, std::valarray<double>& dydt, void* params) const override
  {
    ++*static_cast<int*>(params);
    dydt = 0.0;
  }
  std::size_t dim() const override { return 3; }
};

const double NONE = std::numeric_limits<double>::quiet_NaN();  // no error estimate
}  // namespace

TEST(ODESolversTest, FactoryBuildsEveryMethod)
{
  struct Case
  {
    int method;
    const char* name;
    int order;
    bool embedded;
  };
  const Case cases[] = {
      {0, "Forward Euler", 1, false},        {1, "Euler Predictor-Corrector", 2, false},
      {2, "Runge-Kutta 2", 2, false},        {3, "Runge-Kutta 3", 3, false},
      {4, "Runge-Kutta 4", 4, false},        {5, "Heun-Euler", 2, true},
      {6, "Runge-Kutta Cash-Karp", 4, true}, {7, "Runge-Kutta Fehlberg", 4, true},
      {8, "Bogacki-Shampine", 3, true},
  };
  for (const Case& c : cases)
  {
    const ODEMethod m = static_cast<ODEMethod>(c.method);
    std::ostringstream os;
    os << m;
    EXPECT_EQ(os.str(), c.name);
    std::unique_ptr<Stepper> s(createStepper(m, 1));
    EXPECT_EQ(s->order(), c.order) << c.name;

    // Only the embedded methods write the error estimate; a clone steps alike.
    Growth f;
    std::unique_ptr<Stepper> copy(s->clone());
    std::valarray<double> y(1.0, 1), yc(1.0, 1), yerr(-7.0, 1), yerrc(-7.0, 1);
    double hio = 0.3;
    s->step(y, f, 0.0, 0.5, hio, yerr, nullptr);
    copy->step(yc, f, 0.0, 0.5, hio, yerrc, nullptr);
    EXPECT_EQ(y[0], yc[0]) << c.name;
    EXPECT_EQ(yerr[0], yerrc[0]) << c.name;
    EXPECT_EQ(yerr[0] != -7.0, c.embedded) << c.name;
    EXPECT_EQ(hio, 0.3) << c.name;
  }
}

TEST(ODESolversTest, UnknownMethodIsRefused)
{
  for (int m : {9, -1, 100})
  {
    const std::string expected = "Unknown ODE solver method: " + std::to_string(m);
    EXPECT_EQ(errorOf([m] { delete createStepper(static_cast<ODEMethod>(m), 3); }), expected);
    EXPECT_EQ(errorOf(
                  [m]
                  {
      std::ostringstream os;
      os << static_cast<ODEMethod>(m);
    }),
              expected);
  }
}

TEST(ODESolversTest, OneStepAgainstExactValues)
{
  // Expected values: the methods' one-step results in exact rational
  // arithmetic from the published tableaux (dy/dt = y: the stability
  // polynomial at 1; dy/dt = t^3: the quadrature of the weights).
  struct Case
  {
    int method;
    double y, yerr;  // dy/dt = y, y(0) = 1, h = 1
    double c, cerr;  // dy/dt = t^3, y(0) = 0, h = 1
  };
  const Case cases[] = {
      {0, 2.0, NONE, 0.0, NONE},
      {1, 2.5, NONE, 0.0, NONE},  // the corrector is evaluated at t, not t + h
      {2, 2.5, NONE, 1.0 / 8, NONE},
      {3, 8.0 / 3, NONE, 1.0 / 4, NONE},
      {4, 65.0 / 24, NONE, 1.0 / 4, NONE},
      {5, 2.5, 0.5, 0.5, 0.5},
      {6, 6523.0 / 2400, -277.0 / 4915200, 1.0 / 4, 0.0},
      {7, 106.0 / 39, 1.0 / 1248, 1.0 / 4, 0.0},
      {8, 8.0 / 3, -1.0 / 24, 11.0 / 48, -13.0 / 192},
  };
  for (const Case& c : cases)
  {
    std::unique_ptr<Stepper> s(createStepper(static_cast<ODEMethod>(c.method), 1));
    double hio = 0;
    {
      Growth f;
      std::valarray<double> y(1.0, 1), yerr(NONE, 1);
      s->step(y, f, 0.0, 1.0, hio, yerr, nullptr);
      EXPECT_DOUBLE_EQ(y[0], c.y) << "method " << c.method << ", dy/dt = y";
      if (std::isnan(c.yerr))
        EXPECT_TRUE(std::isnan(yerr[0])) << "method " << c.method;
      else
        EXPECT_NEAR(yerr[0], c.yerr, 1e-16) << "method " << c.method << ", dy/dt = y";
    }
    {
      Cubic f;
      std::valarray<double> y(0.0, 1), yerr(NONE, 1);
      s->step(y, f, 0.0, 1.0, hio, yerr, nullptr);
      EXPECT_NEAR(y[0], c.c, 1e-15) << "method " << c.method << ", dy/dt = t^3";
      if (std::isnan(c.cerr))
        EXPECT_TRUE(std::isnan(yerr[0])) << "method " << c.method;
      else
        EXPECT_NEAR(yerr[0], c.cerr, 1e-15) << "method " << c.method << ", dy/dt = t^3";
    }
  }
}

TEST(ODESolversTest, CoupledSystemStep)
{
  // y = (1/2, -3/4) at t = 1/4, h = 1/2; exact rational results rounded.
  struct Case
  {
    int method;
    double y0, y1, e0, e1;
  };
  const Case cases[] = {
      {0, 0.90625, -0.75, NONE, NONE},
      {1, 0.90625, -0.892822265625, NONE, NONE},
      {2, 0.8125, -0.7471923828125, NONE, NONE},
      {3, 0.8128509521484375, -0.72867838541666663, NONE, NONE},
      {4, 0.81478373209635413, -0.73006869388821849, NONE, NONE},
      {5, 0.8125, -0.767822265625, -0.09375, -0.017822265625},
      {6, 0.81453922128177969, -0.73014456998151589, 1.4510527499953548e-05, 9.0461997798597419e-06},
      {7, 0.81452765238601654, -0.73021648344948809, -2.3531754385623541e-05, -3.2279285402288696e-05},
      {8, 0.81279246012369788, -0.73002115885416663, -0.00086339314778645837, -0.00059081576142084994},
  };
  Coupled f;
  for (const Case& c : cases)
  {
    std::unique_ptr<Stepper> s(createStepper(static_cast<ODEMethod>(c.method), 2));
    std::valarray<double> y = {0.5, -0.75};
    std::valarray<double> yerr(NONE, 2);
    double hio = 0;
    s->step(y, f, 0.25, 0.5, hio, yerr, nullptr);
    EXPECT_NEAR(y[0], c.y0, 1e-15) << "method " << c.method;
    EXPECT_NEAR(y[1], c.y1, 1e-15) << "method " << c.method;
    if (!std::isnan(c.e0))
    {
      EXPECT_NEAR(yerr[0], c.e0, 1e-17) << "method " << c.method;
      EXPECT_NEAR(yerr[1], c.e1, 1e-17) << "method " << c.method;
    }
  }
}

TEST(ODESolversTest, TimeOfTheCorrector)
{
  // dy/dt = t from 0 with h = 1: both derivatives of the predictor-corrector
  // are taken at t = 0, while Heun-Euler takes its second at t + h.
  struct Case
  {
    int method;
    double y, yerr;
  };
  const Case cases[] = {{0, 0.0, NONE}, {1, 0.0, NONE}, {5, 0.5, 0.5}};
  Ramp f;
  for (const Case& c : cases)
  {
    std::unique_ptr<Stepper> s(createStepper(static_cast<ODEMethod>(c.method), 1));
    std::valarray<double> y(0.0, 1), yerr(NONE, 1);
    double hio = 0;
    s->step(y, f, 0.0, 1.0, hio, yerr, nullptr);
    EXPECT_EQ(y[0], c.y) << "method " << c.method;
    if (!std::isnan(c.yerr))
    {
      EXPECT_EQ(yerr[0], c.yerr);
    }
  }
}

TEST(ODESolversTest, ConstantSolutionAndParamsPassThrough)
{
  const int stages[] = {1, 2, 2, 3, 4, 2, 6, 6, 4};
  for (int m = 0; m <= 8; ++m)
  {
    std::unique_ptr<Stepper> s(createStepper(static_cast<ODEMethod>(m), 3));
    Still f;
    int calls = 0;
    std::valarray<double> y = {1.5, -2.0, 0.0};
    std::valarray<double> yerr(9.0, 3);
    double hio = 0.125;
    s->step(y, f, 3.0, 0.7, hio, yerr, &calls);
    EXPECT_EQ(calls, stages[m]) << "method " << m;
    EXPECT_EQ(y[0], 1.5);
    EXPECT_EQ(y[1], -2.0);
    EXPECT_EQ(y[2], 0.0);
    EXPECT_EQ(hio, 0.125);
    for (double e : yerr)
      EXPECT_EQ(e, m >= 5 ? 0.0 : 9.0) << "method " << m;
  }
}

TEST(ODESolversTest, WrongLengthIsRefused)
{
  std::unique_ptr<Stepper> rk4(createStepper(RK4, 2));
  std::unique_ptr<Stepper> ck(createStepper(RKCK, 2));
  Coupled f;
  double hio = 0;
  std::valarray<double> y3(0.0, 3), y2(0.0, 2), e1(0.0, 1);
  EXPECT_EQ(errorOf([&] { rk4->step(y3, f, 0, 1, hio, y3, nullptr); }),
            "RK4Stepper::step: vector of length 3 given to a system of length 2");
  EXPECT_EQ(errorOf([&] { ck->step(y2, f, 0, 1, hio, e1, nullptr); }),
            "RKCKStepper::step: vector of length 1 given to a system of length 2");
}

namespace
{
// An inner stepper with a scripted error norm: it leaves the state at its
// value (or scales it by _grow) and writes yerr so that, for a state of 1,
// the norm of the adaptive stepper is the scripted value. It records each
// attempt's (t, h).
class ScriptedStepper : public Stepper
{
public:
  explicit ScriptedStepper(std::vector<double> errs, double grow = 1.0) : _errs(std::move(errs)), _grow(grow) {}
  void step(std::valarray<double>& y, DerivativeFunc&, double t, double h, double&, std::valarray<double>& yerr,
            void*) override
  {
    _calls.push_back({t, h});
    const std::size_t i = std::min(_calls.size(), _errs.size()) - 1;
    y *= _grow;
    yerr = 0.0;
    yerr[0] = _errs[i] * UNIT_SCALE;
  }
  int order() const override { return 7; }
  Stepper* clone() const override { return new ScriptedStepper(*this); }

  static constexpr double UNIT_SCALE = 1.0 * 1e-5 + 1e-6;  // the scale of a state of 1
  std::vector<double> _errs;
  double _grow;
  std::vector<std::pair<double, double>> _calls;
};

struct Dim : DerivativeFunc
{
  explicit Dim(std::size_t n) : _n(n) {}
  std::size_t dim() const override { return _n; }
  std::size_t _n;
};
}  // namespace

TEST(AdaptiveStepperTest, StepSizeRule)
{
  struct Case
  {
    const char* what;
    double hio;
    std::vector<double> errs;      // scripted norm per attempt (last repeats)
    std::vector<double> attempts;  // expected h of every attempt
    double hioAfter;
  };
  const Case cases[] = {
      {"negative trial step covers the interval", -1.0, {0.0}, {1.0}, 2.0 / 3.0},
      {"trial step beyond the end is cut", 5.0, {0.0}, {1.0}, 2.0 / 3.0},
      {"growth by 0.95 err^-0.2, last sub-step cut to the end",
       0.1,
       {1.0 / 32},
       {0.1, 0.19, 0.361, 0.349},
       0.349 * 1.9},
      {"growth is capped at 10 inside a call", 0.01, {0.0}, {0.01, 0.1, 0.89}, 2.0 / 3.0},
      {"a rejection shrinks by 0.95 err^-0.2 and forbids growth",
       0.5,
       {32.0, 0.0},
       {0.5, 0.2375, 0.2375, 0.525},
       2.0 / 3.0},
      {"shrinking stops at 0.2", 0.5, {1e10, 0.0}, {0.5, 0.1, 0.1, 0.8}, 2.0 / 3.0},
  };
  for (const Case& c : cases)
  {
    ScriptedStepper inner(c.errs);
    AdaptiveStepper a(&inner, 1);
    Dim f(1);
    std::valarray<double> y(1.0, 1), yerr(0.0, 1);
    double hio = c.hio;
    a.step(y, f, 0.0, 1.0, hio, yerr, nullptr);
    ASSERT_EQ(inner._calls.size(), c.attempts.size()) << c.what;
    for (std::size_t i = 0; i < c.attempts.size(); ++i)
      EXPECT_NEAR(inner._calls[i].second, c.attempts[i], 1e-12) << c.what << ", attempt " << i;
    // the last sub-step ends exactly at the end of the interval
    EXPECT_EQ(inner._calls.back().first + inner._calls.back().second, 1.0) << c.what;
    EXPECT_NEAR(hio, c.hioAfter, 1e-12) << c.what;
  }
}

TEST(AdaptiveStepperTest, ErrorNormScalesByTheLargerStateAndAveragesComponents)
{
  struct Case
  {
    const char* what;
    std::size_t n;
    double grow;
    double yerr0;
    bool accepted;
  };
  const Case cases[] = {
      // attempted state 100: scale 1.001e-3 (the start state alone would give 1.1e-5)
      {"grown state", 1, 100.0, 1.0e-3, true},
      {"grown state, error above", 1, 100.0, 1.002e-3, false},
      // attempted state 0.01: the start state 1 gives the scale 1.1e-5
      {"shrunk state", 1, 0.01, 1.0e-5, true},
      // two components: the mean of the squares, 1.3^2 / 2
      {"root mean square", 2, 1.0, 1.3 * 1.1e-5, true},
      {"root mean square, above", 2, 1.0, 1.5 * 1.1e-5, false},
  };
  for (const Case& c : cases)
  {
    ScriptedStepper inner({0.0}, c.grow);
    AdaptiveStepper a(&inner, c.n);
    Dim f(c.n);
    std::valarray<double> y(1.0, c.n), yerr(0.0, c.n);
    double hio = 2.0;
    inner._errs = {c.yerr0 / ScriptedStepper::UNIT_SCALE, 0.0};
    a.step(y, f, 0.0, 1.0, hio, yerr, nullptr);
    // a rejected first attempt is retried from the same time
    ASSERT_GE(inner._calls.size(), 1u);
    if (c.accepted)
      EXPECT_EQ(inner._calls.size(), 1u) << c.what;
    else
      EXPECT_TRUE(inner._calls.size() > 1 && inner._calls[1].first == 0.0) << c.what;
  }
}

TEST(AdaptiveStepperTest, EdgeCases)
{
  Dim f(1);
  {
    // A trial step of 0 makes no progress: 10000 accepted sub-steps, y unchanged.
    ScriptedStepper inner({0.0}, 1.0);
    AdaptiveStepper a(&inner, 1);
    std::valarray<double> y(1.0, 1), yerr(0.0, 1);
    double hio = 0.0;
    a.step(y, f, 0.0, 1.0, hio, yerr, nullptr);
    EXPECT_EQ(inner._calls.size(), 10000u);
    EXPECT_EQ(y[0], 1.0);
    EXPECT_EQ(hio, 0.0);
  }
  {
    // No sub-steps allowed: nothing changes.
    ScriptedStepper inner({0.0}, 2.0);
    AdaptiveStepper::Settings settings;
    settings.maxSteps = 0;
    AdaptiveStepper a(&inner, 1, settings);
    std::valarray<double> y(1.0, 1), yerr(0.0, 1);
    double hio = 0.25;
    a.step(y, f, 0.0, 1.0, hio, yerr, nullptr);
    EXPECT_TRUE(inner._calls.empty());
    EXPECT_EQ(y[0], 1.0);
    EXPECT_EQ(hio, 0.25);
  }
}

TEST(AdaptiveStepperTest, ErrorThatIsNotANumberEndsWithAnError)
{
  // Shrinking cannot help: the call gives up instead of rejecting for ever.
  ScriptedStepper inner({NONE});
  AdaptiveStepper a(&inner, 1);
  Dim f(1);
  std::valarray<double> y(1.0, 1), yerr(0.0, 1);
  double hio = 0.5;
  EXPECT_EQ(errorOf([&] { a.step(y, f, 0.0, 1.0, hio, yerr, nullptr); }),
            "AdaptiveStepper::step: step rejected 1000 times in a row at t = 0 (error norm nan)");
  EXPECT_EQ(inner._calls.size(), 1000u);
  EXPECT_EQ(y[0], 1.0);
}

TEST(AdaptiveStepperTest, WrongDimensionIsRefused)
{
  ScriptedStepper inner({0.0});
  AdaptiveStepper a(&inner, 2);
  Dim f0(0), f2(2);
  std::valarray<double> y2(1.0, 2), y1(1.0, 1);
  double hio = 1;
  EXPECT_EQ(errorOf([&] { a.step(y2, f0, 0.0, 1.0, hio, y2, nullptr); }),
            "AdaptiveStepper::step: vector of length 0 given to a system of length 2");
  EXPECT_EQ(errorOf([&] { a.step(y2, f2, 0.0, 1.0, hio, y1, nullptr); }),
            "AdaptiveStepper::step: vector of length 1 given to a system of length 2");
}

TEST(AdaptiveStepperTest, IntegratesWithAnEmbeddedMethodAndClones)
{
  struct Decay : DerivativeFunc
  {
    void operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt, void*) const override
    {
      dydt[0] = -3.0 * y[0];
      dydt[1] = y[0];
    }
    std::size_t dim() const override { return 2; }
  } f;
  for (int m = 5; m <= 8; ++m)
  {
    Stepper* inner = createStepper(static_cast<ODEMethod>(m), 2);
    AdaptiveStepper a(inner, 2);
    EXPECT_EQ(a.order(), inner->order());
    std::unique_ptr<Stepper> copy(a.clone());
    delete inner;  // the clone holds its own inner stepper

    std::valarray<double> y = {1.0, 0.0};
    std::valarray<double> yerr(0.0, 2);
    double hio = 0.5;
    copy->step(y, f, 0.0, 2.0, hio, yerr, nullptr);
    const double exact = std::exp(-6.0);
    EXPECT_NEAR(y[0], exact, 2e-5 * std::max(1.0, exact) + 1e-6) << "method " << m;
    EXPECT_NEAR(y[1], (1.0 - exact) / 3.0, 1e-4) << "method " << m;
    EXPECT_LE(hio, 2.0 * 2.0 / 3.0);
  }
}
