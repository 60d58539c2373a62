#pragma once

#include <array>
#include <cmath>
#include <cstddef>

/** A smooth function on 0..1 as polynomials of degree numCoefficients - 1, one per piece of the
    interval, each interpolating the function at the Chebyshev points of its piece in double
    precision: the way the detector evaluates a function of a bounded argument in a few dependent
    multiply-adds instead of exponentials and divisions. fit and check run off the sample-by-sample
    path; neither allocates.
*/
template <std::size_t numPieces, std::size_t numCoefficients>
class PiecewisePolynomial
{
public:
    /** Fits function (double -> double) over 0..1. */
    template <typename Function>
    void fit (Function&& function) noexcept
    {
        constexpr auto width = 1.0 / (double) numPieces;

        for (std::size_t piece = 0; piece < numPieces; ++piece)
            fitPiece (coefficients[piece], [&] (double t) { return function ((double) piece * width + width * t); });
    }

    /** The largest relative difference from function over samples points of every piece. */
    template <typename Function>
    double largestRelativeError (Function&& function, int pointsPerPiece) const noexcept
    {
        constexpr auto width = 1.0 / (double) numPieces;
        auto worst = 0.0;

        for (std::size_t piece = 0; piece < numPieces; ++piece)
            for (int j = 0; j <= pointsPerPiece; ++j)
            {
                const auto x = width * ((double) piece + (double) j / (double) pointsPerPiece);
                const auto exact = function (x);
                worst = std::max (worst, std::abs ((double) at ((float) x) - exact) / std::abs (exact));
            }

        return worst;
    }

    /** The function at x within 0..1, in pairs of terms (Estrin's scheme) for a short chain of
        dependent operations.
    */
    float at (float x) const noexcept
    {
        // On 0..1 a single piece takes x as it is, and the scale to pieces (a power of two) is exact.
        static_assert ((numPieces & (numPieces - 1)) == 0, "the pieces' count is a power of two");

        if constexpr (numPieces == 1)
        {
            return evaluate (coefficients[0], x);
        }
        else
        {
            // The piece's position comes from a rounding beside the index, which waits for a
            // conversion to an integer and a load.
            const auto scaled = x * (float) numPieces;
            return evaluate (coefficients[std::min ((std::size_t) std::max (scaled, 0.0f), numPieces - 1)],
                             std::min (scaled, (float) numPieces) - std::min (std::floor (scaled), (float) (numPieces - 1)));
        }
    }

    /** The monomial coefficients of piece (in t within 0..1 of the piece). */
    const std::array<float, numCoefficients>& piece (std::size_t index) const noexcept { return coefficients[index]; }

    /** A piece's polynomial at t in the operations and order of at, for any Value with + and *
        (several values side by side in a vector): coefficient[j] is its j-th coefficient as a Value.
    */
    template <typename Value, typename Coefficients>
    static Value evaluate (const Coefficients& coefficient, Value t) noexcept
    {
        Value terms[(numCoefficients + 1) / 2];

        for (std::size_t j = 0; j < std::size (terms); ++j)
            terms[j] = 2 * j + 1 < numCoefficients ? coefficient[2 * j] + coefficient[2 * j + 1] * t : coefficient[2 * j];

        auto power = t;

        for (auto count = std::size (terms); count > 1; count = (count + 1) / 2)
        {
            power = power * power;

            for (std::size_t j = 0; j < count / 2; ++j)
                terms[j] = terms[2 * j] + terms[2 * j + 1] * power;

            if (count % 2 == 1)
                terms[count / 2] = terms[count - 1];
        }

        return terms[0];
    }

private:
    /** The monomial coefficients (in t within 0..1) of the polynomial through function at the
        Chebyshev points of 0..1.
    */
    template <typename Function>
    static void fitPiece (std::array<float, numCoefficients>& result, Function&& function) noexcept
    {
        constexpr auto n = numCoefficients;
        double matrix[n][n + 1];

        for (std::size_t row = 0; row < n; ++row)
        {
            const auto t = 0.5 * (1.0 - std::cos (M_PI * ((double) row + 0.5) / (double) n));
            auto power = 1.0;

            for (std::size_t column = 0; column < n; ++column, power *= t)
                matrix[row][column] = power;

            matrix[row][n] = function (t);
        }

        // Gaussian elimination with partial pivoting: the system is small and well conditioned.
        for (std::size_t column = 0; column < n; ++column)
        {
            auto pivot = column;

            for (auto row = column + 1; row < n; ++row)
                if (std::abs (matrix[row][column]) > std::abs (matrix[pivot][column]))
                    pivot = row;

            for (std::size_t k = 0; k <= n; ++k)
                std::swap (matrix[column][k], matrix[pivot][k]);

            for (auto row = column + 1; row < n; ++row)
            {
                const auto factor = matrix[row][column] / matrix[column][column];

                for (auto k = column; k <= n; ++k)
                    matrix[row][k] -= factor * matrix[column][k];
            }
        }

        double solution[n];

        for (auto row = n; row-- > 0;)
        {
            auto sum = matrix[row][n];

            for (auto k = row + 1; k < n; ++k)
                sum -= matrix[row][k] * solution[k];

            solution[row] = sum / matrix[row][row];
            result[row] = (float) solution[row];
        }
    }

    std::array<std::array<float, numCoefficients>, numPieces> coefficients {};
};
