#ifndef YB_MODEL_PARAMS_LUNGPARAMS_H
#define YB_MODEL_PARAMS_LUNGPARAMS_H

#include <boost/property_tree/ptree_fwd.hpp>
#include <iosfwd>
#include <string>

class Params;
class ParamFileHandler;

// The five consistency checks between parameters of a loaded and completed
// set; writes one line to standard error per failure and returns whether all
// passed. Shared by start-up and the parameter editor's Load.
bool checkParamConsistency(const Params& params);

// Accepts or rejects a set that was just loaded by handler and completed by
// Params::computeParams: the range validation, then the consistency checks
// between parameters, each failure reported on standard error. Returns true
// when every check passed and handler._status is PARAM_OK. A failed check
// sets handler._status to PARAM_INVALID; otherwise the status is left as the
// load walk set it. The set itself is not changed.
bool checkLoadedParams(const Params& params, ParamFileHandler& handler);

// The whole load of a parameter file into params: read the document into
// tree (a malformed document throws the reader's error), walk every row,
// complete the set with Params::computeParams (its errors propagate) and run
// checkLoadedParams. Returns whether the set was accepted; every problem has
// been reported on standard error. When the walk has already rejected the
// set, a Params::DerivedValueError of computeParams is not raised over the
// walk's report; its "not specified" errors always propagate.
bool loadParamFile(std::istream& in, boost::property_tree::ptree& tree, Params& params, ParamFileHandler& handler);
// The same for the file fileName (ParamFileHandler::readFile): a name that
// is not a regular file throws NotRegularFile before anything is read.
bool loadParamFile(const std::string& fileName, boost::property_tree::ptree& tree, Params& params,
                   ParamFileHandler& handler);

#endif
