// Lecture des fichiers donnés : fichiers ordinaires et tubes, jusqu'à leur premier NUL.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plagiat {

// Remet à `recevoir`, par morceaux et dans l'ordre, le texte d'un fichier ordinaire ou d'un
// tube, lu jusqu'à sa fin ou, si `jusquAuNul`, son premier NUL. Faux, sans rien remettre, pour
// ce qui ne s'ouvre pas ou n'est ni l'un ni l'autre (dossier, périphérique).
bool lireParMorceaux(const char* chemin, const std::function<void(std::string_view)>& recevoir,
                     bool jusquAuNul = true);

// Le texte entier de ce fichier ; "" s'il est invalide.
std::string lire(const char* chemin);

}  // namespace plagiat
