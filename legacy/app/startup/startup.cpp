#include "app/startup/options.h"
#include "app/startup/startupparts.h"

// No TGF-beta options; three parameter file formats; one FFT diffusion
// method; every command-line error is followed by the whole usage text.

namespace startupdetail
{
const char* diffusionHelpText()
{
  return "Diffusion method:\n3 - FTCS Grid Swap\n4 - ADE Grid Swap\n5 - FFTw Grid Swap";
}

void addTgfbrDynamicsOption(boost::program_options::options_description&, StartupSettings&) {}

void addTgfbDepletionOption(boost::program_options::options_description&, StartupSettings&) {}

const char* typedEndingRefusal()
{
  return " does not end with .xml, .json or .info.";
}

const char* chosenEndingRefusal()
{
  return typedEndingRefusal();
}

const char* paramFileDialogFilter()
{
  return "XML Files (*.xml);;JSON Files (*.json);;INFO Files (*.info)";
}

bool diffusionMethodKnown(const StartupSettings& s)
{
  return s.diffusionMethod >= 3 && s.diffusionMethod <= 5;
}

void printQwtVersion() {}
}  // namespace startupdetail

void printUsageHint(char* programName, boost::program_options::options_description& options)
{
  printUsage(programName, options);
}
