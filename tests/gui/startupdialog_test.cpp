// Start-up without a parameter file on the command line asks for one in a
// dialog; the chosen name is opened as the file system spells it.
#include "app/startup/startup.h"
#include "model/core/rand.h"
#include "model/params/params.h"
#include "model/params/zereparam.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/guitest.h"
#include "tests/model/params/paramfiletestsupport.h"

#include <QFile>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Start-up works on the process-wide random generator and parameters; both are saved before the
// test and put back after it, so that the order of tests does not matter.
class StartupDialogTest : public GuiTest
{
protected:
  StartupDialogTest() : _savedRand(g_Rand.getState()), _saved(std::make_unique<Params>(Pos2D(100, 100)))
  {
    *_saved = *ZereParam::getInstance(Pos2D(100, 100));
  }
  ~StartupDialogTest() override
  {
    *ZereParam::getInstance() = *_saved;
    g_Rand.setState(_savedRand);
  }

  Rand::State _savedRand;
  std::unique_ptr<Params> _saved;
};

TEST_F(StartupDialogTest, AChosenNameWithAnAccentIsTheFileRead)
{
  // The process number keeps test programs running side by side apart; a folder left by an earlier
  // process of the same number is removed first.
  const fs::path dir = fs::temp_directory_path() / ("yb-startupdialog-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const QString name = QString::fromStdString(dir.string()) + QString::fromUtf8("/param\u00e8tres.xml");
  fs::copy_file(paramfiletest::shippedFileName(), QFile::encodeName(name).toStdString());

  char program[] = "simulator";
  char seed[] = "--seed=1";
  // No parameter file is named, which is what brings up the dialog. The closing null pointer is
  // not counted in the 2 passed below.
  char* argv[] = {program, seed, nullptr};
  StartupArguments args;
  DialogScript dialogs;
  dialogs.chooseFile(name);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::optional<int> status = processArguments(2, argv, args);
  testing::internal::GetCapturedStdout();
  // Nothing of start-up's own (the X connection may log lines of Qt's).
  std::istringstream messages(testing::internal::GetCapturedStderr());
  // rfind with position 0 looks only at the start of the line, so it gives 0 exactly for lines
  // beginning with "qt.".
  for (std::string line; std::getline(messages, line);)
    EXPECT_EQ(line.rfind("qt.", 0), 0u) << line;
  EXPECT_FALSE(status.has_value()) << *status;
  EXPECT_EQ(dialogs.fileDialogs(), 1);
  // Decoding reverses the encodeName used for the copy, so the accent must survive the way through
  // the dialog and the settings.
  EXPECT_EQ(QFile::decodeName(args._settings.inputFile.c_str()), name);
  EXPECT_TRUE(args._paramTree == paramfiletest::shippedTree());
  fs::remove_all(dir);
}
}  // namespace
