#ifndef YB_MODEL_STATE_DRUGGRIDLAYERS_H
#define YB_MODEL_STATE_DRUGGRIDLAYERS_H

#include <cstddef>

class AntibioticGrid;

// The drug grid's layers that one edition alone has (the simulator's
// epithelium-bound drug): saved after the caseum-bound layer, and checked to
// hold n values once read. Defined in drugs_archive.cpp of simulator/state/
// and legacy/state/.
namespace druggridlayers
{
template <class Archive>
void serializeOwn(Archive& ar, AntibioticGrid& grid);
void checkOwn(const AntibioticGrid& grid, std::size_t n);
}  // namespace druggridlayers

#endif
