/*
 * Two value types, for plane and space vectors over a number type T. The general template has no
 * body, so using another size fails to compile. The two sizes are separate specialisations: a
 * change wanted in both has to be made twice, and cross and += exist in 3D alone.
 */
#ifndef YB_VIS_COMMON_MATHVECTOR_H
#define YB_VIS_COMMON_MATHVECTOR_H

#include <cmath>

namespace math
{

// A fixed-size vector of N numbers with the arithmetic the camera, the
// picking and the glyphs need. Only the sizes 2 and 3 exist.
template <int N, class T>
struct vector;

template <class T>
struct vector<2, T>
{
  T x;
  T y;

  vector() : x(0), y(0) {}
  vector(T x_, T y_) : x(x_), y(y_) {}
  // Index 0 gives x and any other index gives y, with no range check.
  T& operator[](int i) { return i == 0 ? x : y; }
  T operator[](int i) const { return i == 0 ? x : y; }
  vector operator+(const vector& o) const { return vector(x + o.x, y + o.y); }
  vector operator-(const vector& o) const { return vector(x - o.x, y - o.y); }
  vector operator-() const { return vector(-x, -y); }
  vector operator*(T s) const { return vector(x * s, y * s); }
  // s must not be zero: test a length before dividing by it to normalise a vector.
  vector operator/(T s) const { return vector(x / s, y / s); }
  T dot(const vector& o) const { return x * o.x + y * o.y; }
  T length() const { return std::sqrt(x * x + y * y); }
};

template <class T>
struct vector<3, T>
{
  T x;
  T y;
  T z;

  vector() : x(0), y(0), z(0) {}
  vector(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
  T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  T operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  vector operator+(const vector& o) const { return vector(x + o.x, y + o.y, z + o.z); }
  vector operator-(const vector& o) const { return vector(x - o.x, y - o.y, z - o.z); }
  vector operator-() const { return vector(-x, -y, -z); }
  vector operator*(T s) const { return vector(x * s, y * s, z * s); }
  vector operator/(T s) const { return vector(x / s, y / s, z / s); }
  vector& operator+=(const vector& o) { return *this = *this + o; }
  T dot(const vector& o) const { return x * o.x + y * o.y + z * o.z; }
  // Right-handed: (1,0,0) cross (0,1,0) gives (0,0,1), and swapping the operands flips the sign.
  vector cross(const vector& o) const { return vector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
  T length() const { return std::sqrt(x * x + y * y + z * z); }
};

}

#endif
