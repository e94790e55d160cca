#ifndef YB_MODEL_ENGINE_HELDVALUE_H
#define YB_MODEL_ENGINE_HELDVALUE_H

// A value of type T kept by a class whose header sees T only declared: the
// value lives on the heap and is copied and freed through functions fixed
// where it was made from a whole T, so the keeper's copies, assignments and
// destructor compile without T's definition. It reads as the value itself
// (a const T&), as a member of type T would.
template <class T>
class HeldValue
{
public:
  explicit HeldValue(const T& value) : _value(new T(value)), _copy(&copyOf), _free(&freeOf) {}
  HeldValue(const HeldValue& other) : _value(other._copy(*other._value)), _copy(other._copy), _free(other._free) {}
  HeldValue& operator=(const HeldValue& other)
  {
    T* value = other._copy(*other._value);
    _free(_value);
    _value = value;
    _copy = other._copy;
    _free = other._free;
    return *this;
  }
  ~HeldValue() { _free(_value); }

  operator const T&() const { return *_value; }
  const T& get() const { return *_value; }
  T& get() { return *_value; }

private:
  static T* copyOf(const T& value) { return new T(value); }
  static void freeOf(T* value) { delete value; }

  T* _value;
  T* (*_copy)(const T&);
  void (*_free)(T*);
};

#endif
