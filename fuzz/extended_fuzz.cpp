// SPDX-License-Identifier: MIT
// Holds the software extended arithmetic against the x87 unit on arbitrary operands. The first
// byte chooses the operation, the next ten bytes are the first operand (significand, then sign and
// exponent, little endian), the ten after that the second; missing bytes count as zero. An operand
// is made canonical (the integer bit set exactly when the exponent field is nonzero). For the
// conversions from a double or an integer, the first operand's significand holds its bits.
// Aborts when the two implementations give different result bits or raise different flags.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto operation = static_cast<Operation>(data[0] % operationCount);
    Operand a = operandAt(data, size, 1);
    Operand b = operandAt(data, size, 11);
    if (operation != Operation::fromDouble && operation != Operation::fromInteger)
        a = canonical(a.significand, a.signExponent);
    b = canonical(b.significand, b.signExponent);
    const Comparison c = compare(operation, a, b);
    if (!c.same()) {
        std::fprintf(stderr, "extended_fuzz: %s\n", describe(operation, a, b, c).c_str());
        std::abort();
    }
    return 0;
}
