#include "model/agent/mac.h"

#include "model/agent/delivery.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/mtb/mtbgroupcopy.h"

#include <typeinfo>

namespace
{
// Entries made by a clone are plain drug states; only those are overwritten.
bool assignsInPlace(const std::vector<AntibioticConcentration*>& to, const std::vector<AntibioticConcentration*>& from)
{
  if (to.size() != from.size())
    return false;
  for (const AntibioticConcentration* c : to)
    if (typeid(*c) != typeid(AntibioticConcentration))
      return false;
  return true;
}
}  // namespace

void Mac::assign(const Mac& o)
{
  assignOwned(o);
  Agent::operator=(o);
#define YB_MAC_FIELD(savedIn, type, member, newCell, loadedCell) member = o.member;
#define YB_MAC_OWNED(savedIn, type, member)
#include "model/agent/macfields.def"
}

// Each owned part is replaced only once its copy exists, so a failure
// leaves this macrophage owning everything it points to.
void Mac::assignOwned(const Mac& o)
{
  MtbGroupCopy::into(intMtb, o.intMtb);
  if (assignsInPlace(abxConcentrationList, o.abxConcentrationList))
  {
    for (std::size_t i = 0; i < abxConcentrationList.size(); ++i)
      *abxConcentrationList[i] = *o.abxConcentrationList[i];
  }
  else
  {
    std::vector<AntibioticConcentration*> drugs(o.abxConcentrationList.size(), nullptr);
    try
    {
      AntibioticConcentration::cloneAntibioticConcentrationList(o.abxConcentrationList, drugs);
    }
    catch (...)
    {
      for (AntibioticConcentration* c : drugs)
        delete c;
      throw;
    }
    drugs.swap(abxConcentrationList);
    for (AntibioticConcentration* c : drugs)
      delete c;
  }
  // Held particles are rare: they are copied afresh.
  if (intDelivery.empty() && o.intDelivery.empty())
    return;
  std::vector<Delivery*> particles;
  try
  {
    cloneParticles(o.intDelivery, particles);
  }
  catch (...)
  {
    deleteParticles(particles);
    throw;
  }
  particles.swap(intDelivery);
  deleteParticles(particles);
}
