#ifndef YB_MODEL_PARAMS_PARAMFILEHANDLER_H
#define YB_MODEL_PARAMS_PARAMFILEHANDLER_H

#include "model/core/inputfile.h"
#include "model/params/paramdescriptor.h"

#include <boost/property_tree/ptree_fwd.hpp>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

// Load status of a parameter file. A later problem overwrites an earlier one;
// callers only compare the status with PARAM_OK.
const int PARAM_OK = 0;
const int PARAM_OUT_OF_RANGE = 1;  // a value lies outside its range (and stays in force)
const int PARAM_MISSING = 2;       // no readable value in the file and no default
const int PARAM_INVALID = 3;       // range validation or a consistency check failed

// Moves a parameter set between a property tree and a Params, as a visitor of
// Params::visitProperties: the non-const walk loads every row from the tree,
// the const walk puts every row that came from a file back into it.
//
// Loading a file:
//   XMLHandler handler("YB");
//   handler.readFile(fileName, tree);    // throws the reader's parse error
//   handler._status = PARAM_OK;
//   handler._pTree = &tree;
//   params.visitProperties(handler);     // messages on standard error
//   params.computeParams();
//   if (!checkLoadedParams(params, handler)) ...reject...
//
// Saving a set into the tree it was read from:
//   handler._status = PARAM_OK;
//   handler._pTree = &tree;
//   static_cast<const Params&>(params).visitProperties(handler);
//   handler.writeFile(fileName, tree);   // throws std::runtime_error on failure
// A parameter text nested deeper than ParamFileHandler::MAX_NESTING levels:
// "Parameter file ['<name>' ]nests deeper than 256 levels".
class ParamFileTooDeep : public InputFileRefused
{
public:
  explicit ParamFileTooDeep(const std::string& fileName = std::string());
};

class ParamFileHandler
{
public:
  // The readers, and the tree's copies, walks and destructors after them,
  // recurse once per level of nesting: a text nested tens of thousands of
  // levels deep overflows the stack. Real parameter files nest a handful of
  // levels, so this is far past any of them.
  static constexpr std::size_t MAX_NESTING = 256;
  // The readers hold the whole text and then a tree several times its size:
  // a file of gigabytes (a parameter file with a sparse tail of NUL bytes
  // takes no room on the disk) would take all the memory. The shipped file
  // has 30 kB; this is two thousand times that.
  static constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t(64) << 20;

  explicit ParamFileHandler(const std::string& root) : _pTree(nullptr), _status(PARAM_OK), _root(root) {}
  virtual ~ParamFileHandler() = default;

  ParamFileHandler(const ParamFileHandler&) = delete;
  ParamFileHandler& operator=(const ParamFileHandler&) = delete;

  // Replaces the whole content of tree with the document read from in; on a
  // failed stream or a malformed document throws and leaves tree unchanged.
  // A text nested deeper than MAX_NESTING throws ParamFileTooDeep before the
  // format's reader sees it.
  void read(std::istream& in, boost::property_tree::ptree& tree) const;
  // read on the text of the file fileName (readFileText). Throws
  // ParamFileTooDeep naming the file, and InputFileRefused "Cannot read
  // parameter file '<name>': [line <n>: ]<the reader's message>" for a text
  // the reader refuses (an INFO file's #include names the included file).
  void readFile(const std::string& fileName, boost::property_tree::ptree& tree) const;
  // The whole text of a parameter file, or of a file one includes, read as
  // a TextInputFile (model/core/inputfile.h) of at most MAX_FILE_BYTES:
  // "Cannot read parameter file '<name>': <reason>", and NotRegularFile.
  static std::string readFileText(const std::string& fileName);
  // Writes tree as a parameter file. Reports nothing; the stream's state is the caller's.
  virtual void write(std::ostream& out, const boost::property_tree::ptree& tree) const = 0;
  // Tree key of a parameter: root "." [path "."] name.
  virtual std::string getFullPath(const std::string& root, const std::string& name, const std::string& path) const;

  // Writes tree to fileName so that a failure never leaves a truncated file:
  // the text goes to a new file in the same folder, which then replaces
  // fileName. Throws std::runtime_error "Unable to save parameter file '<name>': <reason>";
  // fileName is then as it was before.
  void writeFile(const std::string& fileName, const boost::property_tree::ptree& tree) const;

  // Load walk: the tree's value, or the default, or a "missing" report.
  void visit(double& value, ParamDescriptor<double>& desc);
  void visit(int& value, ParamDescriptor<int>& desc);
  void visit(unsigned int& value, ParamDescriptor<unsigned int>& desc);
  // "0", "1", "true" or "false", blanks around allowed.
  void visit(bool& value, ParamDescriptor<bool>& desc);

  // Save walk: puts the value of every row whose _fromFile flag is set at
  // its key, and takes the same parameter out of the other layout (an
  // element of its own for XML, an attribute for JSON and INFO), which a
  // tree read from a file of the other form holds: each value is written
  // once. A drug's records (Drugs.<drug>, DDTS.<drug>) keep their attributes
  // in every form, since the drug record reads them there (model/drugs);
  // such an attribute takes the value too.
  void visit(const double& value, const ParamDescriptor<double>& desc);
  void visit(const int& value, const ParamDescriptor<int>& desc);
  void visit(const unsigned int& value, const ParamDescriptor<unsigned int>& desc);
  // Written "true" or "false".
  void visit(const bool& value, const ParamDescriptor<bool>& desc);

  // The const walk hands a file writer the values a file gave, not values
  // that computeParams rescaled to the grid (see Params::visitProperties).
  static constexpr bool writesValuesAsRead = true;

  boost::property_tree::ptree* _pTree;  // not owned; set by the caller before each walk
  int _status;                          // set to PARAM_OK by the caller before each walk
  std::string _root;

protected:
  // The save walk's second half for the parameter name of the group path
  // path, whose text the walk has just put: the default (the member layout
  // of JSON and INFO) handles the attribute of that name.
  virtual void settleOtherKey(const std::string& name, const std::string& path, const std::string& text);
  // The element of _pTree that a group path names below the root; null when
  // the tree has none.
  boost::property_tree::ptree* groupElement(const std::string& path) const;

  // The format's reader, given the whole text (or a stream that failed).
  virtual void parse(std::istream& in, boost::property_tree::ptree& tree) const = 0;
  // How deep text nests, counted no further than past limit. Errors of the
  // text are the reader's to report: a count only needs to be no less than
  // the depth the reader would reach.
  virtual std::size_t nesting(const std::string& text, std::size_t limit) const = 0;

private:
  // The nesting check, then the reader on text.
  void readText(const std::string& text, boost::property_tree::ptree& tree) const;
  template <class T>
  void load(T& value, ParamDescriptor<T>& desc);
  template <class T>
  void save(const T& value, const ParamDescriptor<T>& desc);
};

#endif
