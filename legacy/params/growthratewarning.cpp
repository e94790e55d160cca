#include "legacy/params/growthratewarning.h"

#include "model/params/params.h"

#include <locale>
#include <ostream>
#include <sstream>

void warnOfGrowthFactors(const Params& p, std::ostream& err)
{
  const struct
  {
    double value;
    const ParamDescriptor<double>& desc;
  } rates[] = {{p.Mtb_Numbers_growthRateIntMtb, p.Mtb_Numbers_growthRateIntMtb_desc},
               {p.Mtb_Numbers_growthRateIntMtbMin, p.Mtb_Numbers_growthRateIntMtbMin_desc},
               {p.Mtb_Numbers_growthRateIntMtbMax, p.Mtb_Numbers_growthRateIntMtbMax_desc},
               {p.Mtb_Numbers_growthRateExtMtb, p.Mtb_Numbers_growthRateExtMtb_desc},
               {p.Mtb_Numbers_growthRateExtMtbMin, p.Mtb_Numbers_growthRateExtMtbMin_desc},
               {p.Mtb_Numbers_growthRateExtMtbMax, p.Mtb_Numbers_growthRateExtMtbMax_desc}};
  for (const auto& rate : rates)
  {
    if (!rate.desc._fromFile || !(rate.value >= 1.0))
      continue;
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << "*** WARNING: " << rate.desc._fullPath << " is " << rate.value
         << ": a growth rate is the fraction by which the bacteria grow in a time step, not a factor.";
    err << line.str() << std::endl;
  }
}
