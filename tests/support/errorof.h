#ifndef YB_TESTS_SUPPORT_ERROROF_H
#define YB_TESTS_SUPPORT_ERROROF_H

#include <functional>
#include <stdexcept>
#include <string>

// The message of the std::runtime_error that f throws, so that a test can
// compare it whole; "<no error>" when f returns.
inline std::string errorOf(const std::function<void()>& f)
{
  try
  {
    f();
  }
  catch (const std::runtime_error& e)
  {
    return e.what();
  }
  return "<no error>";
}

#endif
