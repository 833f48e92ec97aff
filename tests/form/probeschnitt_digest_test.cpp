// SPDX-License-Identifier: MIT
// The test cut gives the same texts on every build: the x86 builds with the extended arithmetic
// on the x87 unit, and the aarch64 build (under qemu) and the WebAssembly build (under node) with
// it in software. Each runs this test over the same seeded random cuts and holds a digest of all
// their texts against the one the x86 build gives, kept in probeschnitt_digest.txt. Many of the
// cuts sit on edges where the last bits of the arithmetic decide a text (probeschnitt_cuts.h), so
// that a long double anywhere in the section, 80 bits on x86 and 128 bits on aarch64 and in
// WebAssembly, changes the digest on one build or another.
//
// Where the texts change on purpose, the digest the x86 build then gives goes into the file; with
// TEILWERK_PROBESCHNITT_TEXTS=FILE the test writes every cut and its texts there, to hold two
// builds' side by side.
#include "probeschnitt_cuts.h"
#include "probeschnitt_texts.h"

#include <teilwerk/fpu.h>
#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int cuts = 4000;
constexpr std::uint64_t seed = 35;

// FNV-1a with 64 bits over the texts' UTF-16 units, the low byte first, each text closed by the
// unit U+FFFF, which no text holds, so that no two lists of texts run together alike.
class Digest {
  public:
    void add(const std::u16string& text) {
        for (const char16_t unit : text)
            addUnit(unit);
        addUnit(0xFFFF);
    }
    std::string hex() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(m_hash));
        return out;
    }

  private:
    void addUnit(char16_t unit) {
        addByte(static_cast<std::uint8_t>(unit & 0xFF));
        addByte(static_cast<std::uint8_t>(unit >> 8));
    }
    void addByte(std::uint8_t byte) {
        m_hash ^= byte;
        m_hash *= 0x100000001b3;
    }

    std::uint64_t m_hash = 0xcbf29ce484222325;
};

// The digest the file holds: its first line that is not empty and not a comment.
std::string expectedDigest() {
    std::ifstream in(TEILWERK_PROBESCHNITT_DIGEST_FILE);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            return line.substr(0, line.find_first_of(" \r"));
    return {};
}

std::string described(const ProbeschnittCut& cut) {
    char main[160];
    std::snprintf(main, sizeof main, "B %.17g, H %.17g, W %.17g, Richtung %d", cut.Breite,
                  cut.Hoehe, cut.Winkel, cut.Richtung);
    return main + (", a " + teilwerk::toUtf8(cut.texts[0])) + ", b " +
           teilwerk::toUtf8(cut.texts[1]) + ", a' " + teilwerk::toUtf8(cut.texts[2]);
}

// The x87 unit in the mode the program sets at its start, and back as it was.
class ExtendedPrecision {
  public:
    ExtendedPrecision() { teilwerk::useExtendedPrecision(); }
#if defined(TEILWERK_HAVE_X87_EXTENDED)
    ~ExtendedPrecision() {
        teilwerk::setX87ControlWord(m_word);
    }

  private:
    std::uint16_t m_word = teilwerk::x87ControlWord();
#endif
};

} // namespace

TEST(ProbeschnittDigest, EveryBuildGivesTheTextsTheX86BuildGives) {
    const char* textsFile = std::getenv("TEILWERK_PROBESCHNITT_TEXTS");
    std::unique_ptr<std::ofstream> texts;
    if (textsFile)
        texts = std::make_unique<std::ofstream>(textsFile);

    Digest digest;
    ProbeschnittReach reach;
    {
        const ExtendedPrecision precision;
        ProbeschnittCuts random(seed);
        for (int i = 0; i < cuts; ++i) {
            const ProbeschnittCut cut = random.next();
            const std::vector<std::u16string> lines = probeschnittTexts(cut);
            for (const std::u16string& line : lines)
                digest.add(line);
            reach.count(lines);
            if (texts) {
                *texts << described(cut) << "\n";
                for (const std::u16string& line : lines)
                    *texts << "  " << teilwerk::toUtf8(line) << "\n";
            }
        }
    }

    const std::string expected = expectedDigest();
    ASSERT_FALSE(expected.empty()) << "no digest in " << TEILWERK_PROBESCHNITT_DIGEST_FILE;
    EXPECT_EQ(digest.hex(), expected)
        << "this build gives other texts of the test cut than the x86 build: its arithmetic "
           "differs (a long double, a function of the C library), or the texts changed on "
           "purpose, and the x86 build's digest belongs into "
        << TEILWERK_PROBESCHNITT_DIGEST_FILE;
    // The sample reaches what it is to compare.
    EXPECT_GT(reach.setUps, cuts / 2);
    EXPECT_GT(reach.angleWarnings, 0);
    EXPECT_GT(reach.bounds, 0);
    EXPECT_GT(reach.noBlade, 0);
    EXPECT_GT(reach.tooSteep, 0);
}
