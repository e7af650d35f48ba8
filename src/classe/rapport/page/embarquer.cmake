# cmake -DENTREE=FICHIER -DSORTIE=EN_TETE -DNOM=NOM -P embarquer.cmake
# Écrit dans EN_TETE la constante plagiat::NOM (std::string_view) qui tient le contenu de
# FICHIER octet pour octet, dans une chaîne brute dont le délimiteur ne paraît pas dans ce
# contenu.
cmake_minimum_required(VERSION 3.25)
file(READ "${ENTREE}" contenu)
set(delimiteur "page")
set(n 0)
while(TRUE)
  string(FIND "${contenu}" ")${delimiteur}\"" position)
  if(position EQUAL -1)
    break()
  endif()
  math(EXPR n "${n} + 1")
  set(delimiteur "page${n}")
endwhile()
get_filename_component(source "${ENTREE}" NAME)
file(WRITE "${SORTIE}"
  "// Le contenu de ${source}, écrit à la construction : c'est ${source} qui se modifie.\n"
  "#pragma once\n#include <string_view>\n\nnamespace plagiat {\n\n"
  "constexpr std::string_view ${NOM} = R\"${delimiteur}(${contenu})${delimiteur}\";\n\n"
  "}  // namespace plagiat\n")
