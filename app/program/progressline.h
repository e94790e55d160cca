#ifndef YB_APP_PROGRAM_PROGRESSLINE_H
#define YB_APP_PROGRAM_PROGRESSLINE_H

#include <QElapsedTimer>
#include <QTimer>

#include <cstddef>
#include <iosfwd>

class Simulation;

// The line a script run keeps on a terminal while it runs: the simulated day
// of the total, time steps a second and the time left, drawn at once and
// then redrawn in place four times a second from the event loop. Where the
// stream is no terminal (a job's log, a pipe) it draws nothing. clear (and
// the destructor) leaves the terminal's line empty.
class ProgressLine
{
public:
  ProgressLine(const Simulation& simulation, std::ostream& out, bool terminal);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void clear();

private:
  void draw();

  const Simulation& _simulation;
  std::ostream& _out;
  QTimer _timer;
  QElapsedTimer _since;
  int _startStep;
  // The characters of the line now on the terminal.
  std::size_t _shown = 0;
};

#endif
