#pragma once
// Second stage of the QR Code encoder: Reed-Solomon error correction per block and interleaving.
#include <cstdint>
#include <span>

#include "gridlet/qr_tables.h"

namespace tarn::gridlet {

// The ecCount (1-68) error correction codewords of one block: the remainder of D(x) * x^ecCount
// divided by the generator polynomial of that degree, highest power first.
void ComputeBlockEc(std::span<const uint8_t> data, int32_t ecCount, std::span<uint8_t> ec);

// Splits the data codewords (exactly the data capacity of the layout) into the layout's blocks,
// adds each block's error correction codewords and writes the interleaved sequence of all
// codewords of the symbol to out (which must hold data plus error correction codewords).
void AddErrorCorrection(std::span<const uint8_t> data, const QrBlockLayout& layout,
                        std::span<uint8_t> out);

}  // namespace tarn::gridlet
