#ifndef YB_VIS_COMMON_CAMERA_H
#define YB_VIS_COMMON_CAMERA_H

#include "vis/common/mathvector.h"

// The viewpoint of the grid view in model units: an eye position, a view
// direction and an up hint, with the unit frame (right, true up, back)
// derived from them. Every motion ends by re-deriving the frame; callers that
// write the three vectors directly call orient() themselves.
class Camera
{
public:
  typedef math::vector<3, float> Vec3;

  Camera();
  Camera(const Vec3& position, const Vec3& direction, const Vec3& up);
  virtual ~Camera() {}

  // back = -direction, right = up x back, true up = back x right, each unit.
  // While up and back are parallel (|up x back| < 1e-6) the previous right
  // is kept, so the frame stays finite and orthonormal.
  void orient();
  // Multiplies the current GL matrix by the look-at transform (needs a
  // current context; everything else here needs none).
  void setupView() const;

  void boom(float d);
  void dolly(float d);
  void crab(float d);
  void tilt(float a);
  void pan(float a);
  void roll(float a);
  void orbit(float a, const Vec3& axis);

  Vec3 _position;
  Vec3 _direction;
  Vec3 _up;
  Vec3 _right;
  Vec3 _trueUp;
  Vec3 _back;
};

#endif
