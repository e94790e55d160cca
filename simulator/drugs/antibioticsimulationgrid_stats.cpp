// The resistance and efflux counters of a drug record's statistics.
#include "model/drugs/antibioticsimulationgrid.h"

namespace
{
// The four counts of a counter from column index i on.
void putCounter(const DrugMtbStat& s, std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT>& v, int i)
{
  // Fills four neighbouring columns, so i + 3 must still lie inside the array.
  v[i] = s.getExtMtb();
  v[i + 1] = s.getNonrepExtMtb();
  v[i + 2] = s.getIntMtb();
  v[i + 3] = s.getTotMtb();
}
}  // namespace

void AntibioticSimulationGrid::resetStepCounters()
{
  // The cumulative counters are left out on purpose of their totals: they run on across steps,
  // while these seven start again from zero.
  for (DrugMtbStat* s : {&_resistant, &_mdr, &_compensatedResistant, &_mdrCompensatedResistant,
                         &_mdrDoubleCompensatedResistant, &_effluxInduced, &_doubleEffluxInduced})
    s->reset();
}

void AntibioticSimulationGrid::putCounterValues(std::array<double, STAT_COLUMN_COUNT>& v) const
{
  // The order of this table fixes the column of each counter. Entry k fills the four columns from
  // FIRST_INTEGER_STAT_COLUMN + 4 * k, so _cumResistant, at k = 5, starts 20 columns after the
  // first. Moving an entry moves its columns, and a new one needs the loop bound raised too.
  const DrugMtbStat* counters[] = {&_resistant,
                                   &_mdr,
                                   &_compensatedResistant,
                                   &_mdrCompensatedResistant,
                                   &_mdrDoubleCompensatedResistant,
                                   &_cumResistant,
                                   &_cumMdr,
                                   &_cumCompensated,
                                   &_cumMdrCompensatedResistant,
                                   &_cumMdrDoubleCompensated,
                                   &_effluxInduced,
                                   &_doubleEffluxInduced};
  for (int k = 0; k < 12; ++k)
    putCounter(*counters[k], v, FIRST_INTEGER_STAT_COLUMN + 4 * k);
}

double AntibioticSimulationGrid::lymphNodeConcentration() const
{
  // A distribution volume of zero yields a concentration of 0 instead of a division by zero.
  return _ddts_volDistZere == 0.0 ? 0.0 : _zereCompConcentration / _ddts_volDistZere;
}
