// L'archive des soumissions passées dans un fichier SQLite : un seul fichier, sans serveur.
// Journal WAL (qui lit l'archive pendant qu'un autre y ajoute lit l'état d'avant l'ajout, sans
// attendre), clés étrangères vérifiées, chaque écriture en une transaction (un ajout
// interrompu, même par kill -9, laisse l'archive comme avant), et une écriture qui trouve
// l'archive prise par une autre attend qu'elle se libère (attenteMaxMs). Une écriture réserve
// sur le disque, avant d'être validée, la place que le fichier prendra quand son journal y sera
// recopié, et l'y recopie : validée, elle est dans le fichier même, qui se copie seul.
//
// Une lecture ouvre le fichier en lecture seule et ne le change jamais ; sur un support en
// lecture seule, où son journal ne peut se créer, elle lit le fichier tel quel (s'il n'a pas
// de journal en attente). Chaque ouverture, sauf celle de verifier, fait d'abord le contrôle
// rapide de SQLite (la structure de chaque page) : une archive endommagée est refusée.
//
// Le schéma a un numéro (PRAGMA user_version, versionDuSchema) ; une archive d'un schéma
// plus ancien se lit telle quelle (depuis versionLisibleTelleQuelle) et n'est mise à jour
// que par une écriture, dans la même transaction ; d'un schéma plus récent, elle est refusée.
#pragma once
#include <memory>
#include <string>

#include "classe/passe/archive.hpp"
#include "classe/passe/vannage.hpp"
#include "classe/score/canonique.hpp"
#include "classe/score/pavage.hpp"

namespace plagiat {

constexpr int versionDuSchema = 4;
// Le plus ancien schéma qui se lit sans mise à jour (les suivants n'ont fait qu'ajouter des
// paramètres, dont l'absence dit ce que faisait l'archive d'avant).
constexpr int versionLisibleTelleQuelle = 1;
constexpr int attenteMaxMs = 60'000;  // l'attente au plus d'une écriture

// Verification : en lecture, sans le contrôle rapide, pour que verifier dise les défauts d'une
// archive endommagée au lieu de la refuser.
enum class AccesALArchive { Lecture, Ecriture, Verification };

// L'archive du fichier `chemin`. En écriture, un fichier absent devient une archive nouvelle,
// de ces paramètres, à la première écriture qui réussit : elle se prépare dans un fichier
// provisoire du même dossier (.NOM.nouvelle-XXXXXX, effacé si l'écriture échoue ou sur
// SIGINT, SIGTERM, SIGHUP), qui ne prend le nom `chemin` qu'une fois complet. Une ErreurDArchive
// dit pourquoi elle ne peut s'ouvrir : fichier absent (en lecture), fichier vide ou qui n'est
// pas une archive, schéma plus récent, archive endommagée, écriture impossible (fichier ou
// dossier en lecture seule, avec la vraie raison).
std::unique_ptr<ArchivePassee> ouvrirArchiveSqlite(const std::string& chemin, AccesALArchive acces,
                                                   ParametresDArchive nouvelle = {
                                                       longueurMin, fenetreParDefaut,
                                                       empreintesMinParDefaut, versionDeLaForme});

}  // namespace plagiat
