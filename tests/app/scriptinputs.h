#ifndef YB_TESTS_APP_SCRIPTINPUTS_H
#define YB_TESTS_APP_SCRIPTINPUTS_H

#include <filesystem>
#include <string>

// What a script run writes may depend on its command line, its parameter file
// and the state it loads, and on nothing else. Each check runs the given
// program (argv[0] = name) seeded on a 20 x 20 grid in a fresh folder work,
// reports through the running test and leaves the folder behind.

// The shipped parameters without the infected macrophage they start from,
// written as cleared.xml into folder: an infection that clears at once.
std::filesystem::path writeClearedParams(const std::filesystem::path& folder);

// A state whose diffusion method (FTCS, 3) and TNF area threshold (0.75) are
// not the command line's defaults, resumed without options naming them: the
// run goes on with the state's, so its last state and its rows are those of
// the run it resumes.
void expectResumedRunKeepsTheLoadedState(const std::string& program, const std::string& name,
                                         const std::filesystem::path& work);

// The program copied into two folders, one with the settings file a window
// session leaves beside the program: every file the two script runs write is
// the same, on the shipped parameters and on an infection that clears at once;
// the settings file is left as it was.
void expectSettingsFileChangesNoScriptRun(const std::string& program, const std::string& name,
                                          const std::filesystem::path& work);

#endif
