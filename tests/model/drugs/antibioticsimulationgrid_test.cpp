/*
 * Builds, copies, assigns and resets drug records and pins what each must then hold. Records come
 * from the shipped parameter tree through the fixture's shippedRecord, or straight from a size
 * when a test fills the fields itself. Three small helpers gather the record's arrays by kind, so
 * that size, emptiness and zero checks run over the same lists. The copy and assignment tests
 * first write recognisable numbers with mark, then change one side and check that the other kept
 * its values. Where the two editions differ, the expectations switch on LEGACY_EDITION, YB_LEGACY
 * or the row macros.
 */
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "tests/model/diffusion/diffusionsetup.h"
#include "tests/model/drugs/drugtestsupport.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/errorof.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// A solver that reports a spectral method without being the spectral solver.
class PretendFFT : public YbDiffusion
{
public:
  explicit PretendFFT(DiffusionMethod method) : _method(method) {}
  void diffuse(YbSimulationGrid&, int, bool, bool, bool) override {}
  void smoother(YbSimulationGrid&, int, bool, bool, bool) override {}
  // This answer is what leads the record's constructor to expect a YbDiffusionFFT; the object is
  // none, so the dynamic cast there has to fail.
  DiffusionMethod getMethod() const override { return _method; }
  YbDiffusion* clone() const override { return new PretendFFT(*this); }

private:
  DiffusionMethod _method;
};

std::vector<const std::vector<double>*> exposureGrids(const AntibioticSimulationGrid& r)
{
  // These eight hold one value per compartment with no border, so a 3 by 5 grid gives 15 entries.
  return {&r.getIntracellularGrid(), &r.getTotalGrid(),     &r.getAucIntraGrid(),  &r.getAucExtraGrid(),
          &r.getAucTotalGrid(),      &r.getCmaxIntraGrid(), &r.getCmaxExtraGrid(), &r.getCmaxTotalGrid()};
}

std::vector<const std::vector<double>*> histories(const AntibioticSimulationGrid& r)
{
  // The length of these seven is the statistics interval and has nothing to do with the grid size.
  return {&r.getDrugConcentration(),      &r.getDrugConcentrationNorm(),  &r.getDrugConcentrationCaseum(),
          &r.getDrugConcentrationGran(),  &r.getDrugConcentrationblood(), &r.getDrugConcentrationZere(),
          &r.getDrugConcentrationPeriph()};
}

std::vector<const BorderedLayer*> concentrationFields(const AntibioticGrid& g)
{
  // These fields carry a border one cell wide on each side. The epithelium layer exists only in
  // the simulator, so its row drops out of the legacy build, where naming the member would not
  // compile.
  return {&g._grid, &g._u_grid, &g._v_grid, &g._casBnd_grid, YB_ROW_IN(SIM, &g._epithBnd_grid)};
}

TEST_F(DrugRecordTest, SizesFollowTheGridAndTheStatisticsInterval)
{
  const struct
  {
    Pos2D dim;
    int interval;
    // padded is (rows + 2) * (columns + 2) and plain is rows * columns: 3 by 5 gives 5 * 7 = 35
    // and 15, 100 by 100 gives 102 * 102 = 10404 and 10000. The interval of 0 in the second case
    // makes the histories empty.
    std::size_t padded, plain;
  } cases[] = {{Pos2D(1, 1), 144, 9, 1}, {Pos2D(100, 100), 0, 10404, 10000}, {Pos2D(3, 5), 7, 35, 15}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.dim);
    // Must be set before the record is built, because the histories get their length from it. The
    // fixture's base class restores the parameters after the test.
    params().Drugs_drugConcentrationStatInterval = c.interval;
    std::unique_ptr<AntibioticSimulationGrid> r = shippedRecord("INH", c.dim);
    // shippedRecord builds with an explicit solver, so the propagation factors have their full
    // bordered size but stay zero.
    EXPECT_EQ(std::vector<double>(c.padded, 0.0), r->getPMat());
    for (const AntibioticGrid* g : {r->getCurrentGrid(), r->getNextGrid()})
    {
      EXPECT_EQ(c.dim, g->_dim);
      for (const BorderedLayer* v : concentrationFields(*g))
        EXPECT_EQ(BorderedLayer(c.padded, 0.0), *v);
    }
    for (const std::vector<double>* v : exposureGrids(*r))
      EXPECT_EQ(std::vector<double>(c.plain, 0.0), *v);
    for (const std::vector<double>* v : histories(*r))
      EXPECT_EQ(std::vector<double>(static_cast<std::size_t>(c.interval), 0.0), *v);
    // Size and sum are compared separately because == on two valarrays works element by element
    // and gives no single truth value.
    EXPECT_EQ(std::valarray<double>(0.0, 5).size(), r->getInitvector().size());
    EXPECT_EQ(0.0, r->getInitvector().sum());
    EXPECT_EQ(0, r->getDrugDistStat().getN());
  }
}

TEST_F(DrugRecordTest, TheEmptyRecordHoldsNothing)
{
  AntibioticSimulationGrid r;
  // With a size of -1 by -1 the bordered formula would still give 1 * 1 = 1 cell, so the emptiness
  // checks below are not a mere result of the arithmetic.
  EXPECT_EQ(Pos2D(-1, -1), r.getDim());
  EXPECT_EQ("", r.getName());
  EXPECT_TRUE(r.getPMat().empty());
  for (const AntibioticGrid* g : {r.getCurrentGrid(), r.getNextGrid()})
  {
    // Stops the test here on a null pointer, since the next lines dereference g.
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(Pos2D(-1, -1), g->_dim);
    for (const BorderedLayer* v : concentrationFields(*g))
      EXPECT_TRUE(v->empty());
  }
  EXPECT_NE(r.getCurrentGrid(), r.getNextGrid());
  for (const std::vector<double>* v : exposureGrids(r))
    EXPECT_TRUE(v->empty());
  for (const std::vector<double>* v : histories(r))
    EXPECT_TRUE(v->empty());
  // The initial vector has its five entries even in a record without a grid, unlike the arrays
  // above.
  EXPECT_EQ(5u, r.getInitvector().size());
  EXPECT_EQ(0.0, r.getMic());
  EXPECT_EQ(0, r.getDosageInterval());
  EXPECT_EQ(0.0, r.getBloodConcentration());
#if !YB_LEGACY
  EXPECT_EQ(0, r.getCumResistant().getTotMtb());
#endif
}

TEST_F(DrugRecordTest, PropagationFactorsOnlyForTheSpectralSolver)
{
  const Pos2D dim(6, 5);
  for (DiffusionMethod m : {DIFF_REC_EQ_SWAP, DIFF_ADE_SWAP})
  {
    SCOPED_TRACE(m);
    std::unique_ptr<YbDiffusion> solver = difftest::makeSolver(m, dim);
    AntibioticSimulationGrid r("INH", dim, shippedTree(), solver.get());
    // 56 is the bordered size of the 6 by 5 grid, 8 * 7.
    EXPECT_EQ(std::vector<double>(56, 0.0), r.getPMat());
  }

  // The legacy edition plans its transforms by measuring only.
  std::unique_ptr<YbDiffusion> fft =
      difftest::makeSolver(YB_EDITION_TOKEN(DIFF_FFT_ESTIMATE, DIFF_FFT_EXHAUSTIVE), dim);
  AntibioticSimulationGrid r("INH", dim, shippedTree(), fft.get());
  // The literal pins the number itself and the next line shows where it comes from: the first
  // factor is pure decay over one diffusion step of 6.0, exp(-6.0 * 5.52e-09), or about 1 -
  // 3.312e-08.
  EXPECT_EQ(0.9999999668800006, r.getPMat()[0]);
  EXPECT_EQ(std::exp(-6.0 * 5.52e-09), r.getPMat()[0]);
  std::vector<double> expected(56, 0.0);
  // Fills the reference table by calling the solver directly, so the record must have passed on
  // the same coefficients and the time step the fixture sets. The static cast holds because
  // makeSolver was asked for a spectral method.
  static_cast<const YbDiffusionFFT&>(*fft).setupPMATNoFlux(expected, 3e-07, 6.0, 5.52e-09);
  EXPECT_EQ(expected, r.getPMat());
  EXPECT_LT(r.getPMat()[29], r.getPMat()[0]);

  // Built for an explicit solver, filled once the spectral one is in use.
  std::unique_ptr<YbDiffusion> ftcs = difftest::makeSolver(DIFF_REC_EQ_SWAP, dim);
  std::unique_ptr<AntibioticSimulationGrid> later(new AntibioticSimulationGrid("INH", dim, shippedTree(), ftcs.get()));
  YbGrid grid(dim, 2, false, false, false);
  const GroupsOwner groups(grid);
  // The list takes a bare pointer while the unique_ptr keeps ownership. It is cleared at the end
  // so that the grid no longer refers to the record when both are destroyed.
  grid.getAntibioticSimulationGridList().push_back(later.get());
  grid.calculateAntibioticPmats(fft.get());
  EXPECT_EQ(expected, later->getPMat());
  grid.getAntibioticSimulationGridList().clear();
}

TEST_F(DrugRecordTest, ASpectralMethodNeedsTheSpectralSolver)
{
  for (DiffusionMethod m : {DIFF_FFT_EXHAUSTIVE, YB_ROW_IN(SIM, DIFF_FFT_ESTIMATE)})
  {
    PretendFFT solver(m);
    EXPECT_EQ(std::string("AntibioticSimulationGrid::AntibioticsimulationGrid: Can't dynamic cast YbDiffusion* to "
                          "YbDiffusionFFT*, diffusion method: ") +
                  diffusionMethodText(m) + "\n",
              errorOf([&] { AntibioticSimulationGrid r("INH", Pos2D(3, 3), shippedTree(), &solver); }));
  }
  PretendFFT exhaustive(DIFF_FFT_EXHAUSTIVE);
  // The loop above builds its expected text with diffusionMethodText and would follow any change
  // in it; this check pins the wording for one method literally.
  EXPECT_NE(std::string::npos, errorOf(
                                   [&] {
    AntibioticSimulationGrid r("INH", Pos2D(3, 3), shippedTree(), &exhaustive);
  }).find("diffusion method: FFTw Exhaustive Plan\n"));
}

// Marks every field of a record so that a copy can be told from a record built anew.
void mark(AntibioticSimulationGrid& r, double base)
{
  // Each mark is base plus its own offset, so a value copied into the wrong field shows up: with
  // base 30 the fields read 30, 31, 32 and so on to 36. The indexes need a grid of at least three
  // compartments and a statistics interval of at least 4.
  r.getCurrentGrid()->_grid[4] = base;
  r.getNextGrid()->_casBnd_grid[1] = base + 1.0;
  r.getTotalGrid()[2] = base + 2.0;
  r.getDrugConcentration()[3] = base + 3.0;
  r.setTotalGran(base + 4.0);
#if !YB_LEGACY
  r.getResistant().count(MTB_EXTRACELLULAR);
#endif
  r.getDrugDistStat().add(base);
  r.getInitvector()[1] = base + 5.0;
  // An explicit solver leaves this at zero, so a nonzero value here can only arrive in a copy by
  // being copied, not by the table being computed again.
  r.getPMat()[0] = base + 6.0;
}

TEST_F(DrugRecordTest, ACopyOfTheGridPairSharesNothing)
{
  const Pos2D dim(4, 3);
  YbSimulationGrid source(dim, 2, false, false, false);
  for (const char* name : {"INH", "RIF"})
  {
    std::unique_ptr<AntibioticSimulationGrid> r = shippedRecord(name, dim);
    mark(*r, name[0] == 'I' ? 10.0 : 20.0);
    source.getCurrentGrid().getAntibioticSimulationGridList().push_back(r.get());
    // Both grids of the pair list the same record, not one each. release gives up the unique_ptr's
    // ownership, so the pointer must not be freed here again.
    source.getNextGrid().getAntibioticSimulationGridList().push_back(r.release());
  }
  YbSimulationGrid copy(source);
  const std::vector<AntibioticSimulationGrid*>& from = source.getCurrentGrid().getAntibioticSimulationGridList();
  const std::vector<AntibioticSimulationGrid*>& to = copy.getCurrentGrid().getAntibioticSimulationGridList();
  ASSERT_EQ(2u, to.size());
  // The copy keeps that arrangement: its two grids list identical pointers, which the loop below
  // shows to differ from the source's.
  EXPECT_EQ(to, copy.getNextGrid().getAntibioticSimulationGridList());
  for (std::size_t i = 0; i < 2; ++i)
  {
    const AntibioticSimulationGrid& a = *from[i];
    const AntibioticSimulationGrid& b = *to[i];
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getMic(), b.getMic());
    EXPECT_NE(a.getCurrentGrid(), b.getCurrentGrid());
    EXPECT_NE(a.getNextGrid(), b.getNextGrid());
    EXPECT_EQ(a.getCurrentGrid()->_grid, b.getCurrentGrid()->_grid);
    EXPECT_EQ(a.getNextGrid()->_casBnd_grid, b.getNextGrid()->_casBnd_grid);
    EXPECT_EQ(a.getTotalGrid(), b.getTotalGrid());
    EXPECT_EQ(a.getDrugConcentration(), b.getDrugConcentration());
    EXPECT_EQ(a.getTotalGran(), b.getTotalGran());
#if !YB_LEGACY
    EXPECT_EQ(1, b.getResistant().getExtMtb());
#endif
    EXPECT_EQ(a.getDrugDistStat().getMax(), b.getDrugDistStat().getMax());
    EXPECT_EQ(a.getInitvector()[1], b.getInitvector()[1]);
    EXPECT_EQ(a.getPMat(), b.getPMat());
  }
  // Changing the copy leaves the source alone.
  to[0]->getCurrentGrid()->_grid[4] = -1.0;
  to[0]->getTotalGrid()[2] = -1.0;
  // Swapping exchanges the copy's current and next grids; if the copy shared them with the source,
  // the source's current grid would no longer show 20.
  to[1]->swapGrids();
  EXPECT_EQ(10.0, from[0]->getCurrentGrid()->_grid[4]);
  EXPECT_EQ(12.0, from[0]->getTotalGrid()[2]);
  EXPECT_EQ(20.0, from[1]->getCurrentGrid()->_grid[4]);
}

// --- Counters, reset and columns ------------------------------------------

TEST_F(DrugRecordTest, TheStepResetZeroesExactlyThePerStepFields)
{
  AntibioticSimulationGrid r(Pos2D(2, 2));
  // Names of the fields that must be zero after the reset. They are matched against the Name
  // column of the .def table as strings, so a renamed field has to be renamed here too.
  const std::set<std::string> reset = {"TotalWholeGrid",
                                       "TotalGran",
                                       "TotalNorm",
                                       "TotalCaseum",
                                       "AvgConcInfInt",
                                       "AvgConcExtMtb",
                                       "AvgConcNonMtb",
                                       "CompOverMIC",
                                       "ExtMtbOverMIC",
                                       "MacsOverMIC",
                                       "IntMtbOverMIC",
                                       "IntMtbHighRiskOfResistance",
                                       "ExtMtbHighRiskOfResistance",
                                       "NonrepMtbHighRiskOfResistance",
                                       "MacsHighRiskOfResistance",
                                       "CompHighRiskOfResistance",
                                       "Resistant",
                                       "Mdr",
                                       "CompensatedResistant",
                                       "MdrCompensatedResistant",
                                       "MdrDoubleCompensatedResistant",
                                       "EffluxInduced",
                                       "DoubleEffluxInduced"};
  double v = 1.0;
#define YB_DRUG_SPECIAL(edition, member)
// The .def table is expanded twice, first to give each field the next number from v, then to
// expect that number again. Both passes must advance v in the same order; a row of the other
// edition expands to nothing in both, so the numbering stays aligned.
#define YB_DRUG_PARAM(edition, type, member, Name) YB_ROW_IN(edition, r.set##Name(static_cast<type>(v++));)
#define YB_DRUG_VALUE(edition, member, Name) YB_ROW_IN(edition, r.set##Name(v++);)
#define YB_DRUG_VECTOR(edition, member, Name) YB_ROW_IN(edition, r.get##Name().assign(3, v++);)
#define YB_DRUG_COUNTER(edition, member, Name) YB_ROW_IN(edition, r.get##Name().count(MTB_EXTRACELLULAR_NONREP);)
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
  // Two samples make the count 2 and the maximum 5, so the zeros expected after the reset prove
  // that the statistics were cleared.
  r.getDrugDistStat().add(3.0);
  r.getDrugDistStat().add(5.0);

  r.resetStepStats();

  // Restarts the numbering so that the second pass meets the same value at the same row.
  v = 1.0;
#define YB_DRUG_PARAM(edition, type, member, Name) \
  YB_ROW_IN(edition, EXPECT_EQ(static_cast<type>(v++), r.get##Name()) << #Name;)
// v advances in a statement of its own: inside the conditional it would stand still for a field
// that was reset, and later rows would expect numbers too low.
#define YB_DRUG_VALUE(edition, member, Name) \
  YB_ROW_IN(edition, EXPECT_EQ(reset.count(#Name) ? 0.0 : v, r.get##Name()) << #Name; v++;)
#define YB_DRUG_VECTOR(edition, member, Name) \
  YB_ROW_IN(edition, EXPECT_EQ(std::vector<double>(3, v++), r.get##Name()) << #Name;)
// One non-replicating outside bacterium was counted, which adds 1 to the outside count and 1 to
// the total, hence 2 for a counter that survives.
#define YB_DRUG_COUNTER(edition, member, Name)                                                                    \
  YB_ROW_IN(edition, EXPECT_EQ(reset.count(#Name) ? 0 : 2, r.get##Name().getExtMtb() + r.get##Name().getTotMtb()) \
                         << #Name;)
#include "model/drugs/antibioticsimulationgrid.def"
#undef YB_DRUG_SPECIAL
#undef YB_DRUG_PARAM
#undef YB_DRUG_VALUE
#undef YB_DRUG_VECTOR
#undef YB_DRUG_COUNTER
  EXPECT_EQ(0, r.getDrugDistStat().getN());
  EXPECT_EQ(0.0, r.getDrugDistStat().getMax());
}

TEST_F(DrugRecordTest, HeadersOfTwoDrugs)
{
  std::vector<std::string> titles;
  for (const char* name : {"INH", "RIF"})
    for (const char* suffix : AntibioticSimulationGrid::antibioticStatHeaders)
      titles.push_back(std::string(name) + suffix);
  // The legacy edition has no resistance and efflux columns.
  const std::size_t columns = LEGACY_EDITION ? 34u : 82u;
  // Stops before the fixed indexes below can run past the end. Two drugs give 164 titles, or 68 in
  // the legacy edition.
  ASSERT_EQ(2 * columns, titles.size());
  EXPECT_EQ("INH_Blood", titles[0]);
  EXPECT_EQ("INH_Comp>MIC", titles[22]);
#if !YB_LEGACY
  EXPECT_EQ("INH_ResistantTotExtMtb", titles[34]);
  EXPECT_EQ("INH_doubleEffluxInducedTotMtb", titles[81]);
  EXPECT_EQ("RIF_doubleEffluxInducedTotMtb", titles.back());
#endif
  EXPECT_EQ("RIF_Blood", titles[columns]);
  std::set<std::string> distinct(titles.begin(), titles.end());
  // A set drops repeats, so a suffix used twice would make it smaller than the list of titles.
  EXPECT_EQ(2 * columns, distinct.size());
}

TEST_F(DrugRecordTest, ColumnValuesFromTheRecordAndTheDivisors)
{
  AntibioticSimulationGrid r(Pos2D(4, 5));  // 20 compartments
  fillColumnSources(r);

  std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT> v;
  // The divisors turn the sources into the expected columns: 30 / 10 = 3 for normal tissue, 8 / 4
  // = 2 for granuloma, 9 / 3 = 3 for caseum, and 6 / 12 = 0.5 for outside bacteria over the MIC.
  // The whole-grid total uses the compartment count instead, 40 / 20 = 2.
  r.getStatValues({10.0, 4.0, 3.0, 12.0, 4.0, 8.0, 6.0}, v);
  expectColumnHead(v);

  // Has to follow the check of the column head, because it overwrites v with results for other
  // divisors.
  expectDivisorRules(r, v);
  // The legacy edition divides by the lymph-node volume without a guard.
  r.setDdts_volDistZere(0.0);
  r.getStatValues({10.0, 4.0, 3.0, 5.0, 5.0, 1.0, 6.0}, v);
  // Column 5 was 3.0 / 0.5 = 6 before. With a volume of 0 the floating-point division gives
  // infinity in the legacy edition, while the simulator reports 0.
  EXPECT_EQ(LEGACY_EDITION ? std::numeric_limits<double>::infinity() : 0.0, v[5]);
}
}  // namespace

namespace
{
TEST_F(DrugRecordTest, AssignmentCopiesEveryFieldIntoItsOwnGrids)
{
  std::unique_ptr<AntibioticSimulationGrid> source = shippedRecord("RIF", Pos2D(4, 3));
  mark(*source, 30.0);
  // Makes the two grids trade places after marking, so the mark 31 now sits in the current grid
  // and 30 in the next. An assignment that mixed up the two would be noticed.
  source->swapGrids();
  AntibioticSimulationGrid target(Pos2D(4, 3));
  const AntibioticGrid* ownCurrent = target.getCurrentGrid();
  const AntibioticGrid* ownNext = target.getNextGrid();
  target = *source;
  // The target keeps the grid objects it was built with and takes over only their contents; taking
  // over the source's pointers would leave two records sharing the same grids.
  EXPECT_EQ(ownCurrent, target.getCurrentGrid());
  EXPECT_EQ(ownNext, target.getNextGrid());
  EXPECT_EQ("RIF", target.getName());
  EXPECT_EQ(0.1, target.getMic());
  EXPECT_EQ(source->getCurrentGrid()->_casBnd_grid, target.getCurrentGrid()->_casBnd_grid);
  EXPECT_EQ(31.0, target.getCurrentGrid()->_casBnd_grid[1]);
  EXPECT_EQ(30.0, target.getNextGrid()->_grid[4]);
  EXPECT_EQ(source->getTotalGrid(), target.getTotalGrid());
  EXPECT_EQ(34.0, target.getTotalGran());
#if !YB_LEGACY
  EXPECT_EQ(1, target.getResistant().getTotMtb());
#endif
  EXPECT_EQ(35.0, target.getInitvector()[1]);
  EXPECT_EQ(36.0, target.getPMat()[0]);
  EXPECT_EQ(30.0, target.getDrugDistStat().getMax());
  // Writes to the target and reads the source again, which shows that equal contents do not mean
  // shared storage.
  target.getCurrentGrid()->_casBnd_grid[1] = 0.0;
  EXPECT_EQ(31.0, source->getCurrentGrid()->_casBnd_grid[1]);
}
}  // namespace
