// What the legacy edition lacks is absent from its build, not merely unused:
// the epithelium-bound drug, resistance and efflux, TGF-beta dynamics and
// fibroblasts. Built into both model test programs, so every check below is
// seen to hold both ways: each detector finds its member in the simulator.

#include "model/agentbase/modelswitches.h"
#include "model/agentbase/stepswitches.h"
#include "model/core/edition.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace
{
// One detector per member: true when the expression names something.
#define YB_DETECTOR(trait, expression)                                \
  template <class T, class = void>                                    \
  struct trait : std::false_type                                      \
  {                                                                   \
  };                                                                  \
  template <class T>                                                  \
  struct trait<T, std::void_t<decltype(expression)>> : std::true_type \
  {                                                                   \
  };

// The epithelium-bound drug.
YB_DETECTOR(HasEpitheliumLayer, std::declval<T&>()._epithBnd_grid)
YB_DETECTOR(HasEpitheliumBinding, std::declval<T&>().getEpitheliumBindingKa())
YB_DETECTOR(HasEpitheliumRate, std::declval<T&>().getEpitheliumBindingRateConst())
YB_DETECTOR(HasCellularEfflux, std::declval<T&>().getCellularKout())
YB_DETECTOR(HasDrugPartitionByRates, std::declval<T&>().getStepper(ODESolvers::RK4, 4))
// Resistance and efflux of the drug record, its counters and the bacterium's state.
YB_DETECTOR(HasResistMutations, std::declval<T&>().getNumberResistMutations())
YB_DETECTOR(HasEffluxFactor, std::declval<T&>().getConcentrationChangeByEfflux())
YB_DETECTOR(HasMonoResistantSeeding, std::declval<T&>().getNumberOfRandomMonoResistantBugsToAdd())
YB_DETECTOR(HasResistantCounter, std::declval<T&>().getResistant())
YB_DETECTOR(HasEffluxCounter, std::declval<T&>().getDoubleEffluxInduced())
YB_DETECTOR(HasResistanceFlag, std::declval<T&>().getIsGeneticallyResistant())
YB_DETECTOR(HasOwnC50, std::declval<T&>().setMtbSpecificC50Extra(1.0))
YB_DETECTOR(HasEffluxPumps, std::declval<T&>().getHasEffluxPumps())
YB_DETECTOR(HasEffluxHistory, std::declval<T&>().getTimeInEffluxInducingRange())
YB_DETECTOR(CountsResistant, std::declval<T&>().updateResistantCounts())
YB_DETECTOR(InducesEffluxPumps, std::declval<T&>().updateEffluxPumpsExtracellular(true, 0, Pos2D()))
YB_DETECTOR(TurnsResistant, std::declval<T&>().isResistant())
// The TGF-beta and fibroblast switches, and their accessors.
YB_DETECTOR(HasTgfbrDynamics, std::declval<T&>().tgfbrDynamics)
YB_DETECTOR(HasTgfbDepletionStep, std::declval<T&>().tgfbDepletionTimeStep)
YB_DETECTOR(HasFibroblastLatch, std::declval<T&>().fibroblastProliferationBegun)
YB_DETECTOR(ReadsTgfbrDynamics, std::declval<T&>().getTgfbrDynamics())
YB_DETECTOR(SetsTgfbDepletion, std::declval<T&>().setTgfbDepletionTimeStep(0))
YB_DETECTOR(ReadsFibroblastLatch, std::declval<T&>().getFibroblastProliferationBegun())
// Only the legacy edition unbinds drug from caseum at a rate of its own.
YB_DETECTOR(HasCaseumUnbinding, std::declval<T&>().getCaseumUnbindingRateConst())
#undef YB_DETECTOR

constexpr bool SIMULATOR = !LEGACY_EDITION;

static_assert(HasEpitheliumLayer<AntibioticGrid>::value == SIMULATOR);
static_assert(HasEpitheliumBinding<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasEpitheliumRate<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasCellularEfflux<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasDrugPartitionByRates<AntibioticSimulationGrid>::value == SIMULATOR);

static_assert(HasResistMutations<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasEffluxFactor<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasMonoResistantSeeding<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasResistantCounter<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasEffluxCounter<AntibioticSimulationGrid>::value == SIMULATOR);
static_assert(HasResistanceFlag<AntibioticConcentration>::value == SIMULATOR);
static_assert(HasOwnC50<AntibioticConcentration>::value == SIMULATOR);
static_assert(HasEffluxPumps<AntibioticConcentration>::value == SIMULATOR);
static_assert(HasEffluxHistory<AntibioticConcentration>::value == SIMULATOR);
static_assert(CountsResistant<MtbGroup>::value == SIMULATOR);
static_assert(InducesEffluxPumps<MtbGroup>::value == SIMULATOR);
static_assert(TurnsResistant<Mtb>::value == SIMULATOR);

static_assert(HasTgfbrDynamics<ModelSwitches>::value == SIMULATOR);
static_assert(HasTgfbDepletionStep<ModelSwitches>::value == SIMULATOR);
static_assert(HasFibroblastLatch<ModelSwitches>::value == SIMULATOR);
static_assert(ReadsTgfbrDynamics<YbSimulation>::value == SIMULATOR);
static_assert(SetsTgfbDepletion<YbSimulation>::value == SIMULATOR);
static_assert(ReadsFibroblastLatch<YbSimulation>::value == SIMULATOR);

static_assert(HasCaseumUnbinding<AntibioticSimulationGrid>::value == LEGACY_EDITION);

// A step's TGF-beta switches are per step in the simulator; in the legacy
// edition they are constants of the type, so every test of them is settled
// by the compiler.
static_assert(std::is_member_object_pointer_v<decltype(&StepSwitches::tgfbrDynamics)> == SIMULATOR);
static_assert(std::is_member_object_pointer_v<decltype(&StepSwitches::tgfbDepletion)> == SIMULATOR);

// The per-drug statistics columns end where the edition's record does.
TEST(EditionMembersTest, TheDrugColumnsEndWithTheEditionsLastCounter)
{
  const auto& headers = AntibioticSimulationGrid::antibioticStatHeaders;
  EXPECT_EQ(headers.size(), LEGACY_EDITION ? 34u : 82u);
  EXPECT_EQ(std::string(headers[AntibioticSimulationGrid::FIRST_INTEGER_STAT_COLUMN - 1]), "_AtRiskComps");
  EXPECT_EQ(std::string(headers.back()), LEGACY_EDITION ? "_AtRiskComps" : "_doubleEffluxInducedTotMtb");
}

// A bacterium of the legacy edition is killed with its drug's C50s and the
// concentration as it is; the simulator's keeps C50s of its own, copied at
// first, and sees less drug while its pumps are on.
TEST(EditionMembersTest, ABacteriumsC50sAndConcentrationFollowItsEdition)
{
  AntibioticSimulationGrid drug(Pos2D(2, 2));
  drug.setC50Extra(0.5);
  drug.setC50Intra(0.25);
  drug.setC50Nonrep(2.0);
  const AntibioticConcentration entry(&drug);
  drug.setC50Extra(4.0);
  EXPECT_EQ(entry.getMtbSpecificC50Extra(), LEGACY_EDITION ? 4.0 : 0.5);
  EXPECT_EQ(entry.getMtbSpecificC50Intra(), 0.25);
  EXPECT_EQ(entry.getMtbSpecificC50Nonrep(), 2.0);
  EXPECT_EQ(entry.effectiveConcentration(3.0), 3.0);
#if !YB_LEGACY
  drug.setConcentrationChangeByEfflux(0.25);
  AntibioticConcentration pumping(&drug);
  pumping.setHasEffluxPumps(true);
  EXPECT_EQ(pumping.effectiveConcentration(3.0), 0.75);
#endif
}
}  // namespace
