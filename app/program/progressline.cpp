#include "app/program/progressline.h"

#include "app/run/simulation.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace
{
// Four redraws a second keep the line alive without flooding a slow terminal.
constexpr int REDRAW_MS = 250;
constexpr int STEPS_PER_DAY = 144;

std::string durationText(long long seconds)
{
  char text[32];
  std::snprintf(text, sizeof text, "%lldh%02lldm%02llds", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  return text;
}

// The line at time step t of the run's limit stopStep (none when negative),
// stepsDone steps having taken elapsedMs.
std::string lineText(int t, int stopStep, int stepsDone, long long elapsedMs)
{
  char day[96];
  std::snprintf(day, sizeof day, "Day %.1f", t / static_cast<double>(STEPS_PER_DAY));
  std::string line = day;
  if (stopStep >= 0)
  {
    // Whole days as the command line gives them; a step count in tenths.
    if (stopStep % STEPS_PER_DAY == 0)
      std::snprintf(day, sizeof day, " of %d", stopStep / STEPS_PER_DAY);
    else
      std::snprintf(day, sizeof day, " of %.1f", stopStep / static_cast<double>(STEPS_PER_DAY));
    line += day;
  }
  if (stepsDone <= 0 || elapsedMs <= 0)
    return line;
  const double perSecond = stepsDone * 1000.0 / static_cast<double>(elapsedMs);
  char rate[48];
  std::snprintf(rate, sizeof rate, ", %.1f steps a second", perSecond);
  line += rate;
  if (stopStep >= t)
    line += ", " + durationText(static_cast<long long>((stopStep - t) / perSecond + 0.5)) + " left";
  return line;
}
}  // namespace

ProgressLine::ProgressLine(const Simulation& simulation, std::ostream& out, bool terminal)
  : _simulation(simulation),
    _out(out),
    _startStep(simulation.getDisplayTime())
{
  if (!terminal)
    return;
  _since.start();
  QObject::connect(&_timer, &QTimer::timeout, [this] { draw(); });
  _timer.start(REDRAW_MS);
  draw();
}

ProgressLine::~ProgressLine()
{
  clear();
}

void ProgressLine::draw()
{
  const int t = _simulation.getDisplayTime();
  const std::string line = lineText(t, _simulation.getStopTimeStep(), t - _startStep, _since.elapsed());
  // A shorter line overwrites the rest of the longer one before it.
  const std::size_t blanks = _shown > line.size() ? _shown - line.size() : 0;
  _out << '\r' << line << std::string(blanks, ' ') << std::flush;
  _shown = line.size() + blanks;
}

void ProgressLine::clear()
{
  _timer.stop();
  if (_shown == 0)
    return;
  _out << '\r' << std::string(_shown, ' ') << '\r' << std::flush;
  _shown = 0;
}
