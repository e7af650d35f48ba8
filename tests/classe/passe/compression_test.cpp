// Les sources et les flux compressés d'une archive.
#include "classe/passe/compression.hpp"

#include <gtest/gtest.h>

#include <string>

#include "execution.hpp"

using namespace plagiat;

TEST(Compression, AllerRetourOctetPourOctet) {
  // The explicit length 6 keeps the bytes after the embedded NUL, where a plain literal would stop
  // at "a".
  const std::string cas[] = {"", std::string("a\0b\r\n\xff", 6), repeter("int x = 0;\n", 100000)};
  for (const std::string& octets : cas) {
    const std::optional<std::string> retour = decompresser(compresser(octets));
    ASSERT_TRUE(retour) << octets.size();
    EXPECT_EQ(*retour, octets);
  }
  EXPECT_LT(compresser(cas[2]).size(), cas[2].size() / 100);
}

TEST(Compression, UnBlocAbimeEstRefuse) {
  const std::string compresse = compresser(repeter("for (i = 0; i < n; i++) t[i] = i;\n", 50));
  std::string modifie = compresse;
  // XOR with one bit always changes the byte, and the length stays the same.
  modifie[modifie.size() / 2] ^= 0x10;
  // The empty block is refused although an empty source must round-trip, so compresser("") has to
  // yield at least one byte.
  const std::string cas[] = {modifie, compresse.substr(0, compresse.size() - 1), compresse + "x",
                             "int main(void) { return 0; }", ""};
  for (const std::string& c : cas) EXPECT_FALSE(decompresser(c)) << c.size();
}
