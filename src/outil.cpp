/*
 * Runs a tool's work and then flushes its output, turning exhausted memory or a failed write into
 * a message and status 1.
 */
#include "outil.hpp"

#include <new>
#include <ostream>
#include <stdexcept>

namespace plagiat {

int deroulerOutil(std::string_view nom, std::ostream& sortie, std::ostream& erreurs,
                  const std::function<int()>& travail) {
  int statut;
  try {
    statut = travail();
  } catch (const std::bad_alloc&) {
    erreurs << nom << " : mémoire insuffisante\n";
    return 1;
  } catch (const std::length_error&) {
    erreurs << nom << " : mémoire insuffisante\n";
    return 1;
  }
  // Buffered text may fail only now; that failure replaces the status of the work.
  if (!sortie.flush()) {
    erreurs << nom << " : écriture impossible sur la sortie standard\n";
    return 1;
  }
  return statut;
}

}  // namespace plagiat
