/*
 * Saves and loads a Delivery through one element sequence, the Agent base first, so the order here
 * is the order in the file. Loading also range-checks both states, frees the shell lists held
 * before and refuses a file that gives both pointers one list.
 */
#include "model/state/archive.h"

#include "model/agent/delivery.h"
#include "model/drugs/antibioticconcentration.h"

using boost::serialization::make_nvp;

template <class Archive>
void Delivery::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("Agent", boost::serialization::base_object<Agent>(*this));
  enumElement(ar, "_state", _state, DELIVERY_EXT, DELIVERY_DEAD, "Delivery _state");
  enumElement(ar, "_nextState", _nextState, DELIVERY_EXT, DELIVERY_DEAD, "Delivery _nextState");
  ar& make_nvp("_size", _size);
  ar& make_nvp("_currSize", _currSize);
  ar& make_nvp("_charge", _charge);
  ar& make_nvp("_degStatus", _degStatus);
  ar& make_nvp("_targetLigand", _targetLigand);
  ar& make_nvp("_releaseType", _releaseType);
  if constexpr (Archive::is_loading::value)
  {
    // The particle owns both shell lists: the read ones replace its own.
    deleteDeliveryIntervalAbxConcList(_pCurrentDeliveryIntervalAbxConcList);
    deleteDeliveryIntervalAbxConcList(_pNextDeliveryIntervalAbxConcList);
    // Cleared so that neither pointer is left on a freed list if a read below throws.
    _pCurrentDeliveryIntervalAbxConcList = nullptr;
    _pNextDeliveryIntervalAbxConcList = nullptr;
  }
  ar& make_nvp("_pCurrentDeliveryIntervalAbxConcList", _pCurrentDeliveryIntervalAbxConcList);
  ar& make_nvp("_pNextDeliveryIntervalAbxConcList", _pNextDeliveryIntervalAbxConcList);
  if constexpr (Archive::is_loading::value)
  {
    // The archive restores an object saved once as one object, so both elements can yield the same
    // address; two null pointers are accepted.
    if (_pCurrentDeliveryIntervalAbxConcList != nullptr &&
        _pCurrentDeliveryIntervalAbxConcList == _pNextDeliveryIntervalAbxConcList)
    {
      // Dropped before the throw so that only one pointer still owns the list and it is not freed
      // twice.
      _pNextDeliveryIntervalAbxConcList = nullptr;
      throw InvalidSavedState("Delivery _pNextDeliveryIntervalAbxConcList is the list of "
                              "_pCurrentDeliveryIntervalAbxConcList");
    }
  }
  ar& make_nvp("_gridSize", _gridSize);
  ar& make_nvp("_numIntDelivery", _numIntDelivery);
  ar& make_nvp("_numExtDelivery", _numExtDelivery);
}

YB_INSTANTIATE_ARCHIVES(Delivery)
