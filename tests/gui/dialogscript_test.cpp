// The dialog answers the window tests rely on, under the conditions a
// loaded machine gives them.
#include "tests/gui/dialogscript.h"
#include "tests/gui/guitest.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class DialogScriptTest : public GuiTest
{
};

// Once a shown file dialog has given its field the focus, selectFile no
// longer fills the field: the answer must still reach it, or the dialog
// never closes and the test hangs.
TEST_F(DialogScriptTest, AFileDialogWhoseFieldHasTheFocusTakesTheName)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("run.state.gz");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  std::unique_ptr<DialogScript> script;
  bool focused = false;
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout,
                   [&]
                   {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || script != nullptr)
      return;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    focused = field->hasFocus();
    if (focused)
    {
      script = std::make_unique<DialogScript>();
      script->chooseFile(path);
    }
    else if (waited.elapsed() > 20000)
    {
      poll.stop();
      dialog->reject();
    }
  });
  poll.start(10);
  const QString chosen = QFileDialog::getOpenFileName(nullptr, "Load state", dir.path(), "States (*.state.gz)", nullptr,
                                                      QFileDialog::DontUseNativeDialog);
  poll.stop();
  ASSERT_TRUE(focused) << "the dialog's field never had the focus";
  EXPECT_EQ(chosen, path);
}
