#ifndef YB_MODEL_DRUGS_ANTIBIOTICNAMES_H
#define YB_MODEL_DRUGS_ANTIBIOTICNAMES_H

#include <string>
#include <vector>

// The drugs named by the text of the option antibiotics-to-include, in its
// order: names separated by a comma (blanks around it or not) or by blanks
// alone, blanks at either end ignored; an empty text names none. Each name
// builds one drug record and a block of statistics columns, so a name given
// twice, or an empty one (a comma at either end, two separators in a row, or
// only blanks), is refused with a std::runtime_error naming the text.
std::vector<std::string> antibioticNames(const std::string& text);

#endif
