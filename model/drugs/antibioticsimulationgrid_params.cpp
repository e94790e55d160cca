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

// A key of a drug's Drugs element and the field, a double or an int, it
// fills.
struct DrugKey
{
  DrugKey(const char* name, double AntibioticSimulationGrid::*field) : key(name), real(field) {}
  DrugKey(const char* name, int AntibioticSimulationGrid::*field) : key(name), whole(field) {}
  const char* key;
  double AntibioticSimulationGrid::*real = nullptr;
  int AntibioticSimulationGrid::*whole = nullptr;
};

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
  readDrugsSection(attributesOf(*drugs, _name, "Drug", drugsPath), sectionInMessages(drugsPath));

  if (!ddts)
  {
    std::cerr << "Antibiotic name " << _name << " does not exist in the DDTS section of the parameter file."
              << std::endl;
    throw std::runtime_error("Fatal error reading DDTS drug parameters");
  }
  readDDTSSection(attributesOf(*ddts, _name, "DDTS", ddtsPath), sectionInMessages(ddtsPath));
}

// The keys in the order they are read (the order of their messages); a key
// that is missing keeps its field. The legacy edition has no vessel
// activity, partition choice, epithelium binding, cellular efflux or
// resistance keys, and reads the caseum unbinding rate.
void AntibioticSimulationGrid::readDrugsSection(const boost::property_tree::ptree& a, const std::string& s)
{
  using G = AntibioticSimulationGrid;
  // clang-format off
  static const DrugKey KEYS[] = {
      YB_ROW_IN(SIM, {"vesselActivity", &G::_vesselActivity},)
      YB_ROW_IN(SIM, {"partitionUsingSteadyState", &G::_partitionUsingSteadyState},)
      {"degRateConst", &G::_degRateConst},
      {"degRateConstInt", &G::_degRateConstInt},
      {"diffusivity", &G::_diffusivity},
      {"minDiffusivity", &G::_minDiffusivity},
      {"kAbs", &G::_kAbs},
      {"q", &G::_q},
      {"volDistCentral", &G::_volDistCentral},
      {"volDistPeriph", &G::_volDistPeriph},
      {"clearance", &G::_clearance},
      {"dose", &G::_dose},
      {"dosageInterval", &G::_dosageInterval},
      {"cellUptake", &G::_cellUptake},
      {"vascularPermeability", &G::_vascularPermeability},
      {"permCoeff", &G::_permCoeff},
      {"intraActivity", &G::_intraActivity},
      {"extraActivity", &G::_extraActivity},
      {"c50Extra", &G::_c50Extra},
      {"c50Intra", &G::_c50Intra},
      {"c50Nonrep", &G::_c50Nonrep},
      {"consumptionRate", &G::_consumptionRate},
      {"consumptionHalfsat", &G::_consumptionHalfSat},
      {"MIC", &G::_mic},
      {"hillIntra", &G::_hillIntra},
      {"hillExtra", &G::_hillExtra},
      {"caseumUnboundFraction", &G::_caseumUnboundFraction},
      {"caseumBindingRateConst", &G::_caseumBindingRateConst},
      YB_ROW_IN(LEGACY, {"caseumUnbindingRateConst", &G::_caseumUnbindingRateConst},)
      YB_ROW_IN(SIM, {"epitheliumBindingKa", &G::_epitheliumBindingKa},)
      YB_ROW_IN(SIM, {"epitheliumBindingRateConst", &G::_epitheliumBindingRateConst},)
      YB_ROW_IN(SIM, {"cellularKout", &G::_cellularKout},)
      {"MW", &G::_MW},
      {"resistRiskIndicatorFlag", &G::_resistRiskIndicatorFlag},
      {"aucRiskLB", &G::_aucRiskLB},
      {"aucRiskUP", &G::_aucRiskUB},
      {"cmaxRiskLB", &G::_cmaxRiskLB},
      {"cmaxRiskUP", &G::_cmaxRiskUB},
      YB_ROW_IN(SIM, {"numberResistMutations", &G::_numberResistMutations},)
      YB_ROW_IN(SIM, {"relativeFitnessResist", &G::_relativeFitnessResist},)
      YB_ROW_IN(SIM, {"numberCompensatoryMutations", &G::_numberCompensatoryMutations},)
      YB_ROW_IN(SIM, {"foldIncreaseC50FromResistance", &G::_foldIncreaseC50FromResistance},)
      YB_ROW_IN(SIM, {"numTimeStepsEffluxInduction", &G::_numTimeStepsEffluxInduction},)
      YB_ROW_IN(SIM, {"minEffluxInduction", &G::_minEffluxInduction},)
      YB_ROW_IN(SIM, {"maxEffluxInduction", &G::_maxEffluxInduction},)
      YB_ROW_IN(SIM, {"concentrationChangeByEfflux", &G::_concentrationChangeByEfflux},)
      YB_ROW_IN(SIM, {"numberOfRandomMonoResistantBugsToAdd", &G::_numberOfRandomMonoResistantBugsToAdd},)
  };
  // clang-format on
  for (const DrugKey& k : KEYS)
  {
    if (k.real)
      getDrugParam(a, s, k.key, this->*k.real);
    else
      getDrugParam(a, s, k.key, this->*k.whole);
  }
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
