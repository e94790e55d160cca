/*
 * Saves recruitment strategies and the blood side through pointers and reads them back as new
 * objects. roundTrip() writes a strategy through its base pointer, so the text has to name the
 * concrete class, and hands back the text too, whose element names and counts the cases then
 * examine. The fixture sets its parameters before a case builds its model, and one case changes a
 * parameter between building and loading.
 */
#include "model/core/edition.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/recruitment/recruitmentprob.h"
#include "model/vascular/vascular.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::loadText;
using archivetest::replaced;
using archivetest::saveText;

class RecruitmentArchiveTest : public ModelTest
{
protected:
  RecruitmentArchiveTest()
  {
    params().Recruit_ODE_alfa = 4.0;
    params().Recruit_ODE_host_Ln = 2.0;
  }

  // The caller owns the result, which is null when saved is null. The text is passed out through
  // the second argument for further checks.
  static std::unique_ptr<RecruitmentBase> roundTrip(const RecruitmentBase* saved, std::string& text)
  {
    text = saveText("_pRecruitment", saved);
    RecruitmentBase* loaded = nullptr;
    loadText(text, "_pRecruitment", loaded);
    return std::unique_ptr<RecruitmentBase>(loaded);
  }
};

TEST_F(RecruitmentArchiveTest, TheProbabilisticStrategyHoldsOnlyAnEmptyBase)
{
  const RecruitmentProb saved;
  std::string text;
  const std::unique_ptr<RecruitmentBase> loaded = roundTrip(&saved, text);
  EXPECT_NE(dynamic_cast<RecruitmentProb*>(loaded.get()), nullptr);
  EXPECT_NE(text.find("class_name=\"RecruitmentProb\""), std::string::npos);
  EXPECT_EQ(childNames(text, "boost_serialization._pRecruitment"), std::vector<std::string>({"RecruitmentBase"}));
  // The base element is present but has no children, so the class name is all that this strategy's
  // state amounts to.
  EXPECT_EQ(childNames(text, "boost_serialization._pRecruitment.RecruitmentBase"), std::vector<std::string>());
}

TEST_F(RecruitmentArchiveTest, NoStrategyReadsBackAsNone)
{
  std::string text;
  EXPECT_EQ(roundTrip(nullptr, text), nullptr);
}

TEST_F(RecruitmentArchiveTest, TheLymphNodeModelKeepsItsStatesAndCoefficientsUnderOtherParameters)
{
  RecruitmentLnODE saved;
  saved.setOdeState(RecruitmentLnODE::APC, 7.5);
  saved.setOdeState(RecruitmentLnODE::BlEM8NC, 0.125);
  std::string text;
  // The model above was built with alfa at 4.0. Loading under 8.0 must still give 4.0, which shows
  // that the coefficient comes from the file and not from the parameters in force.
  params().Recruit_ODE_alfa = 8.0;
  const std::unique_ptr<RecruitmentBase> loaded = roundTrip(&saved, text);
  const RecruitmentLnODE* ode = dynamic_cast<RecruitmentLnODE*>(loaded.get());
  // Stops the test here on a wrong class, since the next lines dereference the pointer.
  ASSERT_NE(ode, nullptr);
  EXPECT_EQ(ode->getOdeState(RecruitmentLnODE::APC), 7.5);
  EXPECT_EQ(ode->getOdeState(RecruitmentLnODE::BlEM8NC), 0.125);
  EXPECT_EQ(ode->getAlfa(), 4.0);
  EXPECT_EQ(ode->getSingleCellConcentration(), 0.25);
  // Saving again covers the members not checked one by one. The cast to the base pointer is needed
  // to write the same form as roundTrip() did.
  EXPECT_EQ(saveText("_pRecruitment", static_cast<const RecruitmentBase*>(ode)), text);

  EXPECT_NE(text.find("class_name=\"RecruitmentLnODE\""), std::string::npos);
  const std::vector<std::string> names = childNames(text, "boost_serialization._pRecruitment");
  // The count and a few positions pin the order of the elements, with the base class first and the
  // last coefficient at index 59.
  ASSERT_EQ(names.size(), 60u);
  EXPECT_EQ(names[0], "RecruitmentLn");
  EXPECT_EQ(names[1], "_odeInitialConditions");
  EXPECT_EQ(names[2], "_dt");
  EXPECT_EQ(names[16], "_k1");
  EXPECT_EQ(names[59], "_singleCellConcentration");
  // The legacy edition's base also keeps the exposed macrophages it counted last.
  EXPECT_EQ(childNames(text, "boost_serialization._pRecruitment.RecruitmentLn"),
            std::vector<std::string>({"RecruitmentBase", YB_ROW_IN(LEGACY, "_prevMacExposedToMtb")}));
  // The 7.5 set for APC is the first of the 31 items.
  EXPECT_NE(text.find("<_odeInitialConditions>\n\t\t<count>31</count>\n\t\t<item>7.50000000000000000e+00</item>"),
            std::string::npos);

  // Only the count is raised, to one more than the array holds; the library refuses it by that
  // number.
  const std::string tooMany = replaced(text, "<count>31</count>", "<count>32</count>");
  // Null at the start, so the delete after the refusal is valid whether or not the load left an
  // object here.
  RecruitmentBase* refused = nullptr;
  EXPECT_EQ(anyErrorOf([&] { loadText(tooMany, "_pRecruitment", refused); }), "array size too short");
  delete refused;
}

TEST_F(RecruitmentArchiveTest, BloodSideAndEmptyQueuesRoundTrip)
{
  Vascular saved;
  saved.setBloodConcentrationIL10(1.5);
  saved.setBloodConcentrationTNF(-2.0);
  // Saved through a pointer, so that loading creates the Vascular itself.
  const Vascular* p = &saved;
  const std::string text = saveText("_pVascular", p);
  EXPECT_EQ(childNames(text, "boost_serialization._pVascular"),
            std::vector<std::string>({"_bloodConcentrationIL10", "_bloodConcentrationTNF", "_bloodConcentrationEtan",
                                      "_bloodConcentrationInfliximab", "_bloodConcentrationEtanTNF",
                                      "_bloodConcentrationIfx1TNF", "_bloodConcentrationIfx2TNF",
                                      "_bloodConcentrationIfx3TNF", "_deliveryList", "_intDeliveryList"}));
  // An empty queue is still written, with a count of 0.
  EXPECT_NE(text.find("<_intDeliveryList>\n\t\t<count>0</count>"), std::string::npos);
  Vascular* read = nullptr;
  loadText(text, "_pVascular", read);
  const std::unique_ptr<Vascular> loaded(read);
  EXPECT_EQ(loaded->getBloodConcentrationIL10(), 1.5);
  // A negative concentration comes back as it was, not clamped to zero.
  EXPECT_EQ(loaded->getBloodConcentrationTNF(), -2.0);
  EXPECT_TRUE(loaded->getDeliveryList().empty());
}
