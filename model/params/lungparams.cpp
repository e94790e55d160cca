#include "model/params/lungparams.h"

#include "model/params/paramfilehandler.h"
#include "model/params/params.h"

#include <boost/property_tree/ptree.hpp>

#include <iostream>
#include <stdexcept>
#include <locale>
#include <sstream>

namespace
{
// One line on standard error, numbers in the C locale.
template <class... T>
void report(const T&... parts)
{
  std::ostringstream s;
  s.imbue(std::locale::classic());
  (s << ... << parts);
  std::cerr << s.str() << "\n";
}
}  // namespace

// The relations between parameters that a range test cannot see. The two
// movement factors are tested first and end the checks on their own; the
// others are all reported.
bool checkParamConsistency(const Params& p)
{
  if (p.Core_Mac_movementBonusFactor < 1.0)
  {
    report("The Core Mac movement bonus factor of ", p.Core_Mac_movementBonusFactor, " is < 1.0.");
    return false;
  }
  if (p.Core_Tcell_movementBonusFactor < 1.0)
  {
    report("The Core Tcell movement bonus factor of ", p.Core_Tcell_movementBonusFactor, " is < 1.0.");
    return false;
  }

  bool ok = true;
  if (p.Core_Mac_nrIntMtbCInf >= p.Core_Mac_nrIntMtbBurstCInf)
  {
    report(" nrIntMtbCInf, ", p.Core_Mac_nrIntMtbCInf, ", is >= nrIntMtbBurstCInf, ", p.Core_Mac_nrIntMtbBurstCInf);
    ok = false;
  }

  // A zero in either threshold switches its check off.
  const double g = p.Mtb_Numbers_growthRateExtMtbCaseatedFrac;
  const double n = p.Mtb_Numbers_noGrowthExtMtbCaseatedFrac;
  if (g >= n && n != 0 && g != 0)
  {
    report(" noGrowthExtMtbCaseatedFrac, ", n, ", is < growthRateExtMtbCaseatedFrac, ", g);
    ok = false;
  }

  const int gi = p.Mtb_Numbers_growthRateExtMtbCaseated;
  const int ni = p.Mtb_Numbers_noGrowthExtMtbCaseated;
  if (gi >= ni && ni != 0 && gi != 0)
  {
    report(" noGrowthExtMtbCaseated, ", ni, ", is < growthRateExtMtbCaseated, ", gi);
    ok = false;
  }
  return ok;
}

bool checkLoadedParams(const Params& params, ParamFileHandler& handler)
{
  Params::ValidatorVisitor validator;
  validator._valid = true;
  params.visitProperties(validator);

  if (!validator._valid || !checkParamConsistency(params))
  {
    handler._status = PARAM_INVALID;
    return false;
  }
  return handler._status == PARAM_OK;
}

namespace
{
// The walk and the checks of a tree just read.
bool acceptReadTree(boost::property_tree::ptree& tree, Params& params, ParamFileHandler& handler)
{
  handler._pTree = &tree;
  handler._status = PARAM_OK;
  params.visitProperties(handler);

  // A set the walk already rejected is completed as far as its rows allow:
  // a derived value that a missing row makes undefined would only hide the
  // walk's own report. A pair the file gave in neither form is the user's to
  // see, whatever the walk found.
  const bool walkAccepted = handler._status == PARAM_OK;
  try
  {
    params.computeParams();
  }
  catch (const Params::DerivedValueError&)
  {
    if (walkAccepted)
      throw;
  }
  return checkLoadedParams(params, handler);
}
}  // namespace

bool loadParamFile(std::istream& in, boost::property_tree::ptree& tree, Params& params, ParamFileHandler& handler)
{
  handler.read(in, tree);
  return acceptReadTree(tree, params, handler);
}

bool loadParamFile(const std::string& fileName, boost::property_tree::ptree& tree, Params& params,
                   ParamFileHandler& handler)
{
  handler.readFile(fileName, tree);
  return acceptReadTree(tree, params, handler);
}
