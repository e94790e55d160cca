/*
 * Supplies the simulator's own pieces of the startup: command line options, message texts, the
 * file dialog filter and the check of the diffusion method. The two option functions bind their
 * values to the settings object, so parsing fills it, and it must outlive the parse. Range checks
 * are not made while the options are declared.
 */
#include "app/startup/options.h"
#include "app/startup/startupparts.h"

#include <boost/program_options/value_semantic.hpp>
#include <qwt_global.h>

#include <iostream>

namespace po = boost::program_options;

namespace startupdetail
{
const char* diffusionHelpText()
{
  return "Diffusion method:\n3 - FTCS Grid Swap\n4 - ADE Grid Swap\n5 - FFTw Library, exhaustive plan\n"
         "6 - FFTw Library, estimate plan(for testing)";
}

void addTgfbrDynamicsOption(po::options_description& group, StartupSettings& s)
{
  group.add_options()("tgfbr-dynamics", po::value<unsigned int>(&s.tgfbrDynamics)->default_value(0),
                      "Use molecular level TGFB/TGFBR dynamics in the model: 0 - don't use, 1 - coarse grained, 2 - "
                      "odes");
}

void addTgfbDepletionOption(po::options_description& group, StartupSettings& s)
{
  group.add_options()("tgfb-depletion", po::value<int>(&s.tgfbDepletionTimeStep)->default_value(-1),
                      "The time step at which to stop secreting tgfb.  -1: no depletion");
}

// Ends in a comma because the caller's sentence goes on; the text for a chosen file ends in a full
// stop.
const char* typedEndingRefusal()
{
  return " does not end with .xml,";
}

const char* chosenEndingRefusal()
{
  return " does not end with .xml.";
}

const char* paramFileDialogFilter()
{
  return "XML Files (*.xml)";
}

// Two FFT methods: an exhaustive plan and an estimated one.
bool diffusionMethodKnown(const StartupSettings& s)
{
  // The bounds match the methods 3 to 6 in the help text, so a new method needs both changed.
  return s.diffusionMethod >= 3 && s.diffusionMethod <= 6;
}

void printQwtVersion()
{
  std::cout << "qwt version: " << QWT_VERSION_STR << std::endl;
}
}  // namespace startupdetail

void printUsageHint(char* programName, po::options_description&)
{
  printShortUsage(programName);
}
