// SPDX-License-Identifier: MIT
// Holds the software extended arithmetic against the x87 unit on arbitrary operands:
//   byte 0       the operation
//   byte 1       how the operands are shaped: bits 0-1 for the first, 2-3 for the second
//                (0 as given, 1 its leading 16 bits only, 2 the leading bit and one chosen bit,
//                3 a run of ones at the end), bit 4: the second's exponent is the first's plus
//                its own low byte taken as signed (operands that align and cancel)
//   bytes 2-11   the first operand: significand, then sign and exponent, little endian
//   bytes 12-21  the second
// Missing bytes count as zero. Operands are made canonical (the integer bit set exactly when the
// exponent field is nonzero); for the conversions from a double or an integer, the first
// operand's significand holds its bits as given. Aborts when the two implementations give
// different result bits or raise different flags.
#include "extended_pair.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace teilwerk::differential;

Operand operandAt(const std::uint8_t* data, std::size_t size, std::size_t offset) {
    std::uint8_t bytes[10] = {};
    if (offset < size)
        std::memcpy(bytes, data + offset, size - offset < 10 ? size - offset : 10);
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    return {significand, signExponent};
}

std::uint64_t shaped(std::uint64_t significand, unsigned shape) {
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    switch (shape & 3) {
    case 1:
        return significand & 0xFFFF000000000000;
    case 2:
        return integerBit | std::uint64_t{1} << (significand & 63);
    case 3:
        return significand | ~std::uint64_t{0} >> (significand & 63);
    default:
        return significand;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto operation = static_cast<Operation>(data[0] % operationCount);
    const unsigned shape = size > 1 ? data[1] : 0;
    Operand a = operandAt(data, size, 2);
    Operand b = operandAt(data, size, 12);
    b.significand = shaped(b.significand, shape >> 2);
    if ((shape & 0x10) != 0) {
        const int exponent =
            (a.signExponent & 0x7FFF) + static_cast<std::int8_t>(b.signExponent & 0xFF);
        if (exponent >= 0 && exponent < 0x7FFF)
            b.signExponent = static_cast<std::uint16_t>((b.signExponent & 0x8000) | exponent);
    }
    b = canonical(b.significand, b.signExponent);
    if (operation != Operation::fromDouble && operation != Operation::fromInteger) {
        a.significand = shaped(a.significand, shape);
        a = canonical(a.significand, a.signExponent);
    }
    const Comparison c = compare(operation, a, b);
    if (!c.same()) {
        std::fprintf(stderr, "extended_fuzz: %s\n", describe(operation, a, b, c).c_str());
        std::abort();
    }
    return 0;
}
