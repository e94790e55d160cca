#include "vis/common/camera.h"

#include <GL/glu.h>

#include <cmath>

namespace
{

// Rodrigues' rotation of v by a about the unit axis k: sine, cosine and the
// dot product in double rounded to float, the rest in float.
Camera::Vec3 rotate(const Camera::Vec3& v, const Camera::Vec3& k, float a)
{
  const float c = static_cast<float>(std::cos(static_cast<double>(a)));
  const float s = static_cast<float>(std::sin(static_cast<double>(a)));
  const float kv = static_cast<float>(static_cast<double>(k.x) * v.x + static_cast<double>(k.y) * v.y +
                                      static_cast<double>(k.z) * v.z);
  return v * c + k.cross(v) * s + k * kv * (1 - c);
}

// A unit vector perpendicular to the unit vector b.
Camera::Vec3 anyPerpendicular(const Camera::Vec3& b)
{
  const Camera::Vec3 axis = std::fabs(b.x) < 0.9f ? Camera::Vec3(1, 0, 0) : Camera::Vec3(0, 1, 0);
  const Camera::Vec3 p = axis - b * axis.dot(b);
  return p / p.length();
}

}

Camera::Camera() : Camera(Vec3(0, 0, 10), Vec3(0, 0, -1), Vec3(0, 1, 0)) {}

Camera::Camera(const Vec3& position, const Vec3& direction, const Vec3& up)
  : _position(position),
    _direction(direction),
    _up(up)
{
  orient();
}

void Camera::orient()
{
  _back = -_direction;
  _back = _back / _back.length();
  const Vec3 right = _up.cross(_back);
  const float length = right.length();
  if (length >= 1e-6f)
    _right = right / length;
  else
  {
    // Looking along the up hint: keep the last right, made perpendicular
    // to the new back (a fresh camera has none yet).
    Vec3 kept = _right - _back * _right.dot(_back);
    const float keptLength = kept.length();
    _right = keptLength >= 1e-6f ? kept / keptLength : anyPerpendicular(_back);
  }
  _trueUp = _back.cross(_right);
  _trueUp = _trueUp / _trueUp.length();
}

void Camera::setupView() const
{
  const Vec3 centre = _position + _direction;
  gluLookAt(_position.x, _position.y, _position.z, centre.x, centre.y, centre.z, _up.x, _up.y, _up.z);
}

void Camera::boom(float d)
{
  _position += _trueUp * d;
  orient();
}

void Camera::dolly(float d)
{
  _position += _back * d;
  orient();
}

void Camera::crab(float d)
{
  _position += _right * d;
  orient();
}

void Camera::tilt(float a)
{
  const Vec3 k = _right;
  _direction = rotate(_direction, k, a);
  _up = rotate(_up, k, a);
  orient();
}

void Camera::pan(float a)
{
  _direction = rotate(_direction, _trueUp, a);
  orient();
}

void Camera::roll(float a)
{
  _up = rotate(_up, _back, a);
  orient();
}

void Camera::orbit(float a, const Vec3& axis)
{
  _direction = rotate(_direction, axis, a);
  _position = rotate(_position, axis, a);
  orient();
}
