// The two agent shape legends, shown: every label where the form puts it,
// every picture loaded from the compiled-in resources and shown as its label
// aligns it, the captions bold.
#include "gui/common/agentforms.h"
#include "gui/common/agentformssquare.h"
#include "tests/gui/guitest.h"

#include <QLabel>
#include <QPixmap>
#include <QSet>

#include <vector>

namespace
{
// One expected label of a form. How `what` is read depends on `picture`: either a resource path
// that is loaded and compared as an image, or the caption's exact text with its line breaks and
// padding spaces.
struct LabelRow
{
  // The object name used to look the label up in the dialog. The centred sets below use the same
  // names, so a renamed label has to change in both places.
  const char* name;
  QRect geometry;
  bool picture;      // else a caption
  const char* what;  // the picture's resource or the caption's text
};

// checkForm compares the number of rows with the number of labels in the dialog, so a label added
// to the form needs a row here. The order of the rows carries no meaning; stacking is read from
// the dialog itself. The rectangles of label_23 and label_26 overlap on purpose: y 400 to 460
// against 410 to 470.
const std::vector<LabelRow> kRound = {
    {"label_11", {10, 20, 101, 17}, false, "Macrophages"},
    {"label_2", {20, 40, 71, 71}, true, ":/images/images/goodmac.png"},
    {"label", {20, 120, 62, 17}, false, "Resting"},
    {"label_3", {100, 40, 71, 71}, true, ":/images/images/goodmac2.png"},
    {"label_12", {100, 120, 61, 17}, false, "Active"},
    {"label_4", {180, 40, 71, 71}, true, ":/images/images/goodmac3.png"},
    {"label_13", {170, 120, 91, 31}, false, "Chronically\n  Infected"},
    {"label_5", {260, 40, 71, 71}, true, ":/images/images/goodmac6.png"},
    {"label_14", {260, 120, 61, 17}, false, "Infected"},
    {"label_6", {20, 170, 61, 61}, true, ":/images/images/treg.png"},
    {"label_15", {30, 240, 61, 17}, false, "TGam"},
    {"label_8", {100, 170, 61, 61}, true, ":/images/images/tgamm.png"},
    {"label_16", {110, 240, 71, 17}, false, "TCyt"},
    {"label_7", {180, 170, 61, 61}, true, ":/images/images/treg2.png"},
    {"label_17", {190, 240, 71, 17}, false, "TReg"},
    {"label_9", {260, 170, 61, 61}, true, ":/images/images/drugdeliv.png"},
    {"label_18", {260, 230, 71, 41}, false, "   Drug \nDelivery"},
    {"label_20", {20, 280, 61, 61}, true, ":/images/images/mtbmtb.png"},
    {"label_21", {10, 360, 71, 31}, false, "Extra-cell\n  Mtb"},
    {"label_22", {100, 280, 61, 61}, true, ":/images/images/vessel.png"},
    {"label_25", {100, 360, 62, 17}, false, "Source"},
    {"label_10", {180, 280, 61, 61}, true, ":/images/images/casarea.png"},
    {"label_19", {180, 360, 71, 31}, false, "Caseated\n  Area"},
    {"label_23", {20, 400, 61, 61}, true, ":/images/images/dcell-unstimulated-cropped-scaled.png"},
    {"label_26", {20, 410, 61, 61}, true, ":/images/images/dcell-unstimulated.png"},
    {"label_24", {10, 480, 101, 31}, false, "DC\nUnstimulated"},
    {"label_29", {183, 410, 61, 61}, true, ":/images/images/dcell-stimulated.png"},
    {"label_27", {173, 480, 91, 31}, false, "DC\nStimulated"},
    {"label_28", {30, 530, 61, 61}, true, ":/images/images/fibroblast-non-square.png"},
    {"label_30", {10, 610, 101, 31}, false, "Fibroblast"},
    {"label_32", {190, 530, 61, 61}, true, ":/images/images/myofibroblast-non-square.png"},
    {"label_31", {180, 610, 101, 31}, false, "Myofibroblast"},
};

// Names do not carry over from the round table: label_6 is a picture there and the caption
// "Resting" here. No two picture rectangles overlap in this table, so no picture hides part of
// another.
const std::vector<LabelRow> kSquare = {
    {"label", {20, 20, 111, 17}, false, "Macrophages"},
    {"label_2", {20, 50, 61, 61}, true, ":/images/images/goodmacs-rest.png"},
    {"label_6", {20, 130, 62, 17}, false, "Resting"},
    {"label_3", {100, 50, 61, 61}, true, ":/images/images/goodmacs-act.png"},
    {"label_7", {100, 130, 51, 17}, false, "Active"},
    {"label_4", {180, 50, 61, 61}, true, ":/images/images/goodmacs-cinf.png"},
    {"label_8", {160, 130, 91, 31}, false, "Chronically\n  Infected"},
    {"label_5", {260, 50, 61, 61}, true, ":/images/images/goodmacs-inf.png"},
    {"label_9", {260, 130, 62, 17}, false, "Infected"},
    {"label_10", {20, 170, 61, 61}, true, ":/images/images/tregs.png"},
    {"label_14", {30, 250, 71, 20}, false, "TGam"},
    {"label_12", {100, 170, 61, 61}, true, ":/images/images/cytos.png"},
    {"label_16", {110, 250, 71, 17}, false, "TCyt"},
    {"label_11", {180, 170, 61, 61}, true, ":/images/images/tgamms.png"},
    {"label_15", {190, 250, 71, 17}, false, "TReg"},
    {"label_13", {260, 170, 61, 61}, true, ":/images/images/drugdeliv.png"},
    {"label_17", {260, 250, 71, 31}, false, "  Drug\nDelivery"},
    {"label_18", {20, 290, 61, 61}, true, ":/images/images/mtbmtb.png"},
    {"label_20", {20, 370, 71, 31}, false, "Extra-cell\n   Mtb"},
    {"label_26", {100, 290, 71, 61}, true, ":/images/images/sources.png"},
    {"label_27", {110, 370, 51, 17}, false, "Source"},
    {"label_19", {180, 290, 61, 61}, true, ":/images/images/casareas.png"},
    {"label_21", {180, 370, 71, 31}, false, "Caseated\n   Area"},
    {"label_22", {260, 290, 61, 61}, true, ":/images/images/macwithmtb.png"},
    {"label_23", {260, 370, 71, 31}, false, "Mac with\n   Mtb"},
    {"label_24", {20, 430, 61, 61}, true, ":/images/images/dcell-unstimulated-square.png"},
    {"label_25", {0, 510, 101, 31}, false, "DC\nUnstimulated"},
    {"label_29", {180, 430, 61, 61}, true, ":/images/images/dcell-stimulated-square.png"},
    {"label_28", {160, 510, 101, 31}, false, "DC\nStimulated"},
    {"label_30", {20, 570, 61, 61}, true, ":/images/images/fibroblast-square.png"},
    {"label_31", {0, 650, 101, 31}, false, "Fibroblast"},
    {"label_33", {180, 570, 61, 61}, true, ":/images/images/myofibroblast-square.png"},
    {"label_32", {170, 650, 101, 31}, false, "Myofibroblast"},
};

// Captions expected to be centred; a caption not named here must be left aligned and vertically
// centred. Each form needs its own set because the same name can be a caption in one and a picture
// in the other, as label_24 is.
const QSet<QString> kRoundCentred = {"label_24", "label_27", "label_30", "label_31"};
const QSet<QString> kSquareCentred = {"label_25", "label_28", "label_31", "label_32"};

class AgentFormsTest : public GuiTest
{
protected:
  // Shows the dialog first, so that sizes and the later grab come from an exposed window, then
  // checks each row and finally the painted result. The ASSERT macros return from this function
  // only: one missing label skips the remaining rows and checkGrab.
  void checkForm(QDialog& dialog, const char* name, QSize size, const std::vector<LabelRow>& rows,
                 const QSet<QString>& centred)
  {
    showAndExpose(dialog);
    EXPECT_EQ(dialog.objectName(), name);
    EXPECT_EQ(dialog.size(), size);
    EXPECT_EQ(dialog.windowTitle(), "Agent Shapes");
    // The lookups by name below find missing labels; this count finds extra ones that no row
    // describes.
    EXPECT_EQ(dialog.findChildren<QLabel*>().size(), static_cast<int>(rows.size()));
    for (const LabelRow& row : rows)
    {
      SCOPED_TRACE(row.name);
      QLabel* label = child<QLabel>(dialog, row.name);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->geometry(), row.geometry);
      if (row.picture)
      {
        // Loaded separately from the label. Both pixmaps are asserted to be non-null before the
        // comparison, since two null images would compare equal and hide a path absent from the
        // resources.
        const QPixmap expected(row.what);
        ASSERT_FALSE(expected.isNull()) << row.what;
        ASSERT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_EQ(label->pixmap(Qt::ReturnByValue).toImage(), expected.toImage());
        // checkGrab compares pixel by pixel at the image's own size, which works only if the label
        // does not stretch its picture.
        EXPECT_FALSE(label->hasScaledContents());
        EXPECT_TRUE(label->text().isEmpty());
      }
      else
      {
        EXPECT_EQ(label->text(), QString::fromUtf8(row.what));
        // 75 is QFont::Bold on Qt 5's weight scale; bold() alone would also accept heavier
        // weights.
        EXPECT_EQ(label->font().weight(), 75);
        EXPECT_TRUE(label->font().bold());
        const Qt::Alignment expected =
            centred.contains(row.name) ? Qt::AlignCenter : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        EXPECT_EQ(label->alignment(), expected);
      }
    }
    checkGrab(dialog, name, rows);
  }

  // Each picture label's region of the grab shows its image where the
  // label aligns it (left, vertically centred), except where a later
  // picture label lies above it.
  void checkGrab(QDialog& dialog, const char* name, const std::vector<LabelRow>& rows)
  {
    // Grab and pictures are both brought to RGB32, where alpha is opaque, so that pixel() values
    // can be compared as whole numbers.
    const QImage grab = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    saveScreenshot(grab, name);
    // Qt paints sibling widgets in the order of the parent's child list, so a label later in this
    // list lies above an earlier one.
    const QList<QLabel*> stack = dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (const LabelRow& row : rows)
    {
      if (!row.picture)
        continue;
      SCOPED_TRACE(row.name);
      QLabel* label = child<QLabel>(dialog, row.name);
      const QImage image = QImage(row.what).convertToFormat(QImage::Format_RGB32);
      // The left edge is the label's own and the spare height is split in two: a picture 51 high
      // in a label 61 high would start (61 - 51) / 2 = 5 pixels down.
      const QPoint origin = label->pos() + QPoint(0, (label->height() - image.height()) / 2);
      std::vector<QRect> above;
      // Collects the full rectangles of the picture labels stacked above this one. Captions have
      // no pixmap and are left out, so a caption painted over a picture would show up as differing
      // pixels.
      for (int i = stack.indexOf(label) + 1; i < stack.size(); ++i)
        if (!stack[i]->pixmap(Qt::ReturnByValue).isNull())
          above.push_back(stack[i]->geometry());
      int compared = 0, differing = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
          const QPoint at = origin + QPoint(x, y);
          bool covered = false;
          for (const QRect& r : above)
            covered = covered || r.contains(at);
          if (covered)
            continue;
          // Only uncovered pixels count as compared. Mismatches are added up instead of being
          // reported one by one, so a shifted picture gives one failure and not thousands.
          ++compared;
          differing += grab.pixel(at) != image.pixel(x, y);
        }
      // Keeps the zero below from passing on a picture that is almost wholly covered. The tightest
      // case is label_23, which keeps the ten rows y 400 to 409 free of label_26, just over the
      // eight required.
      EXPECT_GT(compared, image.width() * 8);
      EXPECT_EQ(differing, 0);
    }
  }
};
}  // namespace

// The closing loop reads the table, not the dialog. It says something about the dialog because
// checkForm has already matched the label count and each caption against that table.
TEST_F(AgentFormsTest, RoundLegendShowsEveryGlyphAndCaption)
{
  agentForms dialog;
  checkForm(dialog, "agentForms", QSize(357, 678), kRound, kRoundCentred);
  // The round legend has no "Mac with Mtb" row; that is the square one's.
  for (const LabelRow& row : kRound)
    EXPECT_STRNE(row.what, "Mac with\n   Mtb");
}

TEST_F(AgentFormsTest, SquareLegendShowsEveryGlyphAndCaption)
{
  agentFormsSquare dialog;
  checkForm(dialog, "agentFormsSquare", QSize(336, 683), kSquare, kSquareCentred);
}

// checkGrab takes the stacking order from the dialog and would accept either order of these two
// labels. This test fixes the order itself: label_26 must come later than label_23.
TEST_F(AgentFormsTest, RoundLegendsFullDendriticCellLiesAboveTheCroppedOne)
{
  agentForms dialog;
  showAndExpose(dialog);
  const QList<QLabel*> stack = dialog.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  QLabel* cropped = child<QLabel>(dialog, "label_23");
  QLabel* full = child<QLabel>(dialog, "label_26");
  EXPECT_GT(stack.indexOf(full), stack.indexOf(cropped));
  // Where both overlap, the grab shows the full picture.
  const QImage grab = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage image = QImage(":/images/images/dcell-unstimulated.png").convertToFormat(QImage::Format_RGB32);
  // label_23 ends at y 460 and label_26 starts at 410, which leaves 51 shared rows of 61 pixels.
  // Every fifth pixel is sampled, 11 x 13 points, with the picture's corner at (20, 410).
  for (int y = 0; y < 51; y += 5)
    for (int x = 0; x < 61; x += 5)
      EXPECT_EQ(grab.pixel(20 + x, 410 + y), image.pixel(x, y)) << x << " " << y;
}
