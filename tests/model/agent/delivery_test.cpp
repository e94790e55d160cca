/*
 * Pins down how a drug-carrying particle behaves from construction through degradation, movement,
 * statistics, printing and cloning. The tests adjust shared parameters, build a particle with
 * make(), call it and compare states, messages or numbers, often by exact equality. Random
 * behaviour is checked by copying g_Rand beforehand, replaying the expected draws on the copy and
 * comparing the generators, so an added or dropped draw fails even when the result looks right.
 * State changes take two steps: computeNextState() fills in the next state and updateState() makes
 * it current.
 */
#include "model/agent/delivery.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/stats.h"
#include "tests/model/agent/deliverytestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace
{
class DeliveryParticleTest : public DeliveryTest
{
};

TEST_F(DeliveryParticleTest, ConstructionDrawsTheReceptorRealsThenTheDiameter)
{
  // A deviation of 0 must still consume the fourth draw: getReal(2.0, 2.0) gives 2.0 but advances
  // the generator, so the random sequence after construction does not depend on the parameter.
  for (double dev : {0.5, 0.0})
  {
    params().DDTS_particleSizeDev = dev;
    Rand expected = g_Rand;
    for (int i = 0; i < 3; ++i)
      expected.getReal(-1.0, 1.0);
    const double size = expected.getReal(2.0 - dev, 2.0 + dev);
    std::unique_ptr<Delivery> d = make(Delivery::DELIVERY_INT, 7, Pos2D(1, 3));
    EXPECT_EQ(expected, g_Rand);
    EXPECT_EQ(size, d->getSize());
    EXPECT_EQ(size, d->getCurrSize());
    if (dev == 0.0)
    {
      EXPECT_EQ(2.0, d->getSize());
    }
    EXPECT_EQ(Delivery::DELIVERY_INT, d->getState());
    EXPECT_EQ(Delivery::DELIVERY_INT, d->getNextState());
    EXPECT_EQ(7, d->getBirthTime());
    EXPECT_EQ(-1, d->getDeathTime());
    EXPECT_EQ(Pos2D(1, 3), d->getPosition());
    EXPECT_EQ(-40.0, d->getCharge());
    EXPECT_EQ(3.0, d->getTargetLigand());
    EXPECT_EQ(1.0, d->getDegStatus());
    EXPECT_EQ(2, d->getReleaseType());
    // The grid size is the radius divided by DDTS_numDis, which the fixture sets to 4: a diameter
    // of 2.0 gives 0.5 * 2.0 / 4 = 0.25.
    EXPECT_EQ(0.5 * size / 4, d->getGridSize());
    EXPECT_EQ(0.0, d->getNumIntDelivery());
    EXPECT_EQ(0.0, d->getNumExtDelivery());
    EXPECT_EQ(AgentType::Delivery, d->getAgentType());
  }
}

TEST_F(DeliveryParticleTest, ShellsByReleaseType)
{
  // A fixed diameter of 2.0 makes the radius 1.0, so its cube drops out and the starting
  // concentration is just the load divided by 4.188790204, the volume of a unit sphere.
  params().DDTS_particleSizeDev = 0.0;
  // Type 1 holds one shell whatever DDTS_numDis says. Types 2 and 3 hold DDTS_numDis shells, and a
  // zero or negative number leaves the lists empty instead of failing.
  const struct
  {
    int releaseType, numDis;
    std::size_t shells;
  } cases[] = {{1, 4, 1}, {1, 0, 1}, {2, 4, 4}, {3, 25, 25}, {2, 0, 0}, {3, -1, 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "type " << c.releaseType << ", numDis " << c.numDis);
    params().DDTS_releaseType = c.releaseType;
    params().DDTS_numDis = c.numDis;
    std::unique_ptr<Delivery> d = make();
    // Construction fills both lists, and inside a shell the entries follow the order of the drug
    // records, so entry j belongs to _records[j].
    for (const Delivery::DeliveryIntervalAbxConcList* list :
         {d->getCurrentDeliveryIntervalAbxConcList(), d->getNextDeliveryIntervalAbxConcList()})
    {
      ASSERT_EQ(c.shells, list->size());
      for (const Delivery::AbxConcList* s : *list)
      {
        ASSERT_EQ(2u, s->size());
        for (std::size_t j = 0; j < 2; ++j)
        {
          EXPECT_EQ(_records[j].get(), (*s)[j]->getAbxgrid());
          EXPECT_EQ(_records[j]->getInitialLoadMass() / 4.188790204, (*s)[j]->getConcentration());
        }
      }
    }
    // The lists must be separate objects, otherwise writing a next value would change the current
    // one as well.
    EXPECT_NE(d->getCurrentDeliveryIntervalAbxConcList(), d->getNextDeliveryIntervalAbxConcList());
  }
  params().DDTS_numDis = 4;
  // A drug without any load is accepted and gives a concentration of exactly 0.0.
  _records[0]->setInitialLoadMass(0.0);
  std::unique_ptr<Delivery> unloaded = make();
  EXPECT_EQ(0.0, shell(*unloaded, 0)[0]->getConcentration());
}

TEST_F(DeliveryParticleTest, NextState)
{
  // The simulation only supplies the step context; the particles are built on the fixture's own
  // _grid.
  const std::unique_ptr<YbSimulation> model = editionbuild::simulation(Pos2D(3, 3), 2, ModelSwitches{}, 10, 10, 10);
  YbSimulation& sim = *model;
  // Eroded below the cut-off in diameter: dead, though not degraded at all.
  params().DDTS_releaseType = 1;
  std::unique_ptr<Delivery> d = make();
  d->setCurrSize(0.009);
  const Rand before = g_Rand;
  d->computeNextState(sim.stepContext());
  // This death is decided by the diameter alone, 0.009 against a cut-off of 0.01, and takes
  // nothing from the generator.
  EXPECT_EQ(g_Rand, before);
  EXPECT_EQ(1.0, d->getDegStatus());
  EXPECT_EQ(Delivery::DELIVERY_DEAD, d->getNextState());
  EXPECT_EQ(Delivery::DELIVERY_EXT, d->getState());
  EXPECT_FALSE(d->isDead());
  EXPECT_TRUE(d->isDeadNext());
  // Until this call the particle is dead only in its next state, so a reader of isDead() within
  // the same step still sees it as alive.
  d->updateState();
  EXPECT_TRUE(d->isDead());
  // Stepping a dead particle again is allowed and leaves it dead, whereas calling degrade() on one
  // directly is an error.
  d->computeNextState(sim.stepContext());
  EXPECT_EQ(Delivery::DELIVERY_DEAD, d->getNextState());

  // Type 2 degrades once per step.
  params().DDTS_releaseType = 2;
  std::unique_ptr<Delivery> e = make(Delivery::DELIVERY_INT);
  e->computeNextState(sim.stepContext());
  e->computeNextState(sim.stepContext());
  // One step multiplies the status by about 0.99901, so two take it from 1.0 to about 0.99802. The
  // expected value is a product, not one exp() of twice the exponent, because the comparison is
  // exact and the two could differ in the last bit.
  const double step = std::exp(-600.0 * 1.65e-06);
  EXPECT_EQ(step * step, e->getDegStatus());
  EXPECT_EQ(Delivery::DELIVERY_INT, e->getNextState());
  // The status is degraded first and compared afterwards: 0.010005 * 0.99901 is about 0.009995,
  // just under 0.01. In the reverse order the particle would survive this step.
  e->setDegStatus(0.010005);  // below the cut-off once degraded
  e->computeNextState(sim.stepContext());
  EXPECT_EQ(Delivery::DELIVERY_DEAD, e->getNextState());

  // Type 3 degrades only while releasing.
  params().DDTS_releaseType = 3;
  std::unique_ptr<Delivery> f = make();
  f->computeNextState(sim.stepContext());
  EXPECT_EQ(1.0, f->getDegStatus());
  EXPECT_EQ(Delivery::DELIVERY_EXT, f->getNextState());
}

TEST_F(DeliveryParticleTest, StateErrors)
{
  const std::unique_ptr<YbSimulation> model = editionbuild::simulation(Pos2D(3, 3), 2, ModelSwitches{}, 10, 10, 10);
  YbSimulation& sim = *model;
  std::unique_ptr<Delivery> d = make();
  d->setState(Delivery::DELIVERY_DEAD);
  EXPECT_EQ("Trying to degrade a DEAD Delivery -- This shouldn't happen", errorOf([&] { d->degrade(); }));
  // setState() does not check its argument, so an invalid value surfaces later, when degrade(),
  // computeNextState(), move() or print() looks at the state.
  d->setState(static_cast<Delivery::State>(5));
  EXPECT_EQ("Invalid Delivery State", errorOf([&] { d->degrade(); }));
  EXPECT_EQ("Invalid Delivery State", errorOf([&] { d->computeNextState(sim.stepContext()); }));
  EXPECT_EQ("Invalid Delivery State - Move Function", errorOf([&] { d->move(_grid, 10); }));
  EXPECT_EQ("Unknown Delivery state", errorOf([&] { d->print(); }));
  for (Delivery::State s : {Delivery::DELIVERY_INT, Delivery::DELIVERY_DEAD})
  {
    d->setState(s);
    // The refusal comes before the candidate is drawn, so a rejected move leaves the random
    // sequence where it was.
    const Rand before = g_Rand;
    EXPECT_EQ("DELIVERY_DEAD/INT - Attempting to move", errorOf([&] { d->move(_grid, 10); }));
    EXPECT_EQ(before, g_Rand);
  }
}

TEST_F(DeliveryParticleTest, StatisticsCountADeadParticleAsAnAgentOnly)
{
  Stats stats = editionbuild::stats(10, false, false, 10, 10);
  std::unique_ptr<Delivery> d = make();
  // Internal appears twice so that the counts can be told apart. The dead particle adds to the
  // agent total but to no state count, so the states sum to 1 + 2 + 0 = 3 against 4 agents.
  for (Delivery::State s :
       {Delivery::DELIVERY_EXT, Delivery::DELIVERY_INT, Delivery::DELIVERY_INT, Delivery::DELIVERY_DEAD})
  {
    d->setState(s);
    d->updateStatistics(stats);
  }
  EXPECT_EQ(4, stats.getNrOfAgents(static_cast<int>(AgentType::Delivery)));
  EXPECT_EQ(0, stats.getNrOfAgents(static_cast<int>(AgentType::Mac)));
  EXPECT_EQ(1, stats.getNrOfDelivery(Delivery::DELIVERY_EXT));
  EXPECT_EQ(2, stats.getNrOfDelivery(Delivery::DELIVERY_INT));
  EXPECT_EQ(0, stats.getNrOfDelivery(Delivery::DELIVERY_DEAD));
}

TEST_F(DeliveryParticleTest, PrintAndStateNames)
{
  std::unique_ptr<Delivery> d = make();
  // Both arrays are indexed by the state's number, so they rely on external, internal and dead
  // being 0, 1 and 2. print() and the stream operator use different words for the same state.
  const char* words[] = {"External", "Internal", "Decayed"};
  const char* names[] = {"Ext", "Int", "Dead"};
  for (int s = 0; s < 3; ++s)
  {
    d->setState(static_cast<Delivery::State>(s));
    testing::internal::CaptureStdout();
    d->print();
    EXPECT_EQ(std::string("Delivery - 10 - ") + words[s] + "\n", testing::internal::GetCapturedStdout());
    std::ostringstream os;
    os << static_cast<Delivery::State>(s);
    EXPECT_EQ(names[s], os.str());
  }
  std::ostringstream bad;
  // An unknown state writes nothing and sets badbit, so later output to the same stream is lost
  // until its flags are cleared.
  bad << static_cast<Delivery::State>(3);
  EXPECT_EQ("", bad.str());
  EXPECT_TRUE(bad.bad());
}

// --- Movement --------------------------------------------------------------------

TEST_F(DeliveryParticleTest, MovementPeriod)
{
  // The first row fits 0.002 * 0.002 / (0.4 * 600 * 1e-10), about 166.7, cut to 166. The second
  // fits 8.33 scaled by 5 / 2 for the larger particle, about 20.8, cut to 20. The third quotient
  // is about 0.17 and becomes 1, because a period of 0 is kept for zero or negative diffusivity
  // and means that the particle does not move.
  const struct
  {
    double diffusivity, size, period;
  } cases[] = {{1e-10, 2.0, 166.0}, {2e-09, 5.0, 20.0}, {1e-07, 2.0, 1.0}, {0.0, 2.0, 0.0}, {-1e-10, 2.0, 0.0}};
  for (const auto& c : cases)
  {
    params().DDTS_diffusivityParticle = c.diffusivity;
    params().DDTS_particleSize = c.size;
    EXPECT_EQ(c.period, Delivery::movementPeriod()) << c.diffusivity << " " << c.size;
  }
}

// The draws and the move of one call, checked against a copy of g_Rand.
void expectOneMove(Delivery& d, YbGrid& grid, int time, bool allowed)
{
  SCOPED_TRACE(testing::Message() << "time " << time);
  Rand expected = g_Rand;
  const Pos2D from = d.getPosition();
  // The candidate, one of nine indices, is drawn whether or not a move is due. The real follows
  // only when the move is due and entry is possible. Its value is not examined here, so allowed =
  // true assumes that any value lets the particle in.
  const Pos2D to = Agent::mooreNeighbour(grid.getRange(), from, expected.getInt(0, 8));
  if (allowed)
    expected.getReal();
  d.move(grid, time);
  EXPECT_EQ(expected, g_Rand);
  const Pos2D now = allowed ? to : from;
  EXPECT_EQ(now, d.getPosition());
  EXPECT_EQ(&d, grid.getAgent(now, grid.agentIndex(&d)));
  // Scanning all 5 * 5 * 6 = 150 slots shows that the move emptied the old one; a pointer left
  // behind would make the count 2. The bounds repeat the fixture's grid size and must change with
  // it.
  int slots = 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      for (int k = 0; k < 6; ++k)
        slots += grid.getAgent(Pos2D(x, y), k) == &d;
  EXPECT_EQ(1, slots);
}

TEST_F(DeliveryParticleTest, MovesOnlyEveryPeriodButAlwaysDrawsTheCandidate)
{
  // The quotient is built to be 3.5, so that truncation to 3 does not hinge on floating-point
  // rounding as an exact 3.0 would.
  params().DDTS_diffusivityParticle = 0.002 * 0.002 / (0.4 * 600.0 * 3.5);  // period 3
  ASSERT_EQ(3.0, Delivery::movementPeriod());
  std::unique_ptr<Delivery> d = make(Delivery::DELIVERY_EXT, 10);
  ASSERT_EQ(1, _grid.addAgent(d.get()));
  // The period counts from the birth time of 10, so moves fall at 10, 13, 16 and 19. Counting from
  // time 0 would give 12, 15 and 18.
  for (int t = 10; t < 20; ++t)
    expectOneMove(*d, _grid, t, (t - 10) % 3 == 0);

  params().DDTS_diffusivityParticle = 1e-7;  // the period truncates to 0: every step
  for (int t = 20; t < 24; ++t)
    expectOneMove(*d, _grid, t, true);

  params().DDTS_diffusivityParticle = 0.0;  // never
  for (int t = 24; t < 27; ++t)
    expectOneMove(*d, _grid, t, false);
  // The grid holds a plain pointer, so the particle is taken off before its unique_ptr frees it;
  // the fixture's destructor still works on _grid afterwards.
  _grid.removeAgent(d.get());
}

TEST_F(DeliveryParticleTest, NoEntryNoDrawNoMove)
{
  // At this diffusivity a move is due at every step, so only the blocked compartments can stop it.
  // The candidate is still drawn, but the real is not.
  params().DDTS_diffusivityParticle = 1e-7;
  // Every compartment around (2, 2) caseated: the entry probability is 0.
  for (int x = 1; x <= 3; ++x)
    for (int y = 1; y <= 3; ++y)
      _grid.setIndexedValue(YbGrid::TRAPPED_CASEATION, Pos2D(x, y), 1.0);
  std::unique_ptr<Delivery> d = make();
  _grid.setAgent(Pos2D(2, 2), 0, d.get());
  for (int t = 10; t < 14; ++t)
    expectOneMove(*d, _grid, t, false);
  _grid.removeAgent(d.get());
}

// --- Copies ------------------------------------------------------------------------

TEST_F(DeliveryParticleTest, ACloneSharesNothingAndIsRePointedOnDemand)
{
  std::unique_ptr<Delivery> d = make();
  d->setNumExtDelivery(12.0);
  // Only the current list is overwritten, so the two lists now differ and the loop below would
  // notice if clone() filled one from the other.
  setShells(*d, {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}, {7.0, 8.0}});
  std::unique_ptr<Agent> a(d->clone());
  Delivery& c = dynamic_cast<Delivery&>(*a);
  EXPECT_EQ(d->getID(), c.getID());
  EXPECT_EQ(d->getSize(), c.getSize());
  EXPECT_EQ(12.0, c.getNumExtDelivery());
  for (bool current : {true, false})
  {
    const Delivery::DeliveryIntervalAbxConcList& from =
        current ? *d->getCurrentDeliveryIntervalAbxConcList() : *d->getNextDeliveryIntervalAbxConcList();
    const Delivery::DeliveryIntervalAbxConcList& to =
        current ? *c.getCurrentDeliveryIntervalAbxConcList() : *c.getNextDeliveryIntervalAbxConcList();
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t i = 0; i < from.size(); ++i)
    {
      EXPECT_NE(from[i], to[i]);
      for (std::size_t j = 0; j < 2; ++j)
      {
        EXPECT_NE((*from[i])[j], (*to[i])[j]);
        EXPECT_EQ((*from[i])[j]->getConcentration(), (*to[i])[j]->getConcentration());
        // The record pointers are copied as they stand, so the clone still refers to the source's
        // drug records until it is re-pointed.
        EXPECT_EQ(_records[j].get(), (*to[i])[j]->getAbxgrid());
      }
    }
  }
  (*(*c.getCurrentDeliveryIntervalAbxConcList())[1])[0]->setConcentration(-1.0);
  EXPECT_EQ(3.0, shell(*d, 1)[0]->getConcentration());

  AntibioticSimulationGrid x(Pos2D(5, 5));
  AntibioticSimulationGrid y(Pos2D(5, 5));
  // Grids are matched by position in both lists and in every shell, so the caller must pass them
  // in the order of the drug records.
  c.updateAllDeliveryIntervalAbxConcList({&x, &y});
  for (const Delivery::DeliveryIntervalAbxConcList* list :
       {c.getCurrentDeliveryIntervalAbxConcList(), c.getNextDeliveryIntervalAbxConcList()})
    for (const Delivery::AbxConcList* s : *list)
    {
      EXPECT_EQ(&x, (*s)[0]->getAbxgrid());
      EXPECT_EQ(&y, (*s)[1]->getAbxgrid());
    }
  EXPECT_EQ(_records[0].get(), shell(*d, 0)[0]->getAbxgrid());

  testing::internal::CaptureStderr();
  // Because pairing goes by index, a list of another length is refused. The details go to stderr
  // and the error itself says only "Fatal error", so both are checked.
  EXPECT_EQ("Fatal error", errorOf([&] { c.updateAllDeliveryIntervalAbxConcList({&x}); }));
  EXPECT_EQ("YbSimulation::clone:\nThe antibiotic concentration list for Delivery " + std::to_string(c.getID()) +
                " has size 2, which does not match the antibiotic simulation grid list size of 1.\n",
            testing::internal::GetCapturedStderr());
}

TEST_F(DeliveryParticleTest, TheLoaderParticleHoldsEmptyLists)
{
  // A default particle has no shells, and its mass vector has length zero instead of holding one
  // zero for each drug.
  Delivery d;
  EXPECT_EQ(1.0, d.getDegStatus());
  EXPECT_EQ(0.0, d.getSize());
  EXPECT_TRUE(d.getCurrentDeliveryIntervalAbxConcList()->empty());
  EXPECT_TRUE(d.getNextDeliveryIntervalAbxConcList()->empty());
  EXPECT_TRUE(d.getMassRemainVec().empty());
}

TEST_F(DeliveryParticleTest, MassRemainingSumsTheShells)
{
  std::unique_ptr<Delivery> d = make();
  // Loaded evenly: each drug's whole load.
  const std::vector<double> loaded = d->getMassRemainVec();
  ASSERT_EQ(2u, loaded.size());
  // The deviation is 0.5 here, so the radius is random and has to be read back. The load was
  // divided by the sphere's volume and is now multiplied by it again, and EXPECT_DOUBLE_EQ absorbs
  // the rounding of that round trip.
  const double r = 0.5 * d->getSize();
  EXPECT_DOUBLE_EQ(2e-9 / (4.188790204 * r * r * r) * 4.188790204 * r * r * r, loaded[0]);
  EXPECT_DOUBLE_EQ(6e-9, loaded[1]);
  setShells(*d, {{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {2.0, 0.0}});
  const double dr = d->getGridSize();
  const double v1 = 4.188790204 * dr * dr * dr;
  // Shell i spans radii from i * dr to (i + 1) * dr, so the fourth has 4 * 4 * 4 - 3 * 3 * 3 = 37
  // times the volume of the first. Concentrations of 1.0 and 2.0 then give 1 + 2 * 37 = 75 times
  // v1.
  const double v4 = 4.188790204 * (64.0 - 27.0) * dr * dr * dr;
  EXPECT_EQ((std::vector<double>{v1 + 2.0 * v4, 0.0}), d->getMassRemainVec());
}
}  // namespace
