/*
 * Checks the PDF417 error-correction routines in three ways: against fixed codeword vectors,
 * against fixed generator coefficients, and by an algebraic property. The property is that
 * appending the computed check codewords to random data gives a polynomial over GF(929) with roots
 * 3^1 to 3^k. Ecc sizes its output with Pdf417EcCount before ComputePdf417ErrorCorrection fills
 * it.
 */
#include "stackline/pdf417_error_correction.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarn {
namespace {

using Codewords = std::vector<uint16_t>;

Codewords Ecc(const Codewords& data, int level) {
  // The vector is given the level's check-codeword count before the call, which writes into it.
  Codewords ecc(static_cast<size_t>(Pdf417EcCount(level)));
  ComputePdf417ErrorCorrection(data, level, ecc);
  return ecc;
}

TEST(Pdf417ErrorCorrection, KnownVectors) {
  EXPECT_EQ(Ecc({5, 453, 178, 121, 239}, 1), (Codewords{452, 327, 657, 619}));
  EXPECT_EQ(Ecc({6, 453, 178, 121, 239, 900}, 1), (Codewords{21, 820, 818, 393}));
  EXPECT_EQ(Ecc({4, 901, 49, 50}, 2), (Codewords{927, 827, 662, 519, 846, 850, 132, 724}));
  // All-zero data yields all-zero check codewords, the remainder of the zero polynomial; level 4
  // gives 2^(4+1) = 32 of them.
  EXPECT_EQ(Ecc(Codewords(40, 0), 4), Codewords(32, 0));
}

TEST(Pdf417ErrorCorrection, GeneratorCoefficients) {
  const auto level0 = Pdf417EcCoefficients(0);
  EXPECT_EQ(Codewords(level0.begin(), level0.end()), (Codewords{27, 917}));
  const auto level1 = Pdf417EcCoefficients(1);
  EXPECT_EQ(Codewords(level1.begin(), level1.end()), (Codewords{522, 568, 723, 809}));
  const auto level2 = Pdf417EcCoefficients(2);
  EXPECT_EQ(Codewords(level2.begin(), level2.begin() + 4), (Codewords{237, 308, 436, 284}));
  // The count doubles per level: 2 at level 0, 4 at level 1, so 2^(8+1) = 512 at level 8.
  EXPECT_EQ(Pdf417EcCoefficients(8).size(), 512u);
}

// Data followed by its error correction is a multiple of the generator: the whole codeword
// sequence, read as a polynomial with the first codeword highest, vanishes at 3, 3^2, ..., 3^k.
TEST(Pdf417ErrorCorrection, CodewordPolynomialVanishesAtGeneratorRoots) {
  std::mt19937 random(417);
  std::uniform_int_distribution<int> value(0, 928);
  for (int level = 0; level <= kPdf417MaxEcLevel; ++level) {
    SCOPED_TRACE(level);
    const int k = Pdf417EcCount(level);
    // The cap of 928 - k keeps data plus k check codewords within 928; at level 8 that is 416, so
    // the 300 cap applies.
    Codewords all(static_cast<size_t>(std::min(928 - k, 300)));
    for (auto& cw : all) cw = static_cast<uint16_t>(value(random));
    const Codewords ecc = Ecc(all, level);
    all.insert(all.end(), ecc.begin(), ecc.end());
    int root = 1;
    for (int i = 1; i <= k; ++i) {
      // root steps through 3, 9, 27, ... mod 929, one power per check codeword.
      root = root * 3 % 929;
      int sum = 0;
      // Horner's rule, with the first codeword as the highest coefficient.
      for (const uint16_t cw : all) sum = (sum * root + cw) % 929;
      ASSERT_EQ(sum, 0) << "root 3^" << i;
    }
  }
}

}  // namespace
}  // namespace tarn
