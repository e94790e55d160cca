#ifndef YB_MODEL_DRUGS_PROPAGATIONFACTORSOURCE_H
#define YB_MODEL_DRUGS_PROPAGATIONFACTORSOURCE_H

#include <vector>

// What a drug record asks of the diffusion solver it is made for: the
// propagation factors of its diffusivity and decay over one diffusion step.
// The spectral solver (methods 5 and 6) fills them; any other method leaves
// them as they are. Asked once per record when it is made or reloaded, never
// in a diffusion step.
class PropagationFactorSource
{
public:
  // A solver of method 5 or 6 that is not the spectral solver throws
  // std::runtime_error, naming the method.
  virtual void setupPropagationFactors(std::vector<double>& pMat, double diffusivity, double degRateConst) const = 0;

protected:
  PropagationFactorSource() = default;
  PropagationFactorSource(const PropagationFactorSource&) = default;
  PropagationFactorSource& operator=(const PropagationFactorSource&) = default;
  ~PropagationFactorSource() = default;
};

#endif
