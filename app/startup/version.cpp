#include "app/startup/version.h"

#include <QtGlobal>
#include <boost/version.hpp>
#include <qwt_global.h>

#include <iostream>

void printVersion()
{
  std::cout << "YB version: " << YB_REVISION << std::endl;
  std::cout << "State version: " << YB_STATE_VERSION << std::endl;
  std::cout << "Boost version: " << BOOST_LIB_VERSION << std::endl;
  std::cout << "Qt version: " << qVersion() << std::endl;
  if constexpr (!LEGACY_EDITION)
    std::cout << "qwt version: " << QWT_VERSION_STR << std::endl;
}
