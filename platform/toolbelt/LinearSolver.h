#pragma once
// Dense linear systems of the small size the local fits need (up to a few dozen unknowns).

// The default pivot tolerance: loose enough for well-posed least-squares normal equations,
// tight enough to refuse a rank-deficient system whose last pivot is only rounding noise.
inline constexpr double kGaussRelativeTolerance = 1e-12;

// Solves the n x n system a·x = b (a row-major, n*n elements) by Gaussian elimination with
// partial pivoting. Returns 1 with the solution in x (n elements) when the system has a unique
// solution; 0 when it is singular to working precision, when n < 1 or when an input or the
// result is not finite. x is left untouched on failure; a and b are never changed.
//
// A pivot no larger than relTolerance × (largest absolute element of a) counts as zero.
// Callers scale their unknowns so the elements are of comparable size, otherwise no relative
// test can tell a small pivot from a vanishing one.
int Gauss(const double* a, const double* b, int n, double* x, double relTolerance = kGaussRelativeTolerance);
