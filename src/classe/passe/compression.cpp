#include "classe/passe/compression.hpp"

#include <zstd.h>

#include <memory>
#include <new>

namespace plagiat {

namespace {

// Le niveau par défaut de zstd : plus de 100 Mo/s par cœur à la compression, et un taux
// proche de celui de gzip -9 sur du C.
constexpr int niveau = 3;

struct LibererContexte {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

}  // namespace

std::string compresser(std::string_view octets) {
  const std::unique_ptr<ZSTD_CCtx, LibererContexte> contexte(ZSTD_createCCtx());
  if (!contexte) throw std::bad_alloc();
  ZSTD_CCtx_setParameter(contexte.get(), ZSTD_c_compressionLevel, niveau);
  ZSTD_CCtx_setParameter(contexte.get(), ZSTD_c_checksumFlag, 1);
  std::string sortie(ZSTD_compressBound(octets.size()), '\0');
  const std::size_t n =
      ZSTD_compress2(contexte.get(), sortie.data(), sortie.size(), octets.data(), octets.size());
  if (ZSTD_isError(n)) throw std::bad_alloc();  // seule la mémoire peut manquer ici
  sortie.resize(n);
  return sortie;
}

std::optional<std::string> decompresser(std::string_view compresses) {
  // La taille d'origine est écrite dans le bloc, et un bloc fait d'un seul trame.
  if (ZSTD_findFrameCompressedSize(compresses.data(), compresses.size()) != compresses.size()) {
    return std::nullopt;
  }
  const unsigned long long taille = ZSTD_getFrameContentSize(compresses.data(), compresses.size());
  if (taille == ZSTD_CONTENTSIZE_UNKNOWN || taille == ZSTD_CONTENTSIZE_ERROR) return std::nullopt;
  std::string sortie(static_cast<std::size_t>(taille), '\0');
  const std::size_t n =
      ZSTD_decompress(sortie.data(), sortie.size(), compresses.data(), compresses.size());
  if (ZSTD_isError(n) || n != sortie.size()) return std::nullopt;
  return sortie;
}

}  // namespace plagiat
