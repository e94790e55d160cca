// The output page as a person uses it: saving and loading states, pictures,
// grid dumps and the folder of the periodic outputs, through the buttons,
// the keys and the real (non-native) file dialogs, with the windows that the
// program's own start-up builds.
#include "app/run/runcontrol.h"
#include "app/run/simulation.h"
#include "gui/window/mainwindow.h"
#include "model/core/rand.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"
#include "model/params/zereparam.h"
#include "tests/app/programrun.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/startuptest.h"
#include "tests/support/filesizelimit.h"
#include "vis/glwindow.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const QString stateFilter = "Saved State files (*.state *.state.gz)";

// A file that cannot be opened gives an empty array, so comparing it with a non-empty state fails.
QByteArray readBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that cannot be opened gives no lines, which the callers' size checks turn into a failure.
QStringList readLines(const QString& path)
{
  QStringList lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return lines;
  QTextStream in(&file);
  while (!in.atEnd())
    lines << in.readLine();
  return lines;
}

// Each start-up here gets the parameter set a fresh process of its grid size
// would make (the set is process-wide and keeps the size it was made with,
// so its derived counts would be another size's); the set is restored after.
class MainWindowOutputTest : public StartupTest
{
protected:
  // The set made here is just storage; the body overwrites it with a copy of the process-wide one.
  MainWindowOutputTest() : _saved(std::make_unique<Params>(Pos2D(100, 100)))
  {
    *_saved = *ZereParam::getInstance(Pos2D(100, 100));
  }
  // Assigns into the existing object instead of replacing it, so pointers to the process-wide set
  // stay valid for later tests.
  ~MainWindowOutputTest() override { *ZereParam::getInstance() = *_saved; }

  // Start-up on a grid of side x side.
  int startUpOn(int side, std::vector<std::string> options, const std::function<void(MainWindow&)>& drive)
  {
    *ZereParam::getInstance() = Params(Pos2D(side, side));
    // The size goes in front of the test's own options. The vector is taken by value, so the
    // caller's list is unchanged. The result is the start-up's exit status, which the tests expect
    // to be 0 once drive has closed the window.
    options.insert(options.begin(), {"--dim", std::to_string(side)});
    return startUp(options, drive);
  }

  QString path(const QString& name) const { return _dir.filePath(name); }
  // Subfolders are left out, so the counts below see files alone, including a temporary left
  // beside the real output.
  QStringList filesHere() const { return QDir(_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

  // A key on the main window, made the active one so that application
  // keys reach it, as a person presses it.
  static void press(MainWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    w.raise();
    w.activateWindow();
    // ASSERT needs a function returning void, and a failure leaves just this helper: the calling
    // test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, key, modifiers);
  }

  // The same button starts and pauses, so the run must not be going when this is called; otherwise
  // the first click would pause it and the wait would time out. The run is paused again on return,
  // with the display time at least the given number of steps further on.
  static void runSteps(MainWindow& w, int steps)
  {
    Simulation& sim = simulation(w);
    const int target = sim.getDisplayTime() + steps;
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    // Waits for the target or beyond it, as the run may pass it between two looks; gives up after
    // 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= target; }, 60000));
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    ASSERT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
    settle();
  }

  // Checks that the script met a single message box with this exact text and OK as its sole
  // button. The count is asserted first because the other checks index the first box.
  static void expectOneBox(const DialogScript& dialogs, const QString& text)
  {
    ASSERT_EQ(dialogs.boxes().size(), 1u) << text.toStdString();
    EXPECT_EQ(dialogs.boxes()[0].title, "Vantor");
    EXPECT_EQ(dialogs.boxes()[0].text, text) << dialogs.boxes()[0].text.toStdString();
    EXPECT_EQ(dialogs.boxes()[0].buttons, static_cast<int>(QMessageBox::Ok));
  }

  std::unique_ptr<Params> _saved;
  QTemporaryDir _dir;
};

// Two start-ups share the temporary folder: the first saves under several names and fails to save
// under others, the second loads one of the files with different start options, so what came from
// the file can be told from what came from the command line.
TEST_F(MainWindowOutputTest, SavingPausesAndWritesAGzipStateThatAFreshWindowLoadsWithoutSettingAnything)
{
  ASSERT_TRUE(_dir.isValid());
  // Carries the saved step from the first window to the second; -1 fails the check between them if
  // the first stopped early.
  int savedTime = -1;
  const int saving = startUpOn(20, {"--seed", "7", "--diffusion", "3"},
                               [&](MainWindow& w)
                               {
    Simulation& sim = simulation(w);
    QPushButton* run = w.ui().pushButtonAnimation;
    // Cancelled while running: paused all the same, nothing written.
    QTest::mouseClick(run, Qt::LeftButton);
    // One step must have been shown before the key is pressed, so that the save really meets a
    // running simulation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= 1; }, 60000));
    {
      // The script gets its answer before the key that opens the dialog, and its block ends before
      // the next one begins, so the dialogs and boxes seen belong to one action.
      DialogScript dialogs;
      dialogs.cancelFile();
      press(w, Qt::Key_S, Qt::ControlModifier);
      ASSERT_EQ(dialogs.fileDialogsSeen().size(), 1u);
      const DialogScript::FileDialog& seen = dialogs.fileDialogsSeen()[0];
      EXPECT_EQ(seen.title, "Save state");
      EXPECT_EQ(seen.filters, QStringList{stateFilter});
      EXPECT_EQ(seen.directory, QDir(YB_SOURCE_DIR "/simulation").absolutePath());
    }
    EXPECT_EQ(run->text(), "Continue simulation");
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
    EXPECT_TRUE(filesHere().isEmpty());

    // Chosen while running: paused, and one gzip stream with no name and time 0.
    const int before = sim.getDisplayTime();
    // The cancelled save left the run paused, so it is started again and must advance once;
    // otherwise the next save would not show that it pauses.
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() > before; }, 60000));
    {
      DialogScript dialogs;
      dialogs.chooseFile(path("run1"));
      press(w, Qt::Key_S, Qt::ControlModifier);
      EXPECT_TRUE(dialogs.boxes().empty());
    }
    EXPECT_EQ(run->text(), "Continue simulation");
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
    // Read while paused, so it is the step the file was written at.
    savedTime = sim.getDisplayTime();
    const QByteArray state = readBytes(path("run1.state.gz"));
    // The fixed gzip header alone is 10 bytes, so more means that data follows it.
    ASSERT_GT(state.size(), 10);
    EXPECT_EQ(state.left(4), QByteArray::fromHex("1f8b0800")) << "magic, deflate, no name or comment";
    // Bytes 4 to 7 are the header's modification time. Were the clock written there, saves made at
    // different seconds would differ and the byte comparison below would fail.
    EXPECT_EQ(state.mid(4, 4), QByteArray(4, '\0')) << "time 0";

    // The suffix is always appended; the same state gives the same bytes.
    const struct
    {
      const char* chosen;
      const char* written;
    } names[] = {{"b", "b.state.gz"},
                 {"c.state", "c.state.state.gz"},
                 {"d.state.gz", "d.state.gz.state.gz"},
                 {"\u00e9t\u00e9", "\u00e9t\u00e9.state.gz"}};
    for (const auto& n : names)
    {
      DialogScript dialogs;
      // The last name is not ASCII, so it is decoded from UTF-8 both for the dialog and for
      // reading back.
      dialogs.chooseFile(path(QString::fromUtf8(n.chosen)));
      QTest::mouseClick(w.ui().pushButtonSaveState, Qt::LeftButton);
      EXPECT_TRUE(dialogs.boxes().empty()) << n.chosen;
      EXPECT_EQ(readBytes(path(QString::fromUtf8(n.written))), state) << n.written;
    }
    // The first save and the four names here make five; a temporary left behind would raise the
    // count.
    EXPECT_EQ(filesHere().size(), 5) << filesHere().join(", ").toStdString();

    // A folder nobody may create files in, one that is gone, a full disk:
    // the box with the system's reason, and no file.
    const struct
    {
      // The name as chosen, without the suffix: the box and the check for a leftover file use the
      // name with it.
      QString chosen;
      long sizeLimit;  // 0: none
      QString box;
    } failures[] = {
        {"/proc/sys/s", 0, "Failed to save file '/proc/sys/s.state.gz': No such file or directory."},
        {path("gone/s"), 0, "Failed to save file '" + path("gone/s.state.gz") + "': No such file or directory."},
        {path("full"), 64, "Failed to save file '" + path("full.state.gz") + "': File too large."},
    };
    for (const auto& f : failures)
    {
      DialogScript dialogs;
      dialogs.chooseFile(f.chosen);
      {
        // The limit lasts for the click alone, so it cannot hinder the checks' own writes. The
        // pointer stays null for the cases that fail without one.
        std::unique_ptr<FileSizeLimit> limit;
        if (f.sizeLimit > 0)
          limit = std::make_unique<FileSizeLimit>(f.sizeLimit);
        QTest::mouseClick(w.ui().pushButtonSaveState, Qt::LeftButton);
      }
      expectOneBox(dialogs, f.box);
      EXPECT_FALSE(QFile::exists(f.chosen + ".state.gz"));
    }
    // Still the five from before: the failed saves left neither a cut file nor a temporary.
    EXPECT_EQ(filesHere().size(), 5) << filesHere().join(", ").toStdString();
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_PAUSED);
    w.close();
  });
  ASSERT_EQ(saving, 0);
  ASSERT_GT(savedTime, 0);

  // Seed 5 and no diffusion option, so this window starts with values that differ from the saved
  // seed 7 and method 3.
  const int loading = startUpOn(20, {"--seed", "5"},
                                [&](MainWindow& w)
                                {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    ASSERT_EQ(ui.spinBoxSeed->value(), 5);
    ASSERT_EQ(ui.comboBoxDiffusion->currentIndex(), DIFF_ADE_SWAP);
    // The spies are attached after start-up, so they count the signals of the load and not those
    // of building the window.
    QSignalSpy seedSet(ui.spinBoxSeed, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy methodSet(ui.comboBoxDiffusion, QOverload<int>::of(&QComboBox::currentIndexChanged));
    {
      DialogScript dialogs;
      dialogs.chooseFile(path("\u00e9t\u00e9.state.gz"));
      press(w, Qt::Key_L, Qt::ControlModifier);
      EXPECT_TRUE(dialogs.boxes().empty());
      ASSERT_EQ(dialogs.fileDialogsSeen().size(), 1u);
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].title, "Load state");
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].filters, QStringList{stateFilter});
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].directory, QDir(YB_SOURCE_DIR "/simulation").absolutePath());
    }
    EXPECT_EQ(sim.getDisplayTime(), savedTime);
    // The box must show the loaded seed although its signal count below stays 0: the controls
    // follow the file without their slots running.
    EXPECT_EQ(ui.spinBoxSeed->value(), 7);
    EXPECT_EQ(g_Rand.getSeed(), 7u);
    EXPECT_EQ(ui.comboBoxDiffusion->currentIndex(), DIFF_REC_EQ_SWAP);
    EXPECT_EQ(sim.getModelSimulation().getDiffusion()->getMethod(), DIFF_REC_EQ_SWAP);
    EXPECT_EQ(seedSet.count(), 0) << "the seed box's slot would reseed the loaded generator";
    EXPECT_EQ(methodSet.count(), 0);
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_STOPPED) << "a load never starts a run";
    // The loaded run goes on from its own step.
    runSteps(w, 1);
    EXPECT_GT(sim.getDisplayTime(), savedTime);
    w.close();
  });
  EXPECT_EQ(loading, 0);
}

// Prepares a wrong-sized, a cut, a foreign and an oversized state, then tries to load them, a
// missing file and a FIFO into one running window. After each the step, the grid size and the
// paused status must be as before.
TEST_F(MainWindowOutputTest, AStateThatCannotBeLoadedIsShownAndTheModelStays)
{
  ASSERT_TRUE(_dir.isValid());
  // A state of another grid size, saved by a window of that size.
  ASSERT_EQ(startUpOn(30, {},
                      [&](MainWindow& w)
                      {
    DialogScript dialogs;
    dialogs.chooseFile(path("big"));
    QTest::mouseClick(w.ui().pushButtonSaveState, Qt::LeftButton);
    w.close();
            }),
            0);
  const QByteArray big = readBytes(path("big.state.gz"));
  // Makes sure that half of the file is still a real piece of a state for the cut case.
  ASSERT_GT(big.size(), 100);
  {
    // These files are closed, and so flushed, when the block ends, before the next window reads
    // them.
    QFile cut(path("cut.state.gz"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of the stream keeps a valid gzip start but ends too early, so the failure comes while
    // reading and not at the header.
    cut.write(big.left(big.size() / 2));
    // Well-formed XML with the wrong root, and uncompressed: it reaches the state reader itself.
    QFile broken(path("broken.state"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?>\n<not-a-state/>\n");
    // A count no file can hold (the window grew past 8 GB before it failed).
    // (gunzipped runs in the folder above the file's.)
    ASSERT_TRUE(QDir(_dir.path()).mkdir("copy"));
    // One level down, so that the folder above the copy is the test's own temporary one.
    ASSERT_TRUE(QFile::copy(path("big.state.gz"), path("copy/big.state.gz")));
    std::string text = gunzipped(path("copy/big.state.gz").toStdString());
    const std::size_t count = text.find("<count>");
    // Swaps the digits between the first pair of tags; 7 is the length of "<count>". With the tag
    // at 100 and its end tag at 108, the replaced part starts at 107 and is 108 - 100 - 7 = 1
    // character long.
    text.replace(count + 7, text.find("</count>", count) - count - 7, "2000000000");
    QFile huge(path("huge.state"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(text.data(), static_cast<qint64>(text.size()));
  }

  const int status = startUpOn(20, {},
                               [&](MainWindow& w)
                               {
    Simulation& sim = simulation(w);
    // One step first, so that a model reset by a failed load would show by its time, and so that
    // the run is paused and not just stopped.
    runSteps(w, 1);
    const int step = sim.getDisplayTime();
    // What the chosen file becomes before it is read.
    enum After
    {
      STAYS,
      REMOVED,
      // Opening a FIFO for reading blocks until something opens it for writing, so the loader has
      // to refuse it by its type before reading.
      A_FIFO  // which waited for ever
    };
    const struct
    {
      const char* file;
      After after;
      QString text;  // the whole text, or its start when it ends in ": "
    } cases[] = {
        {"missing.state", REMOVED, "Failed to open file '" + path("missing.state") + "'."},
        {"big.state.gz", STAYS,
         "Dimension mismatch loading state from file " + path("big.state.gz") +
             ".\nThe command line dimension is (20, 20), the loaded dimension is (30, 30)."},
        {"cut.state.gz", STAYS, "Failed to load state from file '" + path("cut.state.gz") + "': "},
        {"broken.state", STAYS, "Failed to load state from file '" + path("broken.state") + "': "},
        {"huge.state", STAYS,
         "Failed to load state from file '" + path("huge.state") +
             "': Invalid saved state: <_nKillings> count 2000000000 is more entries than the rest of the file can "
             "hold"},
        {"fifo.state", A_FIFO, "Failed to load state from file '" + path("fifo.state") + "': it is not a regular file"},
    };
    for (const auto& c : cases)
    {
      const QString name = path(c.file);
      // The file exists, empty, while it is being chosen; the temporary QFile closes it at once.
      if (c.after != STAYS)
        QFile(name).open(QIODevice::WriteOnly);
      DialogScript dialogs;
      // The callback changes the file between the choice and the read, the moment at which a file
      // can vanish or be replaced. For the FIFO case the plain file has to go first, because
      // mkfifo fails on an existing name.
      dialogs.chooseFile(name,
                         [&]
                         {
        if (c.after != STAYS)
        {
          EXPECT_TRUE(QFile::remove(name));
        }
        if (c.after == A_FIFO)
        {
          EXPECT_EQ(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        }
      });
      press(w, Qt::Key_L, Qt::ControlModifier);
      ASSERT_EQ(dialogs.boxes().size(), 1u) << c.file;
      const DialogScript::Box& box = dialogs.boxes()[0];
      EXPECT_EQ(box.title, "Vantor") << c.file;
      EXPECT_EQ(box.buttons, static_cast<int>(QMessageBox::Ok)) << c.file;
      if (c.text.endsWith(": "))
      {
        EXPECT_TRUE(box.text.startsWith(c.text)) << box.text.toStdString();
        // The reader's own wording is not fixed here, but at least six characters of it must
        // follow the prefix.
        EXPECT_GT(box.text.size(), c.text.size() + 5) << "the reader's cause: " << box.text.toStdString();
      }
      else
        EXPECT_EQ(box.text, c.text);
      // Step, grid size and status together show that the failed load replaced nothing, not even
      // in part.
      EXPECT_EQ(sim.getDisplayTime(), step) << c.file;
      EXPECT_EQ(sim.getModelSimulation().getCurrentGrid().getRange(), Pos2D(20, 20)) << c.file;
      EXPECT_EQ(w.getRunControl().getStatus(), SIM_PAUSED) << c.file;
    }
    // The run goes on from where it was.
    runSteps(w, 1);
    EXPECT_EQ(sim.getDisplayTime(), step + 1);
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// Takes pictures by key, by the periodic call and by button in a view of known size, then makes
// them fail by folder, by space and by an empty view.
TEST_F(MainWindowOutputTest, PicturesOfTheViewGetThePngSuffixOnceAndAFailedOneIsShown)
{
  ASSERT_TRUE(_dir.isValid());
  // Set from the first picture alone; checked after the window has closed, which also shows that
  // the loop got that far.
  QString looked;
  const int status = startUpOn(20, {"--res", "300x200", "--output", _dir.path().toStdString()},
                               [&](MainWindow& w)
                               {
    runSteps(w, 1);
    const QSize view(300, 200);
    const struct
    {
      const char* chosen;
      const char* written;
    } names[] = {{"pic", "pic.png"}, {"pic2.png", "pic2.png"}, {"a.jpg", "a.jpg.png"}};
    for (const auto& n : names)
    {
      DialogScript dialogs;
      dialogs.chooseFile(path(n.chosen));
      press(w, Qt::Key_F10);
      EXPECT_TRUE(dialogs.boxes().empty()) << n.chosen;
      ASSERT_EQ(dialogs.fileDialogsSeen().size(), 1u);
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].title, "Save picture");
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].filters, QStringList{"*.png"});
      // The format is given, so the contents must be PNG whatever the name suggests, as for
      // "a.jpg.png".
      const QImage picture(path(n.written), "PNG");
      ASSERT_FALSE(picture.isNull()) << n.written;
      EXPECT_EQ(picture.size(), view) << n.written;
      const QRgb first = picture.pixel(0, 0);
      // A picture of the right size could still be blank, so two different pixels are looked for.
      // Both loops stop at the first pixel that differs from the corner.
      bool oneColour = true;
      for (int y = 0; y < picture.height() && oneColour; ++y)
        for (int x = 0; x < picture.width() && oneColour; ++x)
          oneColour = picture.pixel(x, y) == first;
      EXPECT_FALSE(oneColour) << n.written;
      if (looked.isEmpty())
        looked = saveScreenshot(picture, "output-f10-picture");
    }
    EXPECT_FALSE(QFile::exists(path("a.jpg"))) << "only the name with the suffix is written";
    // The periodic picture of a step goes to the output folder, by its stamp.
    w.takePicture(7);
    // Step 7 at 144 steps a day is 70 minutes, hence 0 days, 1 hour and 10 minutes in the name. No
    // dialog is involved; the folder comes from the --output option.
    EXPECT_EQ(QImage(path("000d01h10m.png")).size(), view);
    {
      DialogScript dialogs;
      dialogs.chooseFile("/proc/sys/p");
      QTest::mouseClick(w.ui().pushButtonTakeSnapshot, Qt::LeftButton);
      expectOneBox(dialogs, "Failed to save picture '/proc/sys/p.png': No such file or directory.");
    }
    // A full disk leaves no picture, whole or cut, and says why.
    {
      DialogScript dialogs;
      dialogs.chooseFile(path("full"));
      const FileSizeLimit limit(64);
      press(w, Qt::Key_F10);
      expectOneBox(dialogs, "Failed to save picture '" + path("full.png") + "': File too large.");
    }
    EXPECT_FALSE(QFile::exists(path("full.png")));
    // Looks for the word anywhere in the name, so a temporary with another suffix is found as
    // well.
    EXPECT_EQ(filesHere().filter("full").size(), 0) << filesHere().join(",").toStdString();
    // A view of no pixels grabs a null image: nothing to save, and said so.
    w.getGLWindow()->resizeGLWidget(0, 0);
    // Asserts the premise of the case below: without a null image the box would not be due.
    ASSERT_TRUE(w.getGLWindow()->grabFrameBuffer().isNull());
    {
      DialogScript dialogs;
      dialogs.chooseFile(path("empty"));
      press(w, Qt::Key_F10);
      expectOneBox(dialogs, "Failed to save picture '" + path("empty.png") + "': there is no picture to write.");
      EXPECT_FALSE(QFile::exists(path("empty.png")));
    }
    w.close();
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(looked.isEmpty());
}

// Dumps the grids to a good name, to a folder that takes no files and under a size limit that cuts
// the dump short. Unlike states and pictures, the chosen name is used as it stands.
TEST_F(MainWindowOutputTest, GridDumpsAreWholeOrNotThereAndTheNameIsPrinted)
{
  ASSERT_TRUE(_dir.isValid());
  const int status = startUpOn(20, {},
                               [&](MainWindow& w)
                               {
    runSteps(w, 1);
    const struct
    {
      QString name;
      long sizeLimit;  // 0: none
      QString box;     // empty: written
    } cases[] = {
        {path("grids.csv"), 0, ""},
        {"/proc/sys/g.csv", 0,
         "Failed to open/create file '/proc/sys/g.csv' for writing: No such file or directory.\n"
         "Please provide a non-existing file name."},
        {path("full.csv"), 1000, "Failed to write file '" + path("full.csv") + "' for dumping grids: File too large."},
    };
    for (const auto& c : cases)
    {
      DialogScript dialogs;
      dialogs.chooseFile(c.name);
      // Capturing starts before the key press, because the name is printed while the key is
      // handled, and must end before the next case starts its own.
      testing::internal::CaptureStdout();
      {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.sizeLimit > 0)
          limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
        press(w, Qt::Key_D);
      }
      const std::string out = testing::internal::GetCapturedStdout();
      // Holds for the failing cases too: the name is printed whether or not the dump succeeds.
      EXPECT_EQ(out, c.name.toStdString() + "\n");
      ASSERT_EQ(dialogs.fileDialogsSeen().size(), 1u);
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].title, "Save Grids");
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].filters, QStringList{"*.csv"});
      if (!c.box.isEmpty())
      {
        expectOneBox(dialogs, c.box);
        EXPECT_FALSE(QFile::exists(c.name));
        // A failed dump has no contents to check.
        continue;
      }
      EXPECT_TRUE(dialogs.boxes().empty());
      // Five titled sections of 20 x 20 (the vector grid has two rows a row).
      const QStringList lines = readLines(c.name);
      // A scalar section takes 23 lines: title, size, 20 rows and one more. The vector one takes
      // 44: title, size, 40 rows and two more. 4 x 23 + 44 = 136, and the sections start at 0, 23,
      // 46, 90 and 113.
      ASSERT_EQ(lines.size(), 136);
      const std::pair<int, const char*> titles[] = {{0, "Scalar Smoke Grid"},
                                                    {23, "Scalar Glyph Grid"},
                                                    {46, "Vector Glyph Grid"},
                                                    {90, "Scalar Height Grid"},
                                                    {113, "Scalar Height Color Grid"}};
      for (const auto& t : titles)
      {
        EXPECT_EQ(lines[t.first], t.second);
        EXPECT_EQ(lines[t.first + 1], "20;20") << t.second;
      }
    }
    // The whole folder listing is compared, so the two failed cases must have left nothing behind.
    EXPECT_EQ(filesHere(), QStringList{"grids.csv"}) << "no temporary is left";
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// The group box and the snapshot have to agree: checked with a snapshot, unchecked with none. The
// first window reaches that state by browsing, the second by the --output option, and both must
// write the same CSV header.
TEST_F(MainWindowOutputTest, TheOutputGroupPicksTheFolderOfThePeriodicOutputs)
{
  ASSERT_TRUE(_dir.isValid());
  // A folder whose name the file system spells in UTF-8 and that holds a
  // placeholder of its own.
  const QString folder = path("\u00e9 %1 out");
  ASSERT_TRUE(QDir().mkpath(folder));
  QString browsedHeader;
  const int browsing = startUpOn(20, {"--seed", "7", "--csv-interval", "1"},
                                 [&](MainWindow& w)
                                 {
    QGroupBox* group = w.ui().groupBoxOutput;
    RunControl& control = w.getRunControl();
    {
      DialogScript dialogs;
      dialogs.cancelFile();
      // Checking the group asks for a folder; a cancelled dialog has to take the check mark back
      // and make no snapshot.
      clickOutputGroup(w);
      ASSERT_EQ(dialogs.fileDialogsSeen().size(), 1u);
      EXPECT_EQ(dialogs.fileDialogsSeen()[0].title, "Browse directory");
      EXPECT_TRUE(dialogs.fileDialogsSeen()[0].directoriesOnly);
    }
    EXPECT_FALSE(group->isChecked());
    EXPECT_EQ(control.getSnapshot(), nullptr);
    {
      DialogScript dialogs;
      // The folder exists, so the dialog accepts it, but the CSV cannot be created in it. The file
      // is named after the seed, here seed7.csv.
      dialogs.chooseFile("/proc/sys");
      clickOutputGroup(w);
      expectOneBox(dialogs, "Failed to open/create file '/proc/sys/seed7.csv' for writing.");
    }
    EXPECT_FALSE(group->isChecked());
    EXPECT_EQ(control.getSnapshot(), nullptr);
    {
      DialogScript dialogs;
      dialogs.chooseFile(folder);
      clickOutputGroup(w);
      EXPECT_TRUE(dialogs.boxes().empty());
    }
    EXPECT_TRUE(group->isChecked());
    EXPECT_NE(control.getSnapshot(), nullptr);
    EXPECT_EQ(w.ui().lineEditOutput->text(), folder);
    const QString csv = folder + "/seed7.csv";
    QStringList lines = readLines(csv);
    // No step has run yet, so the one line must come from creating the snapshot.
    ASSERT_EQ(lines.size(), 1) << "the header at once";
    browsedHeader = lines[0];
    EXPECT_TRUE(browsedHeader.startsWith("\"time\",")) << browsedHeader.toStdString();
    // Checked again with a snapshot: nothing asked.
    group->setChecked(true);
    runSteps(w, 2);
    // The header and one row for each of the two steps; more if the run went past the target
    // before it paused.
    EXPECT_GE(readLines(csv).size(), 3);
    w.close();
  });
  ASSERT_EQ(browsing, 0);

  const QString out = path("out");
  ASSERT_TRUE(QDir().mkpath(out));
  const int given = startUpOn(20, {"--seed", "7", "--csv-interval", "1", "--output", out.toStdString()},
                              [&](MainWindow& w)
                              {
    QGroupBox* group = w.ui().groupBoxOutput;
    EXPECT_TRUE(group->isChecked());
    // A folder given by the option is shown with a slash at the end, one chosen in the dialog
    // without it.
    EXPECT_EQ(w.ui().lineEditOutput->text(), out + "/");
    ASSERT_NE(w.getRunControl().getSnapshot(), nullptr);
    const QString csv = out + "/seed7.csv";
    runSteps(w, 1);
    // Read while the run is paused, so the count is final and can be compared after the later
    // steps.
    const QStringList lines = readLines(csv);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], browsedHeader);
    // Unchecked, the periodic outputs stop.
    clickOutputGroup(w);
    EXPECT_FALSE(group->isChecked());
    EXPECT_EQ(w.getRunControl().getSnapshot(), nullptr);
    runSteps(w, 2);
    // Two more steps ran at an interval of 1, so a snapshot still at work would have added rows.
    EXPECT_EQ(readLines(csv).size(), lines.size());
    w.close();
  });
  EXPECT_EQ(given, 0);
}

}  // namespace
