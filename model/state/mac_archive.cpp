#include "model/agent/dcellzere.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/delivery.h"
#include "model/mtb/mtbgroup.h"
#include "model/state/archive.h"

template <class Archive>
void Mac::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Agent", boost::serialization::base_object<Agent>(*this));
  ar& make_nvp("state", state);
  ar& make_nvp("nextState", nextState);
  ar& make_nvp("intMtb", intMtb);
  ar& make_nvp("intDelivery", intDelivery);
  ar& make_nvp("nutrients", nutrients);
  ar& make_nvp("abxConcentrationList", abxConcentrationList);
  ar& make_nvp("NFkB", NFkB);
  ar& make_nvp("nfkbCounter", nfkbCounter);
  ar& make_nvp("stat1", stat1);
  ar& make_nvp("stat3", stat3);
  ar& make_nvp("stat3Counter", stat3Counter);
  ar& make_nvp("stat1Counter", stat1Counter);
  ar& make_nvp("activationTime", activationTime);
  ar& make_nvp("stat1Time", stat1Time);
  ar& make_nvp("nfkbTime", nfkbTime);
  ar& make_nvp("stat3Time", stat3Time);
  ar& make_nvp("stat1Genes", stat1Genes);
  ar& make_nvp("stat3Genes", stat3Genes);
  ar& make_nvp("nfkbGenes", nfkbGenes);
  ar& make_nvp("m1m2ScalingFactorPro", m1m2ScalingFactorPro);
  ar& make_nvp("m1m2ScalingFactorAnti", m1m2ScalingFactorAnti);
  ar& make_nvp("exposedToMtb", exposedToMtb);
  ar& make_nvp("intMtbTime", intMtbTime);
  ar& make_nvp("reducedTGFBSecretionEndTimestep", reducedTGFBSecretionEndTimestep);
}

template <class Archive>
void DCellZere::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Mac", boost::serialization::base_object<Mac>(*this));
  ar& make_nvp("_stimulated", _stimulated);
  ar& make_nvp("_exitTime", _exitTime);
  ar& make_nvp("_stressProfile", _stressProfile);
}

YB_INSTANTIATE_ARCHIVES(Mac)
YB_INSTANTIATE_ARCHIVES(DCellZere)
