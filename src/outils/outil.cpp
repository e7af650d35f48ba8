/*
 * Runs a tool's work function and turns a memory shortage or a failed final flush into an error
 * line and status 1.
 */
#include "outils/outil.hpp"

#include <iostream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

namespace plagiat {

int deroulerOutil(std::string_view nom, std::ostream& sortie, std::ostream& erreurs,
                  const std::function<int(std::string& etape)>& travail) {
  std::string etape;
  int statut = 0;
  bool memoireManque = false;
  try {
    statut = travail(etape);
  } catch (const std::bad_alloc&) {
    memoireManque = true;
  } catch (const std::length_error&) {
    // A container asked to exceed its maximum size throws this rather than bad_alloc, so both
    // count as a memory shortage.
    memoireManque = true;
  }
  if (memoireManque) {
    erreurs << nom << " : mémoire insuffisante" << (etape.empty() ? "" : " pendant ") << etape
            << "\n";
    return 1;
  }
  // Flushing before the status is returned exposes write errors that buffering would hide, and
  // overrides even a status of 0.
  if (!sortie.flush()) {
    erreurs << nom << " : écriture impossible sur la sortie standard\n";
    return 1;
  }
  return statut;
}

int lancerOutil(std::string_view nom, const std::function<int(std::string& etape)>& travail) {
  std::ios::sync_with_stdio(false);
  return deroulerOutil(nom, std::cout, std::cerr, travail);
}

}  // namespace plagiat
