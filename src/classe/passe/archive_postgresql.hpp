// L'archive des soumissions passées dans une base PostgreSQL : celle d'un département, sur un
// serveur que plusieurs enseignants atteignent de leurs machines. Les mêmes commandes, les mêmes
// résultats et les mêmes messages que le fichier SQLite (archive_sqlite.hpp) ; l'archive s'y
// nomme par sa chaîne de connexion, sans mot de passe (PGPASSFILE ou ~/.pgpass le donnent).
//
// Chaque écriture est une transaction : un ajout interrompu (le serveur arrêté, la connexion
// perdue, l'outil tué) laisse l'archive comme avant, et se refait. Les fréquences des k-grammes
// s'ajustent par le serveur même (une ligne verrouillée à la fois, toujours dans le même
// ordre) : plusieurs ajouts et retraits à la fois, de machines différentes, les gardent exactes.
// Une lecture figée est une transaction REPEATABLE READ en lecture seule.
//
// Le schéma a un numéro, gardé dans la table plagiat_archive avec ce qui distingue une archive
// de plagiat-archive d'une autre base ; une base d'une autre application (des tables, sans
// celle-ci) ou d'un schéma plus récent est refusée. Les empreintes vannées sont dans une table
// partagée par hachage de leur valeur (partitionsDEmpreintes partitions).
#pragma once
#include <memory>
#include <string>

#include "classe/passe/archive.hpp"
#include "classe/passe/archive_sqlite.hpp"

namespace plagiat {

constexpr int versionDuSchemaPostgresql = 1;
constexpr int partitionsDEmpreintes = 16;

// Vrai si `lieu` désigne une base PostgreSQL (postgresql://..., postgres://... ou une chaîne
// de connexion de la forme clé=valeur, service=... par exemple) plutôt qu'un fichier.
bool estUneConnexion(const std::string& lieu);

// L'archive de la base que désigne la chaîne de connexion `connexion`. En écriture, une base
// vide devient une archive nouvelle, de ces paramètres. Une ErreurDArchive dit pourquoi elle ne
// peut s'ouvrir, en nommant le serveur et la base (jamais le mot de passe) : un mot de passe
// dans la chaîne même (refusé), un serveur qui ne répond pas ou refuse l'identification, une
// base absente, d'une autre application ou d'un schéma plus récent.
std::unique_ptr<ArchivePassee> ouvrirArchivePostgresql(
    const std::string& connexion, AccesALArchive acces,
    ParametresDArchive nouvelle = {longueurMin, fenetreParDefaut, empreintesMinParDefaut,
                                   versionDeLaForme});

// L'archive de `lieu`, base PostgreSQL (estUneConnexion) ou fichier SQLite.
std::unique_ptr<ArchivePassee> ouvrirArchive(const std::string& lieu, AccesALArchive acces);

}  // namespace plagiat
