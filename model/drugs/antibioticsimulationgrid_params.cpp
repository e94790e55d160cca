// A drug record's parameters from the drug's elements of the parameter file,
// and its initial concentrations from the Init section.
#include "model/drugs/antibioticsimulationgrid.h"

#include <boost/property_tree/ptree.hpp>

#include <iostream>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace
{
// The whole text, blanks around it allowed, must convert to T, read in the C
// locale whatever the user's locale.
template <typename T>
bool parseWhole(const std::string& text, T& v)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T read{};
  in >> read;
  if (in.fail())
    return false;
  in >> std::ws;
  if (!in.eof())
    return false;
  v = read;
  return true;
}

template <typename T>
bool readDrugParam(const boost::property_tree::ptree& attributes, const std::string& section, const std::string& key,
                   T& field)
{
  const boost::optional<std::string> text = attributes.get_optional<std::string>(key);
  if (text && parseWhole(*text, field))
    return true;
  std::cerr << "Parameter " << key << " not found for antibiotic " << section << std::endl;
  return false;
}

// The attributes of a drug's element. An element without any holds none of
// the drug's parameters: that is said on standard error before the tree's
// own lookup error, which a caller may not show.
const boost::property_tree::ptree& attributesOf(const boost::property_tree::ptree& element, const std::string& name,
                                                const char* section, const std::string& path)
{
  if (!element.get_child_optional("<xmlattr>"))
    std::cerr << std::endl
              << "*** ERROR: Antibiotic " << name << " has no parameters in the " << section
              << " section of the parameter file: " << path << " has no attributes." << std::endl
              << std::endl;
  return element.get_child("<xmlattr>");
}

const char* const INIT_WHERE = "DrugSimulationGrid::initFromParameterFile: ";

[[noreturn]] void initFailure(const std::string& name, const std::string& detail)
{
  std::cerr << INIT_WHERE << name << detail << std::endl;
  throw std::runtime_error("Fatal error");
}
}  // namespace

bool AntibioticSimulationGrid::getDrugParam(const boost::property_tree::ptree& attributes, const std::string& section,
                                            const std::string& key, double& field)
{
  return readDrugParam(attributes, section, key, field);
}

bool AntibioticSimulationGrid::getDrugParam(const boost::property_tree::ptree& attributes, const std::string& section,
                                            const std::string& key, int& field)
{
  return readDrugParam(attributes, section, key, field);
}

void AntibioticSimulationGrid::loadParameters(const boost::property_tree::ptree& tree)
{
  const std::string drugsPath = "YB.Drugs." + _name;
  const std::string ddtsPath = "YB.DDTS." + _name;
  // An empty name (",INH" on the command line) would find "YB.Drugs" itself:
  // it is a drug without a section like any unknown name.
  const boost::optional<const boost::property_tree::ptree&> none;
  const boost::optional<const boost::property_tree::ptree&> drugs =
      _name.empty() ? none : tree.get_child_optional(drugsPath);
  const boost::optional<const boost::property_tree::ptree&> ddts =
      _name.empty() ? none : tree.get_child_optional(ddtsPath);

  if (!drugs)
  {
    std::cerr << "Antibiotic name " << _name << " does not exist in the Drug section of the parameter file."
              << std::endl;
    throw std::runtime_error("Fatal error reading Drug parameters");
  }
  readDrugsSection(attributesOf(*drugs, _name, "Drug", drugsPath), drugsPath);

  if (!ddts)
  {
    std::cerr << "Antibiotic name " << _name << " does not exist in the DDTS section of the parameter file."
              << std::endl;
    throw std::runtime_error("Fatal error reading DDTS drug parameters");
  }
  readDDTSSection(attributesOf(*ddts, _name, "DDTS", ddtsPath), ddtsPath);
}

// The keys in the order they are read (the order of their messages); a key
// that is missing keeps its field. The legacy edition has no vessel
// activity, partition choice, epithelium binding, cellular efflux or
// resistance keys, and reads the caseum unbinding rate.
void AntibioticSimulationGrid::readDrugsSection(const boost::property_tree::ptree& a, const std::string& s)
{
#if !YB_LEGACY
  getDrugParam(a, s, "vesselActivity", _vesselActivity);
  getDrugParam(a, s, "partitionUsingSteadyState", _partitionUsingSteadyState);
#endif
  getDrugParam(a, s, "degRateConst", _degRateConst);
  getDrugParam(a, s, "degRateConstInt", _degRateConstInt);
  getDrugParam(a, s, "diffusivity", _diffusivity);
  getDrugParam(a, s, "minDiffusivity", _minDiffusivity);
  getDrugParam(a, s, "kAbs", _kAbs);
  getDrugParam(a, s, "q", _q);
  getDrugParam(a, s, "volDistCentral", _volDistCentral);
  getDrugParam(a, s, "volDistPeriph", _volDistPeriph);
  getDrugParam(a, s, "clearance", _clearance);
  getDrugParam(a, s, "dose", _dose);
  getDrugParam(a, s, "dosageInterval", _dosageInterval);
  getDrugParam(a, s, "cellUptake", _cellUptake);
  getDrugParam(a, s, "vascularPermeability", _vascularPermeability);
  getDrugParam(a, s, "permCoeff", _permCoeff);
  getDrugParam(a, s, "intraActivity", _intraActivity);
  getDrugParam(a, s, "extraActivity", _extraActivity);
  getDrugParam(a, s, "c50Extra", _c50Extra);
  getDrugParam(a, s, "c50Intra", _c50Intra);
  getDrugParam(a, s, "c50Nonrep", _c50Nonrep);
  getDrugParam(a, s, "consumptionRate", _consumptionRate);
  getDrugParam(a, s, "consumptionHalfsat", _consumptionHalfSat);
  getDrugParam(a, s, "MIC", _mic);
  getDrugParam(a, s, "hillIntra", _hillIntra);
  getDrugParam(a, s, "hillExtra", _hillExtra);
  getDrugParam(a, s, "caseumUnboundFraction", _caseumUnboundFraction);
  getDrugParam(a, s, "caseumBindingRateConst", _caseumBindingRateConst);
#if YB_LEGACY
  getDrugParam(a, s, "caseumUnbindingRateConst", _caseumUnbindingRateConst);
#else
  getDrugParam(a, s, "epitheliumBindingKa", _epitheliumBindingKa);
  getDrugParam(a, s, "epitheliumBindingRateConst", _epitheliumBindingRateConst);
  getDrugParam(a, s, "cellularKout", _cellularKout);
#endif
  getDrugParam(a, s, "MW", _MW);
  getDrugParam(a, s, "resistRiskIndicatorFlag", _resistRiskIndicatorFlag);
  getDrugParam(a, s, "aucRiskLB", _aucRiskLB);
  getDrugParam(a, s, "aucRiskUP", _aucRiskUB);
  getDrugParam(a, s, "cmaxRiskLB", _cmaxRiskLB);
  getDrugParam(a, s, "cmaxRiskUP", _cmaxRiskUB);
#if !YB_LEGACY
  getDrugParam(a, s, "numberResistMutations", _numberResistMutations);
  getDrugParam(a, s, "relativeFitnessResist", _relativeFitnessResist);
  getDrugParam(a, s, "numberCompensatoryMutations", _numberCompensatoryMutations);
  getDrugParam(a, s, "foldIncreaseC50FromResistance", _foldIncreaseC50FromResistance);
  getDrugParam(a, s, "numTimeStepsEffluxInduction", _numTimeStepsEffluxInduction);
  getDrugParam(a, s, "minEffluxInduction", _minEffluxInduction);
  getDrugParam(a, s, "maxEffluxInduction", _maxEffluxInduction);
  getDrugParam(a, s, "concentrationChangeByEfflux", _concentrationChangeByEfflux);
  getDrugParam(a, s, "numberOfRandomMonoResistantBugsToAdd", _numberOfRandomMonoResistantBugsToAdd);
#endif
}

void AntibioticSimulationGrid::readDDTSSection(const boost::property_tree::ptree& a, const std::string& s)
{
  getDrugParam(a, s, "kAbs", _ddts_kAbs);
  getDrugParam(a, s, "q", _ddts_q);
  getDrugParam(a, s, "q_Zere", _ddts_q_Zere);
  getDrugParam(a, s, "volDistCentral", _ddts_volDistCentral);
  getDrugParam(a, s, "volDistPeriph", _ddts_volDistPeriph);
  getDrugParam(a, s, "volDistZere", _ddts_volDistZere);
  getDrugParam(a, s, "clearance", _ddts_clearance);
  getDrugParam(a, s, "elim_ABS", _ddts_elim_ABS);
  getDrugParam(a, s, "loadMass", _initialLoadMass);
  getDrugParam(a, s, "diff_diffusivity", _ddts_diff_diffusivity);
  getDrugParam(a, s, "diff_intDiffusivity", _ddts_diff_intDiffusivity);
  getDrugParam(a, s, "bulk_diffusivity", _ddts_bulk_diffusivity);
}

void AntibioticSimulationGrid::initFromParameterFile(const boost::property_tree::ptree& tree)
{
  for (const auto& element : tree.get_child("YB.Init"))
  {
    if (element.first == _name)
      applyInitElement(element.second.get_child("<xmlattr>"));
  }
}

void AntibioticSimulationGrid::applyInitElement(const boost::property_tree::ptree& attributes)
{
  const boost::optional<std::string> text = attributes.get_optional<std::string>("value");
  if (!text)
    initFailure(_name, ", no value was specified.");
  double v = 0.0;
  if (!parseWhole(*text, v))
    initFailure(_name, ", invalid value of  " + *text + ", it is not a number");
  if (v < 0.0)
    initFailure(_name, ", invalid value of  " + *text + ", it is < 0.0");

  AntibioticGrid& grid = *_currentGrid;
  const boost::optional<std::string> pos = attributes.get_optional<std::string>("pos");
  if (pos && *pos == "all")
  {
    for (int x = 0; x < _dim.x; ++x)
      for (int y = 0; y < _dim.y; ++y)
        grid.setFreeConcentration(Pos2D(x, y), v);
    return;
  }
  // The position reader's own errors (malformed or off the grid) propagate;
  // the run's drug list reports only that a record failed, so say why here.
  Pos2D p;
  try
  {
    p = Pos2D(attributes, Pos2D(_dim.x / 2, _dim.y / 2), _dim);
  }
  catch (const std::exception& e)
  {
    std::cerr << INIT_WHERE << _name << e.what() << std::endl;
    throw;
  }
  grid.setFreeConcentration(p, v);
}
