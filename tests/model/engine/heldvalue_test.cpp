// HeldValue keeps a value behind a pointer so that its keeper's header may
// see the type only declared; it must still behave as a member of that type
// would: copies own their value, assignment replaces it, nothing leaks or is
// freed twice.

#include "model/engine/heldvalue.h"

#include <gtest/gtest.h>

namespace
{
// A value that counts its living instances.
struct Counted
{
  static int alive;
  int n;
  explicit Counted(int v) : n(v) { ++alive; }
  Counted(const Counted& o) : n(o.n) { ++alive; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST(HeldValueTest, ACopyOwnsItsValue)
{
  HeldValue<Counted> a(Counted(1));
  HeldValue<Counted> b(a);
  b.get().n = 2;
  EXPECT_EQ(a.get().n, 1);
  EXPECT_EQ(static_cast<const Counted&>(b).n, 2);
  EXPECT_EQ(Counted::alive, 2);
}

TEST(HeldValueTest, AssignmentReplacesTheValueAndFreesTheOldOne)
{
  {
    HeldValue<Counted> a(Counted(1));
    HeldValue<Counted> b(Counted(2));
    b = a;
    EXPECT_EQ(b.get().n, 1);
    a.get().n = 3;
    EXPECT_EQ(b.get().n, 1);
    b = b;
    EXPECT_EQ(b.get().n, 1);
    EXPECT_EQ(Counted::alive, 2);
  }
  EXPECT_EQ(Counted::alive, 0);
}
