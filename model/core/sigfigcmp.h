#ifndef YB_MODEL_CORE_SIGFIGCMP_H
#define YB_MODEL_CORE_SIGFIGCMP_H

// Comparison of doubles to a fixed number of significant figures, so that a
// concentration equal to a threshold in its leading digits counts as equal
// even when its last bits differ. Also rounding and truncation to those
// figures. Static members only.
class SigFigCmp
{
public:
  // Number of significant figures, and that number minus one (the power of
  // ten that moves the leading digit to the units place). They change
  // together: use setSigFig.
  static int _sigfig;
  static int _sigfigDecimalPlace;

  static void setSigFig(int sigfig)
  {
    _sigfig = sigfig;
    _sigfigDecimalPlace = sigfig - 1;
  }

  // -1 when a < b, 0 when equal to the significant figures, 1 when a > b;
  // -1 when either is not a number.
  static int compare(double a, double b);

  // Compares the leading figures (truncated) of two non-negative numbers that
  // share the decimal exponent e.
  static int sigFigOnlyCompare(double a, double b, int exponent);

  // x rounded (halves away from zero) / truncated toward zero to the figures.
  static double sfround(double x);
  static double trunc(double x);

  // floor(log10(|x|)); 0 for 0.
  static int exponent(double x);
  // The same as exponent(x) for every x, without a logarithm outside a thin
  // band around each power of ten.
  static int decimalExponent(double x);
  // std::pow(10.0, n), from a table for the finite normal powers.
  static double powerOfTen(int n);

  SigFigCmp() = delete;
};

#endif
