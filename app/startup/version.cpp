/*
 * Writes the version block to standard output; Boost's version is fixed at compile time, while
 * qVersion() asks the Qt library loaded at run time.
 */
#include "app/startup/version.h"

#include "app/startup/startupparts.h"

#include <QtGlobal>
#include <boost/version.hpp>

#include <iostream>

void printVersion()
{
  std::cout << "YB version: " << YB_REVISION << std::endl;
  std::cout << "State version: " << YB_STATE_VERSION << std::endl;
  std::cout << "Boost version: " << BOOST_LIB_VERSION << std::endl;
  std::cout << "Qt version: " << qVersion() << std::endl;
  startupdetail::printQwtVersion();
}
