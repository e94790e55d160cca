#ifndef YB_MODEL_PARAMS_PARAMFILEFORMS_H
#define YB_MODEL_PARAMS_PARAMFILEFORMS_H

#include <memory>
#include <string>
#include <vector>

class ParamFileHandler;

// The forms a parameter file has in this edition, each named by the ending
// of its file name (the text after the last ".", case-sensitive): "xml", and
// in the legacy edition "json" and "info" too, in that order. Start-up reads
// a file by its ending; the parameter window offers the forms in this order,
// reads a file by its ending and saves one under the ending of its form.
// Defined in each edition's wing.
const std::vector<std::string>& paramFileEndings();

// The handler of the form that ending names, with the root "YB"; null for an
// ending that names none of this edition's forms.
std::unique_ptr<ParamFileHandler> paramFileHandlerFor(const std::string& ending);

#endif
