// Lecture des fichiers donnés : fichiers ordinaires et tubes, jusqu'à leur premier NUL.
#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace plagiat {

// Remet à `recevoir`, par morceaux et dans l'ordre, le texte d'un fichier ordinaire ou d'un
// tube, lu jusqu'à sa fin ou, si `jusquAuNul`, son premier NUL. Rend 0 si la lecture est
// allée au bout, sinon ce qui l'a arrêtée, comme une valeur d'errno : celle de l'ouverture ou
// de la lecture (EIO...), EISDIR pour un dossier, ENODEV pour ce qui n'est ni fichier ordinaire
// ni tube (rien n'est alors remis), EFBIG dès que le texte dépasse `limite` octets (les
// morceaux déjà remis restent remis).
int lireParMorceaux(const char* chemin, const std::function<void(std::string_view)>& recevoir,
                    bool jusquAuNul = true,
                    std::size_t limite = std::numeric_limits<std::size_t>::max());

// Le texte entier de ce fichier jusqu'à son premier NUL ; "" s'il est invalide ou que sa
// lecture a échoué.
std::string lire(const char* chemin);

// Une erreur d'entrée-sortie (une valeur d'errno) dite en quelques mots.
std::string raison(int erreur);

}  // namespace plagiat
