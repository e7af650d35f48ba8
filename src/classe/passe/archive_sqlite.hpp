// L'archive des soumissions passées dans un fichier SQLite : un seul fichier, sans serveur.
// Journal WAL (qui lit l'archive pendant qu'un autre y ajoute lit l'état d'avant l'ajout, sans
// attendre), clés étrangères vérifiées, chaque écriture en une transaction (un ajout
// interrompu, même par kill -9, laisse l'archive comme avant), et une écriture qui trouve
// l'archive prise par une autre attend qu'elle se libère (attenteMaxMs).
//
// Le schéma a un numéro (PRAGMA user_version, versionDuSchema) ; une archive d'un schéma
// plus ancien est mise à jour à son ouverture en écriture (et lue telle quelle depuis
// versionLisibleTelleQuelle), d'un schéma plus récent refusée.
#pragma once
#include <memory>
#include <string>

#include "classe/passe/archive.hpp"
#include "classe/passe/vannage.hpp"
#include "classe/score/canonique.hpp"
#include "classe/score/pavage.hpp"

namespace plagiat {

constexpr int versionDuSchema = 2;
// Le plus ancien schéma qui se lit sans mise à jour (les suivants n'ont fait qu'ajouter des
// paramètres, dont l'absence dit ce que faisait l'archive d'avant).
constexpr int versionLisibleTelleQuelle = 1;
constexpr int attenteMaxMs = 60'000;  // l'attente au plus d'une écriture

enum class AccesALArchive { Lecture, Ecriture };

// L'archive du fichier `chemin`. En écriture, un fichier absent (ou vide) devient une archive
// nouvelle, de ces paramètres. Une ErreurDArchive dit pourquoi elle ne peut s'ouvrir : fichier
// absent (en lecture), fichier qui n'est pas une archive, schéma plus récent, archive en
// lecture seule (en écriture), endommagée.
std::unique_ptr<ArchivePassee> ouvrirArchiveSqlite(const std::string& chemin, AccesALArchive acces,
                                                   ParametresDArchive nouvelle = {
                                                       longueurMin, fenetreParDefaut,
                                                       empreintesMinParDefaut, versionDeLaForme});

}  // namespace plagiat
