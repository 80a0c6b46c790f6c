#pragma once
// Tidy contour levels: rounding a (start, end, interval) triple to an interval of 1, 2 or 5
// times a power of ten, and the decimals that labels of such levels need.

// Rounds the triple in place: interval to the nearest 1, 2 or 5 times a power of ten of its
// magnitude, start down and end up to multiples of it. A zero or non-finite interval, or a
// non-finite bound, leaves the triple as it was. The sign of the interval is kept, and for a
// descending triple (start above end) start is rounded up and end down.
void AfxModifyStepValue(double& start, double& end, double& interval);

// The decimals that fixed-notation labels of start, end and interval need: the largest
// count among the three at six significant digits, at most 20; never negative.
int AfxGetStepValueLabelDecimalDigits(double start, double end, double interval);
// Decimals of one value in fixed notation at six significant digits ("%g" read without its
// exponent: 1e-05 needs 5), at most 20; 0 for a value that is not finite.
int AfxGetFixedDecimalCount(double x);
