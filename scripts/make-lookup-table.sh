#!/usr/bin/env bash
# Writes a synthetic metabolic lookup table in the simulator's format:
#   scripts/make-lookup-table.sh [--ten-line-header] nEta nO2 nGlc nTag nRes \
#                                sEta sO2 sGlc sTag sRes OUTPUT
# n are the point counts and s the spacings of the five dimensions (eta, O2,
# glucose, TAG, reserve); point i of a dimension stands for the level i x s.
# OUTPUT "-" writes to standard output; a name ending in ".gz" is compressed
# (gzip -n, so the same table always gives the same bytes).
#
# Format: a header of 39 white-space separated tokens (two labels and the eta
# count; three labels and the count of O2, glucose, TAG, reserve each; three
# labels and the spacing of each of the five), on one line or, with
# --ten-line-header, one item per line; one free line; the six column names;
# then one line of six numbers per entry, eta varying slowest and reserve
# fastest. Values are per hour.
#
# The table is NOT the result of a flux-balance model. Every value is affine
# in the five levels with the dyadic coefficients below (constant, then eta,
# O2, glucose, TAG, reserve), so that with binary spacings every nearest and
# interpolated lookup has an exact expected value:
#   growthRate          -1/64  1/128  1/64  1/16  1/16  1/8
#   reserveProduction    0     0      1/32  1/8   1/4   0
#   O2delta              0     1/16   1/2   0     0     0
#   GlcDelta             0     0      0     1/2   0     0
#   TAGdelta             0     0      0     0     1/2   0
#   reserveConsumption   0     0      0     0     0     1/4
# Growth is negative without O2 and glucose and positive where they are ample.
#
# The shipped simulation/Lookup.txt.gz is
#   scripts/make-lookup-table.sh 2 2 2 2 2 1 0.6 0.15 0.05 0.02 simulation/Lookup.txt.gz
# (two points per dimension: eta 0 to 1 and the shipped Fba.max*Flux levels).
set -euo pipefail
export LC_ALL=C

header=one
if [ "${1:-}" = "--ten-line-header" ]; then
  header=ten
  shift
fi
if [ $# -ne 11 ]; then
  sed -n '2,4p' "$0" >&2
  exit 2
fi
out="${11}"

table() {
  awk -v header="$header" \
      -v n0="$1" -v n1="$2" -v n2="$3" -v n3="$4" -v n4="$5" \
      -v s0="$6" -v s1="$7" -v s2="$8" -v s3="$9" -v s4="${10}" '
  BEGIN {
    split("eta O2 glucose tag reserve", dim, " ")
    n[0] = n0; n[1] = n1; n[2] = n2; n[3] = n3; n[4] = n4
    s[0] = s0; s[1] = s1; s[2] = s2; s[3] = s3; s[4] = s4
    split("-0.015625 0.0078125 0.015625 0.0625 0.0625 0.125", c0, " ")
    split("0 0 0.03125 0.125 0.25 0", c1, " ")
    split("0 0.0625 0.5 0 0 0", c2, " ")
    split("0 0 0 0.5 0 0", c3, " ")
    split("0 0 0 0 0.5 0", c4, " ")
    split("0 0 0 0 0 0.25", c5, " ")
    sep = (header == "ten") ? "\n" : " "
    # 29 labels and 10 numbers: two labels before the first count, three
    # before each other number.
    line = "eta_intervals count: " n[0]
    for (d = 1; d < 5; d++) line = line sep "Number of " dim[d + 1] "_intervals: " n[d]
    for (d = 0; d < 5; d++) line = line sep "Size of " dim[d + 1] "_interval: " s[d]
    print line
    print "Synthetic table: values affine in the levels, not a flux-balance result"
    print "growthRate reserveProduction O2delta GlcDelta TAGdelta reserveConsumption"
    for (i0 = 0; i0 < n[0]; i0++)
    for (i1 = 0; i1 < n[1]; i1++)
    for (i2 = 0; i2 < n[2]; i2++)
    for (i3 = 0; i3 < n[3]; i3++)
    for (i4 = 0; i4 < n[4]; i4++) {
      l[0] = i0 * s[0]; l[1] = i1 * s[1]; l[2] = i2 * s[2]; l[3] = i3 * s[3]; l[4] = i4 * s[4]
      printf "%.17g %.17g %.17g %.17g %.17g %.17g\n", value(c0), value(c1), value(c2), value(c3), value(c4), value(c5)
    }
  }
  function value(c,    v, d) {
    v = c[1]
    for (d = 0; d < 5; d++) v += c[d + 2] * l[d]
    return v
  }'
}

if [ "$out" = "-" ]; then
  table "$@"
elif [[ "$out" == *.gz ]]; then
  table "$@" | gzip -n -9 > "$out"
else
  table "$@" > "$out"
fi
