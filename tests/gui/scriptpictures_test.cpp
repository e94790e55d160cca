// Script mode on an X server: the periodic pictures of the hidden (or
// shown) visualisation window.
#include "tests/app/programrun.h"
#include "tests/gui/viewtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The column of the right-most red pixel in the box, -1 when it has none.
int redRightEnd(const QImage& image, int x0, int y0, int x1, int y1)
{
  for (int x = x1; x >= x0; --x)
    for (int y = y0; y <= y1; ++y)
    {
      const QColor c = image.pixelColor(x, y);
      if (c.red() >= 128 && c.green() <= 60 && c.blue() <= 60)
        return x;
    }
  return -1;
}

class ScriptPicturesTest : public GuiTest
{
protected:
  // Runs the simulator with the shipped parameters into the temporary
  // folder; returns the exit status (-1 when it did not end in time).
  int run(const QStringList& extra, QString* err = nullptr)
  {
    QProcess p;
    QStringList args = {"--script", "--seed", "1", "--output", _dir.path()};
    args << extra << QStringLiteral(YB_SOURCE_DIR "/simulation/params.xml");
    p.setWorkingDirectory(_dir.path());
    p.start(QStringLiteral(YB_SIMULATOR_PATH), args);
    if (!p.waitForFinished(240000))
    {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (err)
      *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  QTemporaryDir _dir;
};

}  // namespace

TEST_F(ScriptPicturesTest, PicturesEveryHalfDay)
{
  ASSERT_TRUE(_dir.isValid());
  QString err;
  ASSERT_EQ(run({"--quiet", "--timesteps", "144", "--png-interval", "72"}, &err), 0) << err.toStdString();
  for (const char* name : {"000d00h00m.png", "000d12h00m.png", "001d00h00m.png"})
  {
    const QImage picture(_dir.filePath(name));
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_EQ(picture.size(), QSize(512, 512)) << name;
    EXPECT_TRUE(hasRed(picture, 312, 6, 511, 22)) << name << ": time";
    EXPECT_TRUE(hasRed(picture, 312, 26, 511, 42)) << name << ": outcome";
    // No outcome test was asked for: the text is "None, None", as wide as
    // the window's own font writes it (its rows above the grid, whose
    // sources have red borders too).
    EXPECT_NEAR(redRightEnd(picture, 312, 26, 511, 33),
                312 + QFontMetrics(QApplication::font()).horizontalAdvance("None, None"), 4)
        << name << ": outcome";
    EXPECT_TRUE(hasRed(picture, 15, 486, 140, 487)) << name << ": legend";
    if (QString(name) == "000d00h00m.png")
    {
      // TNF smoke of 0 in the grid's corner (inside a compartment, clear of
      // the agent layer's grid lines), black beside the grid.
      // TNF 0 in the rainbow at the form's value shift (slider -6: -0.6).
      EXPECT_TRUE(pixelNear(picture, 38, 469, 0, 0, 51)) << name;
      EXPECT_TRUE(pixelNear(picture, 10, 256, 0, 0, 0, 0)) << name;
      // The agent layer over the smoke: resting macrophages and the
      // vascular sources' inner squares in the grid.
      const auto count = [&picture](int r, int g, int b)
      {
        int n = 0;
        for (int y = 35; y < 478; ++y)
          for (int x = 34; x < 478; ++x)
          {
            const QColor c = picture.pixelColor(x, y);
            n += std::abs(c.red() - r) <= 3 && std::abs(c.green() - g) <= 3 && std::abs(c.blue() - b) <= 3;
          }
        return n;
      };
      EXPECT_GT(count(0, 255, 0), 20) << name << ": resting macrophages";
      EXPECT_GT(count(255, 194, 194), 20) << name << ": sources";
      saveScreenshot(picture, "script-000d00h00m");
    }
    if (QString(name) == "001d00h00m.png")
      saveScreenshot(picture, "script-001d00h00m");
  }
  EXPECT_EQ(QDir(_dir.path()).entryList({"*.png"}, QDir::Files).size(), 3);
}

TEST_F(ScriptPicturesTest, PictureSizeFromTheResolution)
{
  ASSERT_EQ(run({"--quiet", "--timesteps", "1", "--png-interval", "1", "--res", "300x200"}), 0);
  const QImage picture(_dir.filePath("000d00h00m.png"));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(300, 200));
}

TEST_F(ScriptPicturesTest, OnePictureAStepNamedByItsStamp)
{
  ASSERT_EQ(run({"--dim", "20", "--timesteps", "2", "--png-interval", "1"}), 0);
  const QStringList pictures = QDir(_dir.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
  EXPECT_EQ(pictures, (QStringList{"000d00h00m.png", "000d00h10m.png", "000d00h20m.png"}));
  for (const QString& name : pictures)
    EXPECT_EQ(QImage(_dir.filePath(name)).size(), QSize(512, 512)) << name.toStdString();
}

namespace
{
// Both programs in script mode on this X server, into out/ of a folder of
// the test's own, with the given limit on the length of any file.
ProgramRun runPictures(const Program& program, const QTemporaryDir& dir, const std::vector<std::string>& options,
                       long long fileSizeLimit = -1)
{
  std::vector<std::string> args = {"--script", "--quiet",        "--seed", "1",        "--dim",
                                   "20",       "--csv-interval", "0",      "--output", "out"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(YB_SOURCE_DIR "/simulation/params.xml");
  RunEnvironment env;
  env.keepDisplay = true;
  env.fileSizeLimit = fileSizeLimit;
  return runProgram(program.path, program.name, args, dir.path().toStdString(), env);
}

// The bytes of a file; empty when it cannot be read.
QByteArray bytesOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole PNG: it reads as a picture and ends with the end chunk.
bool wholePng(const QString& path)
{
  const QByteArray bytes = bytesOf(path);
  static const QByteArray end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  return bytes.endsWith(end) && !QImage::fromData(bytes, "PNG").isNull();
}
}  // namespace

// The disk fills while the pictures are written: a picture that does not fit
// is not left cut or empty under its name, nor a temporary beside it; each
// one lost is said with the system's reason and the end counts them (status
// 1). Those that fit are whole.
TEST_F(ScriptPicturesTest, PicturesThatDoNotFitLeaveNothingAndAreCounted)
{
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const std::vector<std::string> options = {"--timesteps", "288", "--png-interval", "48"};
    const ProgramRun probe = runPictures(program, dir, options);
    ASSERT_EQ(probe.status, 0) << probe.err;
    QDir out(dir.filePath("out"));
    const QStringList names = out.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 6) << names.join(",").toStdString();
    std::vector<qint64> sizes;
    for (const QString& name : names)
      sizes.push_back(QFileInfo(out.filePath(name)).size());
    const qint64 smallest = *std::min_element(sizes.begin(), sizes.end());
    const qint64 largest = *std::max_element(sizes.begin(), sizes.end());
    ASSERT_LT(smallest, largest) << "the pictures must differ in length";
    ASSERT_TRUE(out.removeRecursively() && QDir(dir.path()).mkdir("out"));

    // Room for the smaller pictures only. A picture's run time in its text
    // makes its length vary a little from run to run: which ones fit is
    // read from what the run left, each checked whole or said lost.
    const qint64 limit = smallest + (largest - smallest) / 2;
    const ProgramRun run = runPictures(program, dir, options, limit);
    int lost = 0;
    for (const QString& name : names)
    {
      const QString path = out.filePath(name);
      const std::string line = "Failed to save picture 'out//" + name.toStdString() + "': File too large.\n";
      if (QFile::exists(path))
      {
        EXPECT_TRUE(wholePng(path)) << name.toStdString() << " left cut";
        EXPECT_LE(QFileInfo(path).size(), limit) << name.toStdString();
        EXPECT_EQ(run.err.find(line), std::string::npos) << run.err;
      }
      else
      {
        ++lost;
        EXPECT_NE(run.err.find(line), std::string::npos) << name.toStdString() << " lost without a word: " << run.err;
      }
    }
    EXPECT_GE(lost, 1) << "some pictures must not fit";
    EXPECT_LT(lost, names.size()) << "some pictures must fit";
    EXPECT_EQ(out.entryList(QDir::Files).size(), names.size() - lost)
        << out.entryList(QDir::Files).join(",").toStdString();
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string end =
        "*** ERROR: " + std::to_string(lost) + (lost == 1 ? " output" : " outputs") + " could not be written.\n";
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), end.size())), end) << run.err;
  }
}

// A link planted in the output folder under a picture's name leads out of
// it: the picture takes the link's place, as saved states do, and the
// link's target keeps its bytes.
TEST_F(ScriptPicturesTest, APictureNameLinkedOutOfTheFolderIsReplacedNotWrittenThrough)
{
  for (const Program& program : programsSharingOutputs())
  {
    SCOPED_TRACE(program.name);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    // Pictures both programs write (the legacy edition's outputs start after
    // the first refresh).
    const QStringList names = {"000d00h10m.png", "000d00h20m.png"};
    for (const QString& name : names)
    {
      QFile victim(dir.filePath("victim-" + name));
      ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
      victim.write("precious");
      victim.close();
      ASSERT_TRUE(QFile::link("../victim-" + name, dir.filePath("out/" + name)));
    }
    const ProgramRun run = runPictures(program, dir, {"--timesteps", "2", "--png-interval", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const QString& name : names)
    {
      EXPECT_EQ(bytesOf(dir.filePath("victim-" + name)), QByteArray("precious")) << name.toStdString();
      const QFileInfo written(dir.filePath("out/" + name));
      EXPECT_FALSE(written.isSymLink()) << name.toStdString();
      EXPECT_TRUE(wholePng(written.filePath())) << name.toStdString();
    }
  }
}
