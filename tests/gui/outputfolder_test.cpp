// The output folder of a window session taken away while the run goes on,
// in either program: what was written there is gone, and the end says so.
#include "app/run/runcontrol.h"
#include "tests/gui/startuptest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace
{
class OutputFolderTest : public StartupTest
{
};

std::size_t occurrences(const std::string& text, const std::string& part)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}
}  // namespace

// Only a statistics file: its folder is removed after the first row, then
// the run goes to its stop. Every row is lost; the next row notices it (the
// file has no name left), says it once, and the program ends with status 1
// and the count of lost outputs, as for any output it could not write.
TEST_F(OutputFolderTest, AStatisticsFileRemovedWithItsFolderEndsTheRunWithStatusOne)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("out");
  ASSERT_TRUE(QDir().mkdir(out));
  const std::string csv = out.toStdString() + "//seed5.csv";
  testing::internal::CaptureStderr();
  const int status = startUp({"--timesteps", "3", "--csv-interval", "1", "--output", out.toStdString()},
                             [&](MainWindow& w)
                             {
    ASSERT_TRUE(QFile::exists(QString::fromStdString(csv)));
    ASSERT_TRUE(QDir(out).removeRecursively());
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.getRunControl().getStatus() == SIM_STOPPED; }, 60000));
    w.close();
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1) << err;
  EXPECT_EQ(occurrences(err, "The statistics file '" + csv + "' was removed during the run: its rows are lost.\n"), 1u)
      << err;
  const std::string end = "*** ERROR: 1 output could not be written.\n";
  EXPECT_EQ(err.size() >= end.size() ? err.substr(err.size() - end.size()) : err, end) << err;
  EXPECT_FALSE(QDir(out).exists()) << "nothing made the folder again";
}
