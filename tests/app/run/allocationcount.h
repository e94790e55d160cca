#ifndef YB_TESTS_APP_RUN_ALLOCATIONCOUNT_H
#define YB_TESTS_APP_RUN_ALLOCATIONCOUNT_H

// Counts the calls of operator new (every form goes through the plain one)
// made by this thread while an AllocationCount exists.
class AllocationCount
{
public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  long count() const;

private:
  long _start;
};

#endif
