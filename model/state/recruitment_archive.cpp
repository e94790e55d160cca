// The blood side of a saved state: the recruitment strategy and the vascular
// sources' blood values and particles (the simulator's lymphatics queue is
// in simulator/state/lymphaticszere_archive.cpp). They share
// one file so that the strategies' export keys are linked with the model
// whenever the root writes the vascular side.
#include "model/state/archive.h"

#include "model/agentbase/agent.h"
#include "model/agent/delivery.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/recruitment/recruitmentln.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/recruitment/recruitmentprob.h"
#include "model/vascular/vascular.h"

// The strings are the class names under which a strategy held by a base pointer is recorded in the
// file. XmlStateIArchive looks the class up by this name and refuses one it cannot find, so
// changing a string makes existing states unreadable.
BOOST_CLASS_EXPORT_KEY2(RecruitmentLn, "RecruitmentLn")
BOOST_CLASS_EXPORT_KEY2(RecruitmentLnODE, "RecruitmentLnODE")
BOOST_CLASS_EXPORT_KEY2(RecruitmentProb, "RecruitmentProb")
BOOST_CLASS_EXPORT_IMPLEMENT(RecruitmentLn)
BOOST_CLASS_EXPORT_IMPLEMENT(RecruitmentLnODE)
BOOST_CLASS_EXPORT_IMPLEMENT(RecruitmentProb)

using boost::serialization::base_object;
using boost::serialization::make_nvp;

// The base has no fields to save, but the function must exist because the derived strategies pass
// their base through the archive.
template <class Archive>
void RecruitmentBase::serialize(Archive&, const unsigned int)
{
}

// Adds no fields of its own; the element holds just the base.
template <class Archive>
void RecruitmentProb::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("RecruitmentBase", base_object<RecruitmentBase>(*this));
}

template <class Archive>
void RecruitmentLn::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("RecruitmentBase", base_object<RecruitmentBase>(*this));
  // Follows the base element, so own fields come before whatever RecruitmentLnODE adds after its
  // nested RecruitmentLn.
  serializeOwn(ar);
}

template <class Archive>
void RecruitmentLnODE::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("RecruitmentLn", base_object<RecruitmentLn>(*this));
  ar& make_nvp("_odeInitialConditions", _odeInitialConditions);
// The element takes its name from the member: _dt becomes make_nvp("_dt", _dt). Renaming a member
// therefore renames its element in the file.
#define YB_LN_ODE_COEFFICIENT(name) ar& make_nvp(#name, name)
  // The rows below are in file order, and a load reads them in that same order. If _Sn4 and _Sn8
  // changed places here, an existing file would fail in XmlStateIArchive::load_end, which compares
  // each nested end tag with the expected name.
  YB_LN_ODE_COEFFICIENT(_dt);
  YB_LN_ODE_COEFFICIENT(_alfa);
  YB_LN_ODE_COEFFICIENT(_lambda);
  YB_LN_ODE_COEFFICIENT(_Sn4);
  YB_LN_ODE_COEFFICIENT(_Sn8);
  YB_LN_ODE_COEFFICIENT(_hs1);
  YB_LN_ODE_COEFFICIENT(_hs10);
  YB_LN_ODE_COEFFICIENT(_hs11);
  YB_LN_ODE_COEFFICIENT(_hs13);
  YB_LN_ODE_COEFFICIENT(_hs14);
  YB_LN_ODE_COEFFICIENT(_hs17);
  YB_LN_ODE_COEFFICIENT(_hs4);
  YB_LN_ODE_COEFFICIENT(_hs5);
  YB_LN_ODE_COEFFICIENT(_hs8);
  YB_LN_ODE_COEFFICIENT(_k1);
  YB_LN_ODE_COEFFICIENT(_k10);
  YB_LN_ODE_COEFFICIENT(_k11);
  YB_LN_ODE_COEFFICIENT(_k12);
  YB_LN_ODE_COEFFICIENT(_k13);
  YB_LN_ODE_COEFFICIENT(_k14);
  YB_LN_ODE_COEFFICIENT(_k15);
  YB_LN_ODE_COEFFICIENT(_k16);
  YB_LN_ODE_COEFFICIENT(_k17);
  YB_LN_ODE_COEFFICIENT(_k2);
  YB_LN_ODE_COEFFICIENT(_k3);
  YB_LN_ODE_COEFFICIENT(_k4);
  YB_LN_ODE_COEFFICIENT(_k5);
  YB_LN_ODE_COEFFICIENT(_k6);
  YB_LN_ODE_COEFFICIENT(_k7);
  YB_LN_ODE_COEFFICIENT(_k8);
  YB_LN_ODE_COEFFICIENT(_mu1);
  YB_LN_ODE_COEFFICIENT(_mu2);
  YB_LN_ODE_COEFFICIENT(_mu3);
  YB_LN_ODE_COEFFICIENT(_mu4);
  YB_LN_ODE_COEFFICIENT(_mu5);
  YB_LN_ODE_COEFFICIENT(_mu6);
  YB_LN_ODE_COEFFICIENT(_mu7);
  YB_LN_ODE_COEFFICIENT(_rho1);
  YB_LN_ODE_COEFFICIENT(_Wp4);
  YB_LN_ODE_COEFFICIENT(_xi11);
  YB_LN_ODE_COEFFICIENT(_xi12);
  YB_LN_ODE_COEFFICIENT(_xi2);
  YB_LN_ODE_COEFFICIENT(_xi3);
  YB_LN_ODE_COEFFICIENT(_xi5);
  YB_LN_ODE_COEFFICIENT(_xi6);
  YB_LN_ODE_COEFFICIENT(_xi8);
  YB_LN_ODE_COEFFICIENT(_xi9);
  // _xi1, _xi4, _xi7 and _xi10 stand apart from the other _xi rows; sorting them in would change
  // the file format.
  YB_LN_ODE_COEFFICIENT(_xi1);
  YB_LN_ODE_COEFFICIENT(_xi4);
  YB_LN_ODE_COEFFICIENT(_xi7);
  YB_LN_ODE_COEFFICIENT(_xi10);
  YB_LN_ODE_COEFFICIENT(_mu8);
  YB_LN_ODE_COEFFICIENT(_mu9);
  // New coefficients cannot simply be added among these rows: a state written without them has no
  // element to read at that place.
  YB_LN_ODE_COEFFICIENT(_Senc4);
  YB_LN_ODE_COEFFICIENT(_Semnc4);
  YB_LN_ODE_COEFFICIENT(_Senc8);
  YB_LN_ODE_COEFFICIENT(_Semnc8);
  YB_LN_ODE_COEFFICIENT(_singleCellConcentration);
#undef YB_LN_ODE_COEFFICIENT
}

template <class Archive>
void Vascular::serialize(Archive& ar, const unsigned int)
{
  // The blood values come first and the two delivery lists last, each under its member's name.
  ar& make_nvp("_bloodConcentrationIL10", _bloodConcentrationIL10);
  ar& make_nvp("_bloodConcentrationTNF", _bloodConcentrationTNF);
  ar& make_nvp("_bloodConcentrationEtan", _bloodConcentrationEtan);
  ar& make_nvp("_bloodConcentrationInfliximab", _bloodConcentrationInfliximab);
  ar& make_nvp("_bloodConcentrationEtanTNF", _bloodConcentrationEtanTNF);
  ar& make_nvp("_bloodConcentrationIfx1TNF", _bloodConcentrationIfx1TNF);
  ar& make_nvp("_bloodConcentrationIfx2TNF", _bloodConcentrationIfx2TNF);
  ar& make_nvp("_bloodConcentrationIfx3TNF", _bloodConcentrationIfx3TNF);
  ar& make_nvp("_deliveryList", _deliveryList);
  ar& make_nvp("_intDeliveryList", _intDeliveryList);
}

// RecruitmentBase is instantiated as well, since the derived strategies' serialize functions reach
// it through base_object.
YB_INSTANTIATE_ARCHIVES(RecruitmentBase)
YB_INSTANTIATE_ARCHIVES(RecruitmentProb)
YB_INSTANTIATE_ARCHIVES(RecruitmentLn)
YB_INSTANTIATE_ARCHIVES(RecruitmentLnODE)
YB_INSTANTIATE_ARCHIVES(Vascular)
