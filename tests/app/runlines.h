#ifndef YB_TESTS_APP_RUNLINES_H
#define YB_TESTS_APP_RUNLINES_H

// The lines a good script run writes on standard error besides its
// warnings, for the tests that check the whole of it.

#include <cstdio>
#include <regex>
#include <string>

// The end of a run that reached its limit of steps time steps.
inline std::string timeLimitReached(int steps)
{
  char line[160];
  std::snprintf(line, sizeof line,
                "Run ended at time step %d (%03dd%02dh%02dm): the time limit of %d time steps was reached\n", steps,
                steps / 144, steps % 144 / 6, steps % 6 * 10, steps);
  return line;
}

// The line of a seed taken from the clock, its seed shown as "N".
inline const std::string clockSeedNamed = "Seed from the clock: N (--seed N repeats the run)\n";

// err with the seed a clock gave (named twice alike) shown as "N".
inline std::string withClockSeedAsN(const std::string& err)
{
  static const std::regex seed("Seed from the clock: ([0-9]+) \\(--seed \\1 repeats the run\\)");
  return std::regex_replace(err, seed, "Seed from the clock: N (--seed N repeats the run)");
}

#endif
