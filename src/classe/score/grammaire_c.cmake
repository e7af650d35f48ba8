# La grammaire C de tree-sitter, pour score/arbre.cpp. Son analyseur, src/parser.c, est un
# fichier généré que publie le paquet npm tree-sitter-c : la configuration le télécharge dans le
# dossier de construction par `npm pack`, à la version épinglée ici, et vérifie la somme SHA-256
# de l'archive avant de s'en servir. Il n'entre jamais dans le dépôt.
#
# La version est la dernière dont les tables (LANGUAGE_VERSION de parser.c) se lisent par le
# tree-sitter de Debian (libtree-sitter-dev 0.20.7, qui lit les versions 13 et 14) : à partir de
# 0.24.0, tree-sitter-c passe à la version 15.
#
# -DPLAGIAT_GRAMMAIRE_C_ARCHIVE=CHEMIN donne l'archive déjà téléchargée (construction sans
# réseau) ; elle est vérifiée de même.
#
# Donne la bibliothèque plagiat_grammaire_c (la fonction tree_sitter_c) et l'objet importé
# PkgConfig::TREE_SITTER.

set(PLAGIAT_GRAMMAIRE_C_VERSION 0.23.6)
set(PLAGIAT_GRAMMAIRE_C_SHA256 88175d4425037ec0026233a44f82064a676573b1fd748fc709ae607332151243)
set(PLAGIAT_GRAMMAIRE_C_ARCHIVE "" CACHE FILEPATH
  "L'archive npm tree-sitter-c-${PLAGIAT_GRAMMAIRE_C_VERSION}.tgz déjà téléchargée (sinon npm pack)")

pkg_check_modules(TREE_SITTER IMPORTED_TARGET tree-sitter)
find_path(PLAGIAT_TREE_SITTER_API tree_sitter/api.h HINTS ${TREE_SITTER_INCLUDEDIR})
if(NOT TREE_SITTER_FOUND OR NOT PLAGIAT_TREE_SITTER_API)
  message(FATAL_ERROR "tree-sitter introuvable : installer le paquet libtree-sitter-dev "
                      "(apt-get install libtree-sitter-dev)")
endif()

set(grammaire_dossier ${CMAKE_BINARY_DIR}/grammaire_c)
set(grammaire_nom tree-sitter-c-${PLAGIAT_GRAMMAIRE_C_VERSION}.tgz)
set(grammaire_archive ${grammaire_dossier}/${grammaire_nom})
file(MAKE_DIRECTORY ${grammaire_dossier})

# La somme de `fichier` dans `variable`, vide s'il n'existe pas.
function(plagiat_somme fichier variable)
  set(somme "")
  if(EXISTS ${fichier})
    file(SHA256 ${fichier} somme)
  endif()
  set(${variable} "${somme}" PARENT_SCOPE)
endfunction()

plagiat_somme(${grammaire_archive} somme)
if(NOT somme STREQUAL PLAGIAT_GRAMMAIRE_C_SHA256)
  file(REMOVE ${grammaire_archive})
  if(PLAGIAT_GRAMMAIRE_C_ARCHIVE)
    if(NOT EXISTS ${PLAGIAT_GRAMMAIRE_C_ARCHIVE})
      message(FATAL_ERROR "PLAGIAT_GRAMMAIRE_C_ARCHIVE : ${PLAGIAT_GRAMMAIRE_C_ARCHIVE} n'existe pas")
    endif()
    file(COPY_FILE ${PLAGIAT_GRAMMAIRE_C_ARCHIVE} ${grammaire_archive})
  else()
    find_program(PLAGIAT_NPM npm)
    if(NOT PLAGIAT_NPM)
      message(FATAL_ERROR
        "npm introuvable : la construction télécharge la grammaire C de tree-sitter par "
        "`npm pack tree-sitter-c@${PLAGIAT_GRAMMAIRE_C_VERSION}`. Installer le paquet npm "
        "(apt-get install npm), ou donner l'archive déjà téléchargée par "
        "-DPLAGIAT_GRAMMAIRE_C_ARCHIVE=CHEMIN/${grammaire_nom}")
    endif()
    message(STATUS "Télécharge la grammaire C : npm pack tree-sitter-c@${PLAGIAT_GRAMMAIRE_C_VERSION}")
    execute_process(
      COMMAND ${PLAGIAT_NPM} pack --ignore-scripts --loglevel=error
              tree-sitter-c@${PLAGIAT_GRAMMAIRE_C_VERSION}
      WORKING_DIRECTORY ${grammaire_dossier}
      RESULT_VARIABLE statut
      OUTPUT_VARIABLE sortie
      ERROR_VARIABLE erreur
      TIMEOUT 600)
    if(NOT statut EQUAL 0 OR NOT EXISTS ${grammaire_archive})
      file(REMOVE ${grammaire_archive})
      message(FATAL_ERROR
        "npm pack tree-sitter-c@${PLAGIAT_GRAMMAIRE_C_VERSION} a échoué (${statut}) : pas de "
        "réseau, ou le registre npm est injoignable ? La construction en a besoin une fois (le "
        "fichier reste ensuite dans ${grammaire_dossier}), ou de l'archive déjà téléchargée par "
        "-DPLAGIAT_GRAMMAIRE_C_ARCHIVE=CHEMIN/${grammaire_nom}.\n${erreur}")
    endif()
  endif()
  plagiat_somme(${grammaire_archive} somme)
  if(NOT somme STREQUAL PLAGIAT_GRAMMAIRE_C_SHA256)
    file(REMOVE ${grammaire_archive})
    message(FATAL_ERROR
      "${grammaire_nom} n'a pas la somme SHA-256 attendue : ${somme} au lieu de "
      "${PLAGIAT_GRAMMAIRE_C_SHA256}. L'archive est refusée.")
  endif()
endif()

# Le dépaquetage, refait quand l'archive vérifiée n'est plus celle qu'il a dépaquetée.
set(grammaire_sources ${grammaire_dossier}/package/src)
set(grammaire_marque ${grammaire_dossier}/depaquete.sha256)
set(deja "")
if(EXISTS ${grammaire_marque})
  file(READ ${grammaire_marque} deja)
endif()
if(NOT deja STREQUAL PLAGIAT_GRAMMAIRE_C_SHA256 OR NOT EXISTS ${grammaire_sources}/parser.c)
  file(REMOVE_RECURSE ${grammaire_dossier}/package)
  file(ARCHIVE_EXTRACT INPUT ${grammaire_archive} DESTINATION ${grammaire_dossier}
       PATTERNS package/src/*.c package/src/*.h package/src/tree_sitter/*)
  file(WRITE ${grammaire_marque} ${PLAGIAT_GRAMMAIRE_C_SHA256})
endif()

# Les tables de la grammaire doivent être d'une version que lit le tree-sitter installé.
file(STRINGS ${grammaire_sources}/parser.c version_grammaire
     REGEX "^#define LANGUAGE_VERSION [0-9]+" LIMIT_COUNT 1)
file(STRINGS ${PLAGIAT_TREE_SITTER_API}/tree_sitter/api.h versions_lues
     REGEX "^#define TREE_SITTER_(MIN_COMPATIBLE_)?LANGUAGE_VERSION [0-9]+")
string(REGEX MATCH "[0-9]+$" version_grammaire "${version_grammaire}")
string(REGEX MATCH "LANGUAGE_VERSION ([0-9]+)" _ "${versions_lues}")
set(version_max ${CMAKE_MATCH_1})
string(REGEX MATCH "MIN_COMPATIBLE_LANGUAGE_VERSION ([0-9]+)" _ "${versions_lues}")
set(version_min ${CMAKE_MATCH_1})
if(NOT version_grammaire OR NOT version_min OR NOT version_max
   OR version_grammaire LESS version_min OR version_grammaire GREATER version_max)
  message(FATAL_ERROR
    "La grammaire tree-sitter-c ${PLAGIAT_GRAMMAIRE_C_VERSION} a des tables de version "
    "'${version_grammaire}' ; le tree-sitter installé (${PLAGIAT_TREE_SITTER_API}) lit les "
    "versions ${version_min} à ${version_max}")
endif()

# Le code généré, compilé sans les avertissements du projet, qui ne le concernent pas ; le
# scanner des lexèmes externes, si la grammaire en a un.
set(grammaire_c ${grammaire_sources}/parser.c)
if(EXISTS ${grammaire_sources}/scanner.c)
  list(APPEND grammaire_c ${grammaire_sources}/scanner.c)
endif()
add_library(plagiat_grammaire_c STATIC ${grammaire_c})
target_include_directories(plagiat_grammaire_c PRIVATE ${grammaire_sources})
target_compile_options(plagiat_grammaire_c PRIVATE -w)
set_target_properties(plagiat_grammaire_c PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON
  C_EXTENSIONS OFF)
target_link_libraries(plagiat_grammaire_c PUBLIC PkgConfig::TREE_SITTER)
