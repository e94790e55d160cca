/*
 * Checks the camera's position, direction and up hint, and the frame of right, true up and back
 * axes derived from them, after construction and after each kind of move. Most tests make a fresh
 * camera, move it by an angle or distance with a known outcome and compare vectors within a
 * tolerance. Where only the shape of the frame matters, orthonormal() checks it instead.
 */
#include "vis/common/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
typedef Camera::Vec3 V;

::testing::AssertionResult near(const V& a, const V& b, float tol = 1e-6f)
{
  // A NaN component makes its comparison false, so it ends in the failure branch.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") instead of (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

::testing::AssertionResult orthonormal(const Camera& c)
{
  // Finiteness is asked first because NaN > 1e-5f is false: a NaN axis would pass the length and
  // perpendicularity checks.
  const V* axes[] = {&c._right, &c._trueUp, &c._back};
  for (const V* a : axes)
    if (!std::isfinite(a->x) || !std::isfinite(a->y) || !std::isfinite(a->z) || std::fabs(a->length() - 1) > 1e-5f)
      return ::testing::AssertionFailure() << "axis (" << a->x << ", " << a->y << ", " << a->z << ")";
  if (std::fabs(c._right.dot(c._trueUp)) > 1e-5f || std::fabs(c._right.dot(c._back)) > 1e-5f ||
      std::fabs(c._trueUp.dot(c._back)) > 1e-5f)
    return ::testing::AssertionFailure() << "axes not perpendicular";
  return ::testing::AssertionSuccess();
}

const float PI = 3.14159265358979f;
}  // namespace

TEST(CameraTest, DefaultFrame)
{
  const Camera c;
  EXPECT_TRUE(near(c._position, V(0, 0, 10)));
  EXPECT_TRUE(near(c._direction, V(0, 0, -1)));
  EXPECT_TRUE(near(c._up, V(0, 1, 0)));
  EXPECT_TRUE(near(c._right, V(1, 0, 0)));
  EXPECT_TRUE(near(c._trueUp, V(0, 1, 0)));
  EXPECT_TRUE(near(c._back, V(0, 0, 1)));
}

TEST(CameraTest, Translations)
{
  Camera c;
  c.dolly(-2);
  EXPECT_TRUE(near(c._position, V(0, 0, 8)));
  c.crab(1);
  EXPECT_TRUE(near(c._position, V(1, 0, 8)));
  c.boom(1);
  EXPECT_TRUE(near(c._position, V(1, 1, 8)));
}

TEST(CameraTest, Rotations)
{
  Camera orbited;
  // A quarter turn about y takes z to x, so the position goes from (0, 0, 10) to (10, 0, 0) and
  // the direction turns with it. Coordinates of size 10 round more coarsely, hence the wider
  // tolerance.
  orbited.orbit(PI / 2, V(0, 1, 0));
  EXPECT_TRUE(near(orbited._direction, V(-1, 0, 0)));
  EXPECT_TRUE(near(orbited._position, V(10, 0, 0), 1e-5f));
  EXPECT_TRUE(orthonormal(orbited));

  Camera panned;
  panned.pan(PI);
  EXPECT_TRUE(near(panned._direction, V(0, 0, 1)));
  EXPECT_TRUE(near(panned._back, V(0, 0, -1)));
  EXPECT_TRUE(near(panned._right, V(-1, 0, 0)));
  EXPECT_TRUE(near(panned._up, V(0, 1, 0)));

  Camera rolled;
  rolled.roll(PI / 2);
  EXPECT_TRUE(near(rolled._up, V(-1, 0, 0)));
  EXPECT_TRUE(near(rolled._right, V(0, 1, 0)));
  EXPECT_TRUE(near(rolled._trueUp, V(-1, 0, 0)));

  Camera tilted;
  tilted.tilt(PI / 2);
  EXPECT_TRUE(near(tilted._direction, V(0, 1, 0)));
  EXPECT_TRUE(near(tilted._up, V(0, 0, 1)));
  EXPECT_TRUE(orthonormal(tilted));
}

TEST(CameraTest, LongDirectionGivesAUnitFrame)
{
  const Camera c(V(50, 50, 99), V(0, 0, -5), V(0, 1, 0));
  EXPECT_TRUE(near(c._back, V(0, 0, 1)));
  EXPECT_TRUE(near(c._right, V(1, 0, 0)));
  EXPECT_TRUE(near(c._trueUp, V(0, 1, 0)));
}

// Looking along the up hint leaves up x back at rounding noise: the last
// right is kept, so the frame stays finite instead of turning NaN or
// flipping with the noise.
TEST(CameraTest, ViewAlongTheUpVectorKeepsAFiniteFrame)
{
  Camera c;
  c.orbit(PI / 2, V(1, 0, 0));
  EXPECT_TRUE(orthonormal(c));
  EXPECT_TRUE(near(c._right, V(1, 0, 0)));
  EXPECT_TRUE(near(c._back, V(0, -1, 0)));

  // The view's own degenerate path: many small orbits about the right
  // vector from the reset view, past the up vector and back.
  Camera view(V(50, 50, 99), V(0, 0, -1), V(0, 1, 0));
  // Steps of PI / 200 reach the quarter turn at i = 99. Each axis comes from the frame the step
  // before left, so ASSERT stops at the first bad one.
  for (int i = 0; i < 200; ++i)
  {
    view.orbit(PI / 200, view._right);
    ASSERT_TRUE(orthonormal(view)) << "step " << i;
  }
  for (int i = 0; i < 200; ++i)
  {
    view.orbit(-PI / 200, view._right);
    ASSERT_TRUE(orthonormal(view)) << "back step " << i;
  }

  // Parallel from construction on: there is no earlier right vector to keep.
  const Camera parallel(V(0, 0, 0), V(0, 1, 0), V(0, 1, 0));
  EXPECT_TRUE(orthonormal(parallel));
}
